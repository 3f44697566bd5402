#pragma once
// Coin programming without the widgets: the state of the window, the decoding
// of the selector's replies, the sample lines and the calculation of a
// channel's values and tolerances from the samples.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// The six measured values of one coin, in the order AM1, PH1, AM2, PH2, PI3, DIM.
using TCoinSample = std::array<quint8, 6>;

// Tolerance levels of the "Tollerance:" list (its item indexes).
enum TToleranceLevel { tlHigh = 0, tlMiddle = 1, tlLow = 2 };
// Factor of the sample spread for a level (2.53, 1.96, 1.3); any other index
// counts as "Middle".
double ToleranceFactor(int level);

// One sample line: each value right-aligned in 3 characters and one blank (24 characters).
QString SampleLine(const TCoinSample& sample);

// The values and tolerances computed from the samples.
struct TCoinCalculation {
    std::array<quint8, 6> Values{};
    std::array<quint8, 6> Tolerances{};
};
// Per parameter: value = Round(mean) mod 256; tolerance = (Round(spread *
// factor) + addend) mod 256, where spread is the sample standard deviation
// (0 for one sample). Round goes to the nearest integer, halves to even.
// Nothing for an empty sample list.
std::optional<TCoinCalculation> CalculateChannel(const std::vector<TCoinSample>& samples, int level,
                                                 const std::array<quint8, 6>& addends);

// Decoding of the raw reply frames (destination, count, source, header, data,
// checksum). A reply with fewer data bytes than are used counts as no reply.
namespace CoinReply {
// Header 226: the 24-bit insertion counter, least significant byte first.
std::optional<quint32> InsertionCounter(const QByteArray& reply);
// Header 255 sub-command 5: the first six data bytes.
std::optional<TCoinSample> Measurement(const QByteArray& reply);
// Header 243: the first data byte.
std::optional<quint8> DatabaseVersion(const QByteArray& reply);
} // namespace CoinReply

// The state of the coin programming window and its sample list.
class TCoinProgState {
public:
    quint8 CurrentChannel = 1;     // 1..16
    int RequiredSamples = 0;       // from the settings file at each activation
    bool SamplesModified = false;  // samples taken and not saved
    quint16 SavedChannelsMask = 0; // bit n-1: channel n written since the activation
    quint32 LastInsertionCounter = 0;

    const std::vector<TCoinSample>& Samples() const { return m_samples; }
    QStringList Lines() const;
    // True once the list holds RequiredSamples lines or more (the list is green).
    bool Enough() const { return int(m_samples.size()) >= RequiredSamples; }

    // A new channel: an empty list, nothing modified.
    void StartChannel(quint8 channel);
    // The result of one sampling tick's counter request: true when the
    // counter changed and the measurement is to be fetched.
    bool CounterChanged(quint32 counter) const { return counter != LastInsertionCounter; }
    // A measurement taken at the counter value: one line more, modified.
    void AddSample(quint32 counter, const TCoinSample& sample);
    // Deletes the lines at the given rows (any order, out-of-range ignored);
    // an emptied list is no longer modified.
    void DeleteSamples(std::vector<int> rows);
    void ClearSamples();
    void MarkSaved(quint8 channel);

private:
    std::vector<TCoinSample> m_samples;
};
