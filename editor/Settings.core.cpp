/*
 * Reads and writes the program's settings file through TIniFile. Every accessor opens the file
 * anew on each call, so nothing is cached and each read sees the current contents. Numeric
 * settings are hexadecimal text parsed by SettingsHex, except the database additions, which are
 * decimal. Each read passes a fallback value that is used when the key is missing. Key order is
 * fixed by LineKeys and ParameterKeys, and both preset reading and SavePreset follow that order.
 */
#include "editor/Settings.core.h"

#include <QFile>
#include <QFileInfo>

#include "platform/Errors.core.h"
#include "platform/FileWriter.core.h"
#include "platform/Hex.core.h"
#include "platform/IniFile.core.h"

namespace {

const QString kSettings = QStringLiteral("SETTINGS");

} // namespace

// Accepts bare hex digits only, so neither a sign nor a "$" may appear in the text. Leading zeros
// are allowed because only the accumulated value is limited. Values of 80000000 and above come
// back negative: "FFFFFFFF" gives -1.
qint32 SettingsHex(const QString& text) {
    const QString quoted = QStringLiteral("$") + text;
    // The error text carries a "$" prefix, so empty text is reported as "$".
    if (text.isEmpty()) throw EConvertError(quoted);
    quint64 value = 0;
    for (const QChar c : text) {
        const int d = HexDigitValue(char32_t(c.unicode()));
        if (d < 0) throw EConvertError(quoted);
        value = value * 16 + quint64(d);
        // More than 32 bits of significant digits do not fit.
        if (value > 0xFFFFFFFFull) throw EConvertError(quoted);
    }
    return qint32(quint32(value));
}

// An optional leading sign is followed by decimal digits. A sign on its own, or empty text,
// throws.
qint32 SettingsDecimal(const QString& text) {
    bool negative = false;
    int i = 0;
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i >= text.size()) throw EConvertError(text);
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < '0' || u > '9') throw EConvertError(text);
        value = value * 10 + (u - '0');
        // The limit 0x80000000 lets "-2147483648" through; the check after negation then refuses
        // "+2147483648".
        if (value > 0x80000000ll) throw EConvertError(text);
    }
    if (negative) value = -value;
    if (value > 0x7FFFFFFFll) throw EConvertError(text);
    return qint32(value);
}

// The time base is divided by 150 with banker's rounding. Example: 150 gives 1; 225 (1 remainder
// 75, a tie, odd quotient) gives 2; 375 (2 remainder 75, a tie, even quotient) stays 2; -75
// becomes quotient -1 remainder 75 and rounds to 0.
quint16 TimeBaseFactorOf(qint32 timeBase) {
    // Floor division with a non-negative remainder, then round half to even.
    const qint64 v = timeBase;
    qint64 q = v / 150;
    qint64 r = v % 150;
    if (r < 0) {
        r += 150;
        q -= 1;
    }
    if (2 * r > 150 || (2 * r == 150 && (q & 1) != 0)) q += 1;
    // A negative quotient wraps into 16 bits, so -1 becomes 0xFFFF.
    return quint16(quint64(q) & 0xFFFF);
}

const std::array<const char*, 8> TSettingsFile::LineKeys = {
    "Output1", "Output2", "Output3", "Output4", "Output5", "Output6", "In2Out7", "Input1"};

// Parameter k is stored in characters 2k and 2k+1 of the joined parameter string, so this order
// must not change.
const std::array<const char*, 18> TSettingsFile::ParameterKeys = {
    "Credit",       "Bonus1lev",    "Bonus1val",       "Bonus2lev",        "Bonus2val",
    "Bonus time",   "Rest time",    "Stop time",       "Time out warning", "Time multiplyer",
    "DIP sw mode",  "Mult val",     "Multiprice mode", "Display type",     "Disp data",
    "Disp options", "Inhibit time", "sorter num"};

TSettingsFile::TSettingsFile(const QString& path) : m_path(path) {}

bool TSettingsFile::Exists() const {
    return QFileInfo::exists(m_path);
}

QStringList TSettingsFile::KeyList(const QString& section) const {
    return TIniFile(m_path).ReadSection(section);
}

QString TSettingsFile::Value(const QString& section, const QString& key, const QString& def) const {
    return TIniFile(m_path).ReadString(section, key, def);
}

// The default "05" gives 5.
int TSettingsFile::StopTimeMin() const {
    return SettingsHex(Value(kSettings, QStringLiteral("Stop time min"), QStringLiteral("05")));
}

// Only the low byte is kept, so "1FF" gives 0xFF.
quint8 TSettingsFile::ccTalkAddr() const {
    return quint8(
        SettingsHex(Value(kSettings, QStringLiteral("ccTalkAddr"), QStringLiteral("02"))) & 0xFF);
}

QString TSettingsFile::ComPort() const {
    return Value(kSettings, QStringLiteral("ComPort"), QStringLiteral("COM3"));
}

// The default "0096" (150) gives factor 1.
quint16 TSettingsFile::TimeBaseFactor() const {
    return TimeBaseFactorOf(
        SettingsHex(Value(kSettings, QStringLiteral("Time base"), QStringLiteral("0096"))));
}

QStringList TSettingsFile::SupportedTypes() const {
    return KeyList(QStringLiteral("SUPPORTED TYPES"));
}

bool TSettingsFile::IsSupportedType(const QString& type) const {
    return IsListedType(SupportedTypes(), type);
}

bool TSettingsFile::IsListedType(const QStringList& types, const QString& type) {
    // The match is exact and case-sensitive.
    return types.contains(type, Qt::CaseSensitive);
}

QStringList TSettingsFile::PresetNames() const {
    return KeyList(QStringLiteral("Configurations"));
}

// A missing key leaves its line empty.
std::array<QString, 8> TSettingsFile::PresetLineRecords(const QString& name) const {
    TIniFile ini(m_path);
    std::array<QString, 8> lines;
    for (size_t i = 0; i < LineKeys.size(); ++i)
        lines[i] = ini.ReadString(name, QString::fromLatin1(LineKeys[i]), QString());
    return lines;
}

// The result is a plain concatenation, so it is 36 characters long only when every value has
// exactly two characters. A missing key contributes "00".
QString TSettingsFile::PresetParameters(const QString& name) const {
    TIniFile ini(m_path);
    QString joined;
    for (const char* key : ParameterKeys)
        joined += ini.ReadString(name, QString::fromLatin1(key), QStringLiteral("00"));
    return joined;
}

// A name counts as a catalog section when it matches, as SameIniName compares, one of the
// following. These are a fixed section name, "BASE_" plus one character, a separator name or a
// display type. Any other existing section also counts, unless it is listed as a preset.
bool TSettingsFile::IsCatalogSection(const QString& name) const {
    static const char* const fixed[] = {
        "SETTINGS",      "SUPPORTED TYPES",  "Configurations",    "Separators", "Displays",
        "Country Codes", "Dip switch modes", "Statistic options", "Warnings",   "COIN PROG"};
    auto listed = [&name](const QStringList& names) {
        for (const QString& n : names)
            if (SameIniName(n, name)) return true;
        return false;
    };
    for (const char* f : fixed)
        if (SameIniName(QString::fromLatin1(f), name)) return true;
    const QString n = IniName(name);
    if (n.size() == 6 && n.startsWith(QStringLiteral("BASE_"), Qt::CaseInsensitive)) return true;
    if (listed(SeparatorNames()) || listed(DisplayTypes())) return true;
    const TIniFile ini(m_path);
    // An existing section that is also listed under Configurations is a preset and is not refused.
    return ini.SectionExists(name) && !listed(PresetNames());
}

QStringList TSettingsFile::SeparatorNames() const {
    return KeyList(QStringLiteral("Separators"));
}

QString TSettingsFile::SeparatorSorterNum(const QString& name) const {
    return Value(QStringLiteral("Separators"), name, QStringLiteral("08"));
}

QString TSettingsFile::SeparatorOutput(const QString& name, int output, const QString& def) const {
    return Value(name, QStringLiteral("Out%1").arg(output), def);
}

QStringList TSettingsFile::DisplayTypes() const {
    return KeyList(QStringLiteral("Displays"));
}

QStringList TSettingsFile::DisplayShowOptions(const QString& display) const {
    QStringList keys = KeyList(display);
    if (!keys.isEmpty()) keys.removeLast(); // the last key is "dsp_opt"
    return keys;
}

qint32 TSettingsFile::ShowOptionValue(const QString& display, const QString& option,
                                      const QString& def) const {
    return SettingsHex(Value(display, option, def));
}

quint8 TSettingsFile::DisplayOptions(const QString& display) const {
    const QString v = Value(display, QStringLiteral("dsp_opt"), QStringLiteral("FF"));
    // Only the first two characters are parsed, and the default "FF" gives 0xFF.
    return quint8(SettingsHex(v.left(2)) & 0xFF);
}

QStringList TSettingsFile::CountryNames() const {
    return KeyList(QStringLiteral("Country Codes"));
}

QString TSettingsFile::CountryCode(const QString& name, const QString& def) const {
    return Value(QStringLiteral("Country Codes"), name, def);
}

QStringList TSettingsFile::DipSwitchModes() const {
    return KeyList(QStringLiteral("Dip switch modes"));
}

QString TSettingsFile::DipSwitchModeValue(const QString& name, const QString& def) const {
    return Value(QStringLiteral("Dip switch modes"), name, def);
}

QStringList TSettingsFile::StatisticOptions() const {
    return KeyList(QStringLiteral("Statistic options"));
}

QString TSettingsFile::StatisticOptionValue(const QString& name, const QString& def) const {
    return Value(QStringLiteral("Statistic options"), name, def);
}

QStringList TSettingsFile::Warnings() const {
    return KeyList(QStringLiteral("Warnings"));
}

QString TSettingsFile::WarningValue(const QString& name, const QString& def) const {
    return Value(QStringLiteral("Warnings"), name, def);
}

int TSettingsFile::MinInsertion() const {
    return SettingsHex(
        Value(QStringLiteral("COIN PROG"), QStringLiteral("MIN_INSERTION"), QStringLiteral("0F")));
}

// The version is added to character code 48 ('0'), so version 1 gives "BASE_1".
QString TSettingsFile::BaseSectionName(quint8 databaseVersion) {
    return QStringLiteral("BASE_") + QChar(char16_t(quint8(48 + databaseVersion)));
}

// The values are decimal, with a default of 0, and only the low byte is kept: "-1" gives 255 and
// "300" gives 44.
std::array<quint8, 6> TSettingsFile::BaseAdditions(quint8 databaseVersion) const {
    static const std::array<const char*, 6> keys = {"AM1_ADD", "PH1_ADD", "AM2_ADD",
                                                    "PH2_ADD", "PI3_ADD", "DIM_ADD"};
    TIniFile ini(m_path);
    const QString section = BaseSectionName(databaseVersion);
    std::array<quint8, 6> add{};
    for (size_t i = 0; i < keys.size(); ++i)
        add[i] = quint8(SettingsDecimal(ini.ReadString(section, QString::fromLatin1(keys[i]),
                                                       QStringLiteral("0"))) &
                        0xFF);
    return add;
}

// The address is written as two upper-case hex digits (171 gives "AB"). Both keys go out in one
// WriteStrings call.
void TSettingsFile::WriteLinkSettings(quint8 deviceAddress, const QString& portName) {
    TIniFile(m_path).WriteStrings(
        {{kSettings, QStringLiteral("ccTalkAddr"),
          QStringLiteral("%1").arg(deviceAddress, 2, 16, QLatin1Char('0')).toUpper()},
         {kSettings, QStringLiteral("ComPort"), portName}});
}

void TSettingsFile::SavePreset(const QString& name, const std::array<QString, 8>& lineRecords,
                               const QString& commonParameters) {
    {
        // Appending needs an existing file, as the text-file append does. The
        // file is written anew with the lines behind its old bytes, so a
        // failed write leaves it as it was.
        const std::optional<QByteArray> old = ReadExistingFile(m_path);
        if (!old) throw EFileError(QStringLiteral("File not found"), m_path);
        // Seven blank CR LF lines go after the old bytes before the preset entries are written.
        WriteWholeFile(m_path, *old + QByteArray("\r\n").repeated(7));
    }
    QList<TIniEntry> entries{{QStringLiteral("Configurations"), name, QStringLiteral("1")}};
    for (size_t i = 0; i < LineKeys.size(); ++i)
        entries.append({name, QString::fromLatin1(LineKeys[i]), lineRecords[i].left(16)});
    for (size_t k = 0; k < ParameterKeys.size(); ++k)
        entries.append(
            {name, QString::fromLatin1(ParameterKeys[k]), commonParameters.mid(int(2 * k), 2)});
    TIniFile(m_path).WriteStrings(entries);
}
