/*
 * Builds and reads the configuration image as text. 1-based character slices and two-digit hex
 * fields underlie every record and parameter routine. The Collect functions rebuild characters
 * 5-16 of a 20-character line record from masks and step counts, and JoinCommonParameters rebuilds
 * the parameter digits from bytes. MatchLineFunctions first resets records and used-flags, then
 * tries each search name's catalog template against four variants of each record, merging flags,
 * display mask, dip modes and the sorter number into one TLineFunctions. The rest maps bytes to
 * pictures, time scales and timeout checks, and the tables list each line's and parameter's
 * control numbers.
 */
#include "editor/ConfigImage.core.h"

#include <algorithm>

#include "editor/Settings.core.h"
#include "platform/IniFile.core.h"

// ------------------------------------------------------------ text helpers

QString Chars(const QString& text, int a, int b) {
    // Raising a to 1 lets callers pass position - 1 freely; ReplaceAt at position 1 asks for
    // Chars(text, 1, 0), which the b < a test turns into an empty text.
    if (a < 1) a = 1;
    if (b < a || a > text.size()) return {};
    // QString::mid stops at the end, so Chars("ABCD", 3, 9) gives "CD" rather than failing.
    return text.mid(a - 1, b - a + 1);
}

QString CharsFrom(const QString& text, int a) {
    if (a < 1) a = 1;
    if (a > text.size()) return {};
    return text.mid(a - 1);
}

QString Hex2(int value) {
    // Clamping keeps every field two digits wide: Hex2(300) gives "FF", Hex2(-5) gives "00",
    // Hex2(10) gives "0A".
    return QStringLiteral("%1").arg(std::clamp(value, 0, 255), 2, 16, QLatin1Char('0')).toUpper();
}

int ByteAt(const QString& text, int a) {
    return SettingsHex(Chars(text, a, a + 1));
}

bool FlagOn(const QString& text, int position) {
    return position >= 1 && position <= text.size() && text[position - 1] == QLatin1Char('Y');
}

QString ReplaceAt(const QString& text, int position, const QString& value) {
    // ReplaceAt("NNNN", 2, "Y") joins "N", "Y" and "NN" into "NYNN"; for "AB" at position 5 the
    // head is the whole "AB" and the tail is empty, giving "ABY".
    return Chars(text, 1, position - 1) + value + CharsFrom(text, position + int(value.size()));
}

// ------------------------------------------------------------ line records

OutputField OutputFieldOf(const QString& code) {
    // Codes not listed here, including an empty or short code, fall to Zero.
    if (code == QLatin1String("05") || code == QLatin1String("06")) return OutputField::Value;
    if (code == QLatin1String("00") || code == QLatin1String("01") || code == QLatin1String("02"))
        return OutputField::Channels;
    if (code == QLatin1String("07")) return OutputField::Warning;
    return OutputField::Zero;
}

quint16 ChannelMaskOf(const std::array<bool, 16>& ticked) {
    quint16 m = 0;
    for (int k = 0; k < 16; ++k)
        if (ticked[size_t(k)]) m |= quint16(1u << k);
    return m;
}

quint16 ValueMaskOf(int value) {
    // The low byte carries the value and the high byte becomes FF: ValueMaskOf(5) is 0xFF05, which
    // MaskDigits writes as "05FF".
    return quint16((qint64(value) + 0xFF00) & 0xFFFF);
}

quint16 WarningMaskOf(qint32 warningValue) {
    // Only the low byte of the warning value survives: WarningMaskOf(0x123) is 0xFF23.
    return quint16(0xFF00 | (quint32(warningValue) & 0xFF));
}

int TimeSteps(int value, int step) {
    if (step < 1) step = 1;
    if (value < 0) value = 0;
    qint64 q = value / step;
    const qint64 r = value % step;
    // Remainders above half round up, and an exact half rounds to the even count: TimeSteps(25,
    // 10) stays 2, TimeSteps(35, 10) becomes 4, and TimeSteps(1300, 5) = 260 is cut to 255.
    if (2 * r > step || (2 * r == step && (q & 1) != 0)) ++q;
    return int(std::min<qint64>(q, 255));
}

namespace {
// Low byte first: 0x1234 becomes "3412", filling characters 5-8 of a record.
QString MaskDigits(quint16 m) {
    return Hex2(m & 0xFF) + Hex2(m >> 8);
}
} // namespace

QString CollectOutputLine(const QString& rec, quint16 mask, int onSteps, int offSteps) {
    // The mask goes into 5-8, the Time On steps into 13-14 and the Time Off steps into 15-16; code
    // and type (1-4), 9-12 and the flags (17-20) come from rec unchanged.
    return Chars(rec, 1, 4) + MaskDigits(mask) + Chars(rec, 9, 12) + Hex2(onSteps) +
           Hex2(offSteps) + Chars(rec, 17, 20);
}

QString CollectLine7(const QString& rec, int impulses, int onSteps, int offSteps) {
    // The impulse count replaces characters 5-6, and 7-12 are kept instead of a 16-bit mask.
    return Chars(rec, 1, 4) + Hex2(impulses) + Chars(rec, 7, 12) + Hex2(onSteps) + Hex2(offSteps) +
           Chars(rec, 17, 20);
}

QString CollectInput1(const QString& rec, int impulses, int onSteps) {
    return Chars(rec, 1, 4) + Hex2(impulses) + Chars(rec, 7, 12) + Hex2(onSteps) +
           QStringLiteral("FF") + Chars(rec, 17, 20);
}

// ------------------------------------------------------------ common parameters

int ParameterAt(const QString& common, int k) {
    // Parameter k takes two digits: k = 0 reads characters 1-2, k = 17 reads 35-36.
    return ByteAt(common, 2 * k + 1);
}

bool ParameterUsed(const QString& common, int k) {
    return FlagOn(common, ParameterDigits + 1 + k);
}

quint8 TimeMultiplierByte(int multiplier, bool minutes) {
    // The multiplier is held to 0..127 so it cannot reach bit 7: (10, true) gives 0x8A.
    return quint8(std::clamp(multiplier, 0, 0x7F) | (minutes ? 0x80 : 0));
}

quint8 DisplayByte(int typeItem, qint32 showValue, quint8 displayDataMask) {
    if (typeItem < 1) return 0xFF;
    // Only the show value's low bits that the display data mask allows are kept: (3, 0x25, 0x0F)
    // gives 0x20 | 0x05 = 0x25.
    return quint8((((typeItem - 1) & 0x0F) << 4) | (displayDataMask & (quint32(showValue) & 0xFF)));
}

quint8 DispDataByte(int multiplierItem, int decimals) {
    // Out-of-range inputs are clamped to a nibble each: (2, 3) gives 0x23, and (-1, 3) gives 0x03.
    return quint8(std::clamp(multiplierItem, 0, 15) * 16 + std::clamp(decimals, 0, 15));
}

QString JoinCommonParameters(const std::array<int, ParameterCount>& bytes, const QString& old) {
    QString text;
    for (int b : bytes)
        text += Hex2(b);
    // A shorter old text gives fewer flag characters, because Chars returns only what exists.
    return text + Chars(old, ParameterDigits + 1, CommonParametersLength);
}

int DisplayTypeItem(int displayByte, int itemCount) {
    const int t = (displayByte >> 4) & 0x0F;
    // With four items, high nibble 0 gives 1, 2 gives 3, 3 gives -1 (item 4 does not exist) and 5
    // gives 0; with no items the result is -1.
    if (t >= itemCount) return itemCount > 0 ? 0 : -1;
    return t + 1 < itemCount ? t + 1 : -1;
}

TimeOnScale TimeOnScaleOf(const QString& type, int timeBaseFactor, int multiplier) {
    if (type == QLatin1String("04"))
        return {std::max(1, timeBaseFactor * multiplier), TimerTimeOnMaximum, true};
    if (type == QLatin1String("05") || type == QLatin1String("07"))
        return {std::max(1, timeBaseFactor), OtherTimeOnMaximum, true};
    return {FixedTimeStep, OtherTimeOnMaximum, false};
}

// ------------------------------------------------------------ line functions

namespace {
QString WithType(const QString& rec, int type) {
    // Rewrites only characters 3-4, so one code can stand with another type byte.
    return Chars(rec, 1, 2) + Hex2(type) + CharsFrom(rec, 5);
}
} // namespace

std::array<QString, 4> RecordVariants(const QString& rec) {
    const int type = ByteAt(rec, 3);
    // V1 flips bit 7 of the type: a record beginning "0103" gives "0183".
    const QString v1 = WithType(rec, type ^ 0x80);
    QString v2 = rec;
    if (v2.size() >= 4) {
        static const QString from = QStringLiteral("1234"), to = QStringLiteral("2143");
        // The fourth character is index 3; a digit outside "1234", such as "0", leaves V2 equal to
        // rec.
        const int i = int(from.indexOf(v2[3]));
        if (i >= 0) v2[3] = to[i];
    }
    // The type is read again from V2, so "0103" yields V2 "0104" and V3 "0184".
    const QString v3 = WithType(v2, ByteAt(v2, 3) ^ 0x80);
    return {rec, v1, v2, v3};
}

bool TemplateMatches(const QString& templ, const std::array<QString, 4>& variants) {
    const QString head = Chars(templ, 1, 4);
    return std::any_of(variants.begin(), variants.end(),
                       [&](const QString& v) { return Chars(v, 1, 4) == head; });
}

bool IsSorterRecord(const QString& rec) {
    const QString h = CodeAndType(rec);
    return h == QLatin1String("0103") || h == QLatin1String("0183");
}

bool IsWarningRecord(const QString& rec) {
    const QString h = CodeAndType(rec);
    return h == QLatin1String("0706") || h == QLatin1String("0786");
}

int SorterNumber(quint8 mask) {
    int s = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (mask & (1u << bit)) s = bit + 1;
    return s;
}

QString AddDipModes(const QString& allowed, const QString& d) {
    QString result = allowed;
    // An allowed text of "00" is dropped as soon as a non-"00" text arrives: "00" with d = "0103"
    // becomes "0103", and a further "0304" adds only "04".
    if (d != QLatin1String("00") && result == QLatin1String("00")) result.clear();
    // Codes are taken in pairs, so a trailing odd character is ignored, and codes already present
    // are not added twice.
    for (int i = 0; i + 1 < d.size(); i += 2) {
        const QString code = d.mid(i, 2);
        bool present = false;
        for (int j = 0; j + 1 < result.size(); j += 2)
            if (result.mid(j, 2) == code) present = true;
        if (!present) result += code;
    }
    return result;
}

void CheckImageDigits(const std::array<QString, LineCount>& records, const QString& common) {
    // The results are discarded; the reads run only so that a non-hex byte raises its conversion
    // error here. The loop takes bytes at characters 1, 3 … 15, eight per record.
    for (const QString& rec : records)
        for (int a = 1; a < LineRecordDigits; a += 2)
            ByteAt(rec, a);
    for (int k = 0; k < ParameterCount; ++k)
        ParameterAt(common, k);
}

void MatchLineFunctions(const TIniFile& io, const QStringList& searchNames, int firstInputIndex,
                        const std::array<QString, LineCount>& records,
                        const QString& commonParameters, TLineFunctions& f) {
    f = TLineFunctions{};
    f.CommonParameters =
        Chars(commonParameters, 1, ParameterDigits) + QString(18, QLatin1Char('N'));
    for (size_t l = 0; l < records.size(); ++l) {
        f.Records[l] = Chars(records[l], 1, LineRecordDigits) + QStringLiteral("NNNN");
        f.SearchItem[l] = -1;
    }
    QString& common = f.CommonParameters;
    quint8 sorterMask = 0;
    for (int line = 1; line <= LineCount; ++line) {
        const size_t l = size_t(line - 1);
        // The copy is taken after the reset, so its flags are "NNNN" and its variants ignore the
        // record's old flags.
        const QString rec = f.Records[l];
        const std::array<QString, 4> variants = RecordVariants(rec);
        for (int i = 0; i < searchNames.size(); ++i) {
            // The name at firstInputIndex itself is still read from "OUTPUTS"; only later names
            // come from "INPUTS".
            const QString section =
                i > firstInputIndex ? QStringLiteral("INPUTS") : QStringLiteral("OUTPUTS");
            const QString& name = searchNames[i];
            // A name missing from the section falls back to MissingTemplate, whose head "FFFF"
            // matches only a record with an "FFFF" variant.
            const QString templ = io.ReadString(section, name, MissingTemplate);
            if (!TemplateMatches(templ, variants)) continue;

            f.SearchItem[l] = i;
            f.Notes[l] = io.ReadString(name, QStringLiteral("Note"), QString());
            // The record keeps its own 16 digits and takes the four flags of the template that
            // matched.
            f.Records[l] = Chars(rec, 1, LineRecordDigits) + Chars(templ, 17, 20);
            for (int k = 0; k < ParameterCount; ++k) {
                // The timeout warning's flag is not taken from the catalog; it is set by the
                // warning-record test below.
                if (k == ParamTimeoutWarning) continue;
                const QString v = io.ReadString(
                    name, QString::fromLatin1(TSettingsFile::ParameterKeys[size_t(k)]),
                    QStringLiteral("FFN"));
                // Flags are only ever switched on, so a parameter stays used once any matched
                // function marks it; the default "FFN" leaves it off.
                if (Chars(v, 3, 3) == QLatin1String("Y"))
                    common = ReplaceAt(common, ParameterDigits + 1 + k, QStringLiteral("Y"));
            }
            // Display masks of all matched functions are OR-ed and kept to the low nibble.
            f.DisplayDataMask = quint8(
                (f.DisplayDataMask | SettingsHex(io.ReadString(name, QStringLiteral("display mask"),
                                                               QStringLiteral("00")))) &
                0x0F);
            f.AllowedDipModes = AddDipModes(
                f.AllowedDipModes, io.ReadString(name, QStringLiteral("dip switches"), QString()));
            // The first matching name wins, so the order of searchNames decides between templates
            // that share a head.
            break;
        }
        // This runs whether or not a function matched: a "0706" or "0786" record with byte BF at
        // characters 5-6 marks the warning as used.
        if (IsWarningRecord(rec) && Chars(rec, 5, 6) == QLatin1String("BF"))
            common =
                ReplaceAt(common, ParameterDigits + 1 + ParamTimeoutWarning, QStringLiteral("Y"));
        // Sorter bytes of all sorter lines are combined, and only the highest bit counts when
        // written below.
        if (IsSorterRecord(rec)) sorterMask |= quint8(ByteAt(rec, 5));
    }
    // 2 * 17 + 1 = 35, so the sorter number overwrites digits 35-36: a combined mask of 0x05
    // writes "03".
    common = ReplaceAt(common, 2 * ParamSorterNum + 1, Hex2(SorterNumber(sorterMask)));
}

TShownDisplay ShownDisplay(const TSettingsFile& settings, const QStringList& displayTypes,
                           int displayByte) {
    TShownDisplay d;
    d.TypeItem = DisplayTypeItem(displayByte, int(displayTypes.size()));
    const QString display = d.TypeItem >= 0 ? displayTypes[d.TypeItem] : QString();
    // An item of -1 or an empty type name returns the defaults: no options, DisplayOptions 0xFF,
    // ShowItem -1.
    if (display.isEmpty()) return d;
    d.ShowOptions = settings.DisplayShowOptions(display);
    d.DisplayOptions = settings.DisplayOptions(display);
    const int showCode = displayByte & 0x0F;
    // Show codes 0 and 15 select no option, so ShowItem stays -1.
    if (showCode <= 0 || showCode >= 15) return d;
    for (int i = 0; i < d.ShowOptions.size(); ++i) {
        const qint32 v = settings.ShowOptionValue(display, d.ShowOptions[i], QStringLiteral("00"));
        // Only the low nibble is compared, and the first option with that code is taken.
        if ((v & 0x0F) != showCode) continue;
        d.ShowItem = i;
        d.ShowValue = v;
        break;
    }
    return d;
}

// ------------------------------------------------------------ glyphs and units

QString OutputLevelGlyph(int typeByte) {
    // Only bit 7 counts; the other bits of the type are ignored.
    return (typeByte & 0x80) ? QStringLiteral("B1I") : QStringLiteral("B0I");
}

std::optional<InputGlyphs> InputLineGlyphs(int typeByte) {
    // Bit 7 turns B1 pictures into B0 and reverses the direction of types 01 and 02: 0x01 shows
    // "BUP", 0x81 shows "BDN".
    switch (typeByte) {
    case 0x00:
        return InputGlyphs{QStringLiteral("B1"), {}};
    case 0x01:
        return InputGlyphs{QStringLiteral("B1P"), QStringLiteral("BUP")};
    case 0x02:
        return InputGlyphs{QStringLiteral("B1Z"), QStringLiteral("BDN")};
    case 0x03:
        return InputGlyphs{QStringLiteral("B03"), QStringLiteral("BUP")};
    case 0x04:
        return InputGlyphs{QStringLiteral("B04"), QStringLiteral("BDN")};
    case 0x80:
        return InputGlyphs{QStringLiteral("B0"), {}};
    case 0x81:
        return InputGlyphs{QStringLiteral("B0P"), QStringLiteral("BDN")};
    case 0x82:
        return InputGlyphs{QStringLiteral("B0Z"), QStringLiteral("BUP")};
    case 0x83:
        return InputGlyphs{QStringLiteral("B83"), QStringLiteral("BDN")};
    case 0x84:
        return InputGlyphs{QStringLiteral("B84"), QStringLiteral("BUP")};
    default:
        return std::nullopt;
    }
}

bool IsMinuteCapable(const QString& rec) {
    const QString code = FunctionCode(rec);
    // Bit 7 is cleared first, so type 0x84 counts as 0x04.
    const int type = ByteAt(rec, 3) & 0x7F;
    return (code == QLatin1String("03") || code == QLatin1String("04")) &&
           (type == 0x04 || type == 0x07);
}

bool IsTimedType(const QString& type) {
    return type == QLatin1String("04") || type == QLatin1String("05") ||
           type == QLatin1String("07");
}

int TimeoutViolation(const std::array<TimedLine, 7>& lines, bool warningVisible, int warning,
                     int credit) {
    if (!warningVisible) return 0;
    int violation = 0;
    for (int i = 1; i <= 7; ++i) {
        const TimedLine& l = lines[size_t(i - 1)];
        // Later lines overwrite earlier ones, so the highest offending type "04" line is reported.
        if (l.type == QLatin1String("04") && l.timeOnVisible && warning > l.timeOn) violation = i;
    }
    for (int i = 1; i <= 7; ++i) {
        const TimedLine& l = lines[size_t(i - 1)];
        // This loop runs second, so any type "05" violation replaces a type "04" one; the product
        // is formed in 64 bits.
        if (l.type == QLatin1String("05") && l.timeOnVisible && qint64(l.timeOn) * credit < warning)
            violation = 7 + i;
    }
    return violation;
}

int TimeoutCorrection(const std::array<TimedLine, 7>& lines, int violation, int credit) {
    if (violation >= 1 && violation <= 7) return lines[size_t(violation - 1)].timeOn;
    if (violation >= 8 && violation <= 14) return lines[size_t(violation - 8)].timeOn * credit;
    return 0;
}

// ------------------------------------------------------------ control tables

const std::array<LineControls, LineCount> LineControlTable = {{
    // holder key list caption note level imp on unit off unit value warn low high box count label
    {2, "Output1", 100, 69, 126, 13, 0, 19, 110, 27, 125, 41, 94, 132, 122, 66, 0, 0},
    {3, "Output2", 101, 72, 127, 14, 0, 20, 111, 28, 124, 42, 95, 133, 123, 82, 0, 0},
    {4, "Output3", 102, 73, 128, 15, 0, 21, 112, 29, 123, 43, 96, 134, 124, 98, 0, 0},
    {5, "Output4", 103, 74, 129, 16, 0, 22, 113, 30, 122, 44, 97, 135, 125, 114, 0, 0},
    {6, "Output5", 104, 75, 130, 17, 0, 23, 114, 31, 121, 45, 98, 136, 126, 130, 0, 0},
    {7, "Output6", 105, 76, 131, 18, 0, 24, 115, 32, 120, 46, 99, 137, 127, 146, 0, 0},
    {8, "In2Out7", 106, 77, 132, 19, 5, 25, 116, 33, 119, 0, 0, 0, 0, 0, 11, 167},
    {9, "Input1", 107, 78, 133, 20, 21, 26, 117, 0, 0, 0, 0, 0, 0, 0, 14, 168},
}};

// spinEdit is k + 1 in every row. Parameters 9, 10, 13 and 14 have no entry, and only parameter 0
// has a minimum above 0.
const std::array<ParameterControl, 14> ParameterControlTable = {{
    // k spin caption unit min max shown
    {0, 1, 79, 0, 1, 255, true},
    {1, 2, 80, 0, 0, 255, true},
    {2, 3, 81, 0, 0, 255, true},
    {3, 4, 82, 0, 0, 255, true},
    {4, 5, 83, 0, 0, 255, true},
    {5, 6, 84, 164, 0, 255, true},
    {6, 7, 85, 165, 0, 255, true},
    {7, 8, 0, 0, 0, 255, false}, // Stop time: its visibility goes with the stop mode
    {8, 9, 87, 166, 0, 255, true},
    {11, 12, 90, 0, 0, 255, true},
    {12, 13, 95, 0, 0, 1, true},
    {15, 16, 0, 0, 0, 255, false},
    {16, 17, 0, 0, 0, 255, false},
    {17, 18, 0, 0, 0, 255, false},
}};
