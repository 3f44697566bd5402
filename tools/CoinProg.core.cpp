/*
 * Turns measured coin samples into programmed values. For each of the six measured bytes,
 * CalculateChannel takes the mean and sample standard deviation over all samples, rounds half to
 * even and wraps the result to a byte. CoinReply reads counters, measurements and the database
 * version from raw reply frames. TCoinProgState collects the samples of one channel and records
 * which channels were saved.
 */
#include "tools/CoinProg.core.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace {

// The data bytes of a raw reply frame, empty for a frame without data.
QByteArray DataOf(const QByteArray& reply) {
    // A frame of five bytes or fewer (header and checksum only) gives no data.
    return reply.size() > 5 ? reply.mid(4, reply.size() - 5) : QByteArray();
}

// Nearest integer, halves to the even neighbour (the floating-point default).
long RoundEven(double x) {
    // lrint rounds in the thread's current mode, so it is set to nearest first: RoundEven(2.5) is
    // 2, RoundEven(3.5) is 4.
    std::fesetround(FE_TONEAREST);
    return std::lrint(x);
}

quint8 Mod256(long v) {
    // Wraps any value into 0..255: -1 gives 255, 300 gives 44.
    return quint8(((v % 256) + 256) % 256);
}

} // namespace

double ToleranceFactor(int level) {
    switch (level) {
    case tlHigh:
        return 2.53;
    case tlLow:
        return 1.3;
    // Any level other than tlHigh and tlLow takes 1.96.
    default:
        return 1.96;
    }
}

QString SampleLine(const TCoinSample& sample) {
    QString line;
    for (quint8 v : sample)
        line += QStringLiteral("%1 ").arg(v, 3);
    return line;
}

std::optional<TCoinCalculation> CalculateChannel(const std::vector<TCoinSample>& samples, int level,
                                                 const std::array<quint8, 6>& addends) {
    const size_t n = samples.size();
    if (n == 0) return std::nullopt;
    const double f = ToleranceFactor(level);
    TCoinCalculation out;
    for (size_t k = 0; k < 6; ++k) {
        double sum = 0;
        for (const TCoinSample& s : samples)
            sum += s[k];
        const double mean = sum / double(n);
        double spread = 0;
        // A single sample has spread 0, so its tolerance is the addend alone.
        if (n > 1) {
            double squares = 0;
            for (const TCoinSample& s : samples)
                squares += (s[k] - mean) * (s[k] - mean);
            spread = std::sqrt(squares / double(n - 1));
        }
        out.Values[k] = Mod256(RoundEven(mean));
        // For example, spread 3.2 × 1.96 = 6.272 rounds to 6; with addend 4 the tolerance is 10.
        out.Tolerances[k] = Mod256(RoundEven(spread * f) + addends[k]);
    }
    return out;
}

namespace CoinReply {

std::optional<quint32> InsertionCounter(const QByteArray& reply) {
    const QByteArray d = DataOf(reply);
    if (d.size() < 3) return std::nullopt;
    // Three data bytes, lowest first: 01 02 03 give 0x030201.
    return quint32(quint8(d[0])) | quint32(quint8(d[1])) << 8 | quint32(quint8(d[2])) << 16;
}

std::optional<TCoinSample> Measurement(const QByteArray& reply) {
    const QByteArray d = DataOf(reply);
    if (d.size() < 6) return std::nullopt;
    TCoinSample s{};
    for (int k = 0; k < 6; ++k)
        s[size_t(k)] = quint8(d[k]);
    return s;
}

std::optional<quint8> DatabaseVersion(const QByteArray& reply) {
    const QByteArray d = DataOf(reply);
    if (d.isEmpty()) return std::nullopt;
    return quint8(d[0]);
}

} // namespace CoinReply

QStringList TCoinProgState::Lines() const {
    QStringList lines;
    for (const TCoinSample& s : m_samples)
        lines << SampleLine(s);
    return lines;
}

void TCoinProgState::StartChannel(quint8 channel) {
    CurrentChannel = channel;
    m_samples.clear();
    SamplesModified = false;
}

void TCoinProgState::AddSample(quint32 counter, const TCoinSample& sample) {
    LastInsertionCounter = counter;
    m_samples.push_back(sample);
    SamplesModified = true;
}

void TCoinProgState::DeleteSamples(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    // Duplicates go first; rows are erased from the highest down so lower indices stay valid, and
    // rows out of range are skipped.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it >= 0 && size_t(*it) < m_samples.size()) m_samples.erase(m_samples.begin() + *it);
    if (m_samples.empty()) SamplesModified = false;
}

void TCoinProgState::ClearSamples() {
    m_samples.clear();
    SamplesModified = false;
}

void TCoinProgState::MarkSaved(quint8 channel) {
    // Channels 1..16 set bits 0..15; any other channel is ignored.
    if (channel >= 1 && channel <= 16) SavedChannelsMask |= quint16(1u << (channel - 1));
}
