/*
 * Holds the factory test's rules without any widgets. It reads a device type's limits and ERR
 * values from Production.ini as hex text and checks the final analog reading against them.
 * TCalibration collects coin samples and drops outliers against the running mean.
 * CalibrationOffsets turns the sums of the kept samples into six sign-and-magnitude offset bytes.
 * The text helpers build the messages for opto faults and insertion results. CalParamNames fixes
 * the parameter order shared by the keys, the samples and the offset bytes.
 */
#include "tools/FtFrm.core.h"

#include "editor/Settings.core.h"
#include "platform/IniFile.core.h"
#include "tools/CheckFrm.core.h"
#include "widgets/ResourceLocalizer.core.h"

// This order is used for the nominal keys, the "_ERR" keys, the sample bytes and the offset bytes
// alike.
const std::array<const char*, CalParams> CalParamNames = {"AM1", "PH1", "AM2", "PH2", "PI3", "DIM"};

const QByteArray Output7TestRecord = QByteArray::fromHex("02004100FFFF1400");

namespace {

// The analog values of step 5 after the two regulator values: key stem,
// text of the message.
struct AnalogLimit {
    const char* stem;
    int text;
};
// Entry i belongs to hex digits 8 + 2i of the reading, so this order must match the data bytes
// that follow the two regulator words.
const std::array<AnalogLimit, AnalogValues> kAnalogLimits = {
    {{"AM1", 32}, {"PH1", 209}, {"AM2", 35}, {"PH2", 210}, {"PI3", 211}, {"V", 316}, {"T", 283}}};

qint32 HexKey(const TIniFile& ini, const QString& section, const QString& key, const char* def) {
    return SettingsHex(ini.ReadString(section, key, QString::fromLatin1(def)));
}

} // namespace

TProductionLimits ReadProductionLimits(const TIniFile& Ini, const QString& Section) {
    TProductionLimits l;
    // The casts keep the low bits, so "1A3" is read as 0x1A3 and stored in a byte as 0xA3.
    auto byte = [&](const QString& key) { return quint8(HexKey(Ini, Section, key, "0")); };
    auto word = [&](const QString& key) { return quint16(HexKey(Ini, Section, key, "0")); };
    for (int p = 0; p < CalParams; ++p)
        l.Nominal[size_t(p)] = byte(QString::fromLatin1(CalParamNames[size_t(p)]));
    l.MaxError = byte(QStringLiteral("MAX_ERROR"));
    l.MinInsertion = byte(QStringLiteral("MIN_INSERTION"));
    l.Sw1 = byte(QStringLiteral("SW1"));
    l.Sw2 = byte(QStringLiteral("SW2"));
    l.Reg1Min = word(QStringLiteral("TPM1C3V_MIN"));
    l.Reg1Max = word(QStringLiteral("TPM1C3V_MAX"));
    l.Reg2Min = word(QStringLiteral("TPM1C4V_MIN"));
    l.Reg2Max = word(QStringLiteral("TPM1C4V_MAX"));
    for (int i = 0; i < AnalogValues; ++i) {
        const QString stem = QString::fromLatin1(kAnalogLimits[size_t(i)].stem);
        // The keys are built from the stem, for example "V_MIN" and "V_MAX".
        l.Min[size_t(i)] = byte(stem + QStringLiteral("_MIN"));
        l.Max[size_t(i)] = byte(stem + QStringLiteral("_MAX"));
    }
    return l;
}

// A missing "_ERR" key gives the default "05", which is 5.
std::array<quint8, CalParams> ReadCalibrationErrors(const TIniFile& Ini, const QString& Section) {
    std::array<quint8, CalParams> err{};
    for (int p = 0; p < CalParams; ++p)
        err[size_t(p)] = quint8(
            HexKey(Ini, Section,
                   QString::fromLatin1(CalParamNames[size_t(p)]) + QStringLiteral("_ERR"), "05"));
    return err;
}

// Digits 0–3 hold the first regulator, digits 4–7 the second, then two digits for each analog
// value; the last one, "T", is digits 20–21.
std::optional<TLimitFailure> CheckAnalogLimits(const QString& Hex22, const TProductionLimits& L) {
    auto check = [&](int from, int digits, int lo, int hi,
                     int text) -> std::optional<TLimitFailure> {
        const QString d = Hex22.mid(from, digits);
        const qint32 v = SettingsHex(d);
        // The bounds are inclusive. The failure reports the digits exactly as received, not the
        // parsed value.
        if (v < lo || v > hi) return TLimitFailure{text, d};
        return std::nullopt;
    };
    // The checks run in reading order, and only the first value out of range is reported.
    if (auto f = check(0, 4, L.Reg1Min, L.Reg1Max, 221)) return f;
    if (auto f = check(4, 4, L.Reg2Min, L.Reg2Max, 222)) return f;
    for (int i = 0; i < AnalogValues; ++i)
        if (auto f = check(8 + 2 * i, 2, L.Min[size_t(i)], L.Max[size_t(i)],
                           kAnalogLimits[size_t(i)].text))
            return f;
    return std::nullopt;
}

// Example: Optos 0x05 gives text 193, then ", FT1, FT3", then "05". Bits 5 to 7 name no sensor and
// show only in the hex byte.
QString OptoErrorText(quint8 Optos) {
    QString text = LoadText(193);
    for (int k = 0; k < 5; ++k)
        if ((Optos >> k) & 1) text += QStringLiteral(", FT") + QString::number(k + 1);
    // The two hex digits follow the last sensor name without any separator.
    return text + QStringLiteral("%1").arg(Optos, 2, 16, QLatin1Char('0')).toUpper();
}

QString InsertionCheckLine(quint8 ResultA) {
    // A result A that is not 0 is shown as text 26 followed by its decimal value; 0 gives text
    // 223.
    return ResultA != 0 ? LoadText(26) + QString::number(ResultA) : LoadText(223);
}

// ---------------------------------------------------------------- calibration

void TCalibration::Clear() {
    m_samples.clear();
}

std::array<qint64, CalParams> TCalibration::Sums() const {
    std::array<qint64, CalParams> sums{};
    for (const Sample& s : m_samples)
        for (size_t p = 0; p < CalParams; ++p)
            sums[p] += s[p];
    return sums;
}

// The new sample is added first, so the mean it is compared with already includes it.
TCalibration::Outcome TCalibration::Add(const Sample& v) {
    m_samples.push_back(v);
    const qint64 n = qint64(m_samples.size());
    const std::array<qint64, CalParams> sums = Sums();
    // |mean - v| > ERR, with mean = sum / n, compared without division.
    bool outlier = false;
    for (size_t p = 0; p < CalParams; ++p) {
        // |sum − v·n| > err·n is the same test as |sum/n − v| > err, multiplied by n, so integer
        // division cannot round the mean. Example: samples 100 and 120 with ERR 5 give |220 − 240|
        // = 20 > 10, so 120 is an outlier.
        const qint64 distance = sums[p] - qint64(v[p]) * n;
        if ((distance < 0 ? -distance : distance) > qint64(m_err[p]) * n) outlier = true;
    }
    // The first sample is always kept, since its distance from a mean of itself is 0.
    if (n < 2 || !outlier) return Outcome::Kept;
    // With two samples the mean lies equally far from both, so neither can be trusted and both are
    // dropped.
    if (n == 2) {
        m_samples.clear();
        return Outcome::BothDropped;
    }
    // Only the newest sample is removed, and the earlier mean comes back.
    m_samples.pop_back();
    return Outcome::Dropped;
}

// Example: 0x0A and 0xFF give "0A FF ", with a blank after every value.
QString TCalibration::SampleLine(const Sample& v) {
    QString line;
    for (quint8 b : v)
        line += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return line;
}

QStringList TCalibration::Lines() const {
    QStringList lines;
    for (const Sample& s : m_samples)
        lines << SampleLine(s);
    return lines;
}

QString TCalibration::MeansText() const {
    Sample means{};
    if (!m_samples.empty()) {
        const std::array<qint64, CalParams> sums = Sums();
        // The means come from RoundRatio of the sums and the count; with no samples they stay
        // zero.
        for (size_t p = 0; p < CalParams; ++p)
            means[p] = quint8(RoundRatio(sums[p], qint64(m_samples.size())));
    }
    // trimmed removes the trailing blank that SampleLine leaves.
    return SampleLine(means).trimmed();
}

quint8 OffsetByte(qint64 Num, qint64 Den) {
    const qint64 rounded = RoundRatio(Num, Den);
    // The sign comes from the signed ratio and the size from the absolute one. Example: Num −10,
    // Den 2 gives 5 with the sign bit set, which is 0x85. A ratio that rounds to 0 carries no sign
    // bit.
    const qint64 magnitude = RoundRatio(Num < 0 ? -Num : Num, Den);
    // A magnitude of 128 or more spills into the sign bit (MAX_ERROR below
    // 128 keeps it out).
    return quint8(magnitude) | (rounded < 0 ? 0x80 : 0x00);
}

TOffsets CalibrationOffsets(const std::array<quint8, CalParams>& Nominal,
                            const std::array<qint64, CalParams>& Sums, quint8 MinInsertion,
                            quint8 MaxError) {
    TOffsets r;
    const qint64 den = MinInsertion;
    for (int p = 0; p < CalParams; ++p) {
        // offset = nominal - sum / MinInsertion = num / den
        const qint64 num = qint64(Nominal[size_t(p)]) * den - Sums[size_t(p)];
        // The limit is checked on the exact num before rounding. In the example, MaxError 10
        // allows up to 40, so −20 passes.
        if ((num < 0 ? -num : num) > qint64(MaxError) * den) {
            r.FailedParameter = p;
            // The bytes are cleared so that a failure never hands back part of the offsets.
            r.Bytes.clear();
            return r;
        }
        // The bytes are added in CalParamNames order, six in all when no parameter fails.
        r.Bytes.append(char(OffsetByte(num, den)));
    }
    return r;
}
