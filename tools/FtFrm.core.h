#pragma once
// The factory test's rules without a window: the limits of Production.ini,
// the checks of the readings, the calibration samples with their outliers,
// the calibration offsets and the texts of the results.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class TIniFile;

// The six coin parameters of the calibration, in this order.
constexpr int CalParams = 6;
extern const std::array<const char*, CalParams> CalParamNames; // "AM1" … "DIM"

// The five coil values, the supply voltage and the temperature of the
// analog reading (limits of step 5), in the order of the reading.
constexpr int AnalogValues = 7;

// Limits of one device type: one section of Production.ini, every value hex
// text without a prefix, a missing key its default; a value wider than its
// field keeps its low bits.
struct TProductionLimits {
    std::array<quint8, CalParams> Nominal{}; // "AM1" … "DIM", default "0"
    quint8 MaxError = 0;                     // "MAX_ERROR"
    quint8 MinInsertion = 0;                 // "MIN_INSERTION"
    quint8 Sw1 = 0;                          // "SW1"
    quint8 Sw2 = 0;                          // "SW2"
    quint16 Reg1Min = 0, Reg1Max = 0;        // "TPM1C3V_MIN", "TPM1C3V_MAX"
    quint16 Reg2Min = 0, Reg2Max = 0;        // "TPM1C4V_MIN", "TPM1C4V_MAX"
    std::array<quint8, AnalogValues> Min{};  // "AM1_MIN" … "PI3_MIN", "V_MIN", "T_MIN"
    std::array<quint8, AnalogValues> Max{};  // the "_MAX" keys
};

// Every key but the "_ERR" keys; a value that is not hex text raises
// EConvertError.
TProductionLimits ReadProductionLimits(const TIniFile& Ini, const QString& Section);
// The "_ERR" keys of the six parameters, default "05".
std::array<quint8, CalParams> ReadCalibrationErrors(const TIniFile& Ini, const QString& Section);

// The first value of the final analog reading outside its limits (inclusive):
// the number of its text and the hex digits of the value as received.
struct TLimitFailure {
    int Text;
    QString Digits;
};
// Hex22: the 22 hex digits of the reading's 11 data bytes.
std::optional<TLimitFailure> CheckAnalogLimits(const QString& Hex22, const TProductionLimits& L);

// Text of an opto byte that is not 0: text 193, ", FT" and the number of each
// sensor whose bit 0..4 is set, then the byte as two hex digits.
QString OptoErrorText(quint8 Optos);

// A line of the insertion check for the newest event (result A, result B).
QString InsertionCheckLine(quint8 ResultA);

// The calibration samples: each one added is kept unless it lies farther
// than its ERR from the running mean of one parameter; an outlier as second
// sample drops both, a later one only itself.
class TCalibration {
public:
    using Sample = std::array<quint8, CalParams>;
    enum class Outcome { Kept, BothDropped, Dropped };

    explicit TCalibration(const std::array<quint8, CalParams>& Err) : m_err(Err) {}
    void Clear();
    Outcome Add(const Sample& v);
    int Count() const { return int(m_samples.size()); }
    std::array<qint64, CalParams> Sums() const;
    // The sample lines as listed: each value as two hex digits and a blank.
    QStringList Lines() const;
    // The rounded means in the same form; "00 00 00 00 00 00" without samples.
    QString MeansText() const;
    static QString SampleLine(const Sample& v);

private:
    std::array<quint8, CalParams> m_err;
    std::vector<Sample> m_samples;
};

// Offsets nominal - sum / MinInsertion per parameter (MinInsertion > 0): the
// six sign-and-magnitude bytes, or the index of the first parameter whose
// offset exceeds MaxError.
struct TOffsets {
    std::optional<int> FailedParameter;
    QByteArray Bytes;
};
TOffsets CalibrationOffsets(const std::array<quint8, CalParams>& Nominal,
                            const std::array<qint64, CalParams>& Sums, quint8 MinInsertion,
                            quint8 MaxError);
// The sign-and-magnitude byte of the offset Num / Den (Den > 0).
quint8 OffsetByte(qint64 Num, qint64 Den);

// The record that output 7 holds while the outputs are tested.
extern const QByteArray Output7TestRecord; // 02 00 41 00 FF FF 14 00
