#pragma once
// The ccTalk protocol without a port or a window: frames, checksums, the
// echo of the single-wire bus, the test of a reply, the grid of polls an
// exchange waits on, and the decoding of the replies the identification
// reads. TccTfrm joins these to the serial port and the waits.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <chrono>
#include <optional>

namespace ccTalk {

constexpr int MaxDataBytes = 250; // data bytes of one frame, either direction
constexpr quint8 HostAddress = 1; // source address of every request
constexpr int PollMs = 10;        // one poll of an exchange

// --- Frames -----------------------------------------------------------------

// The two's complement of the byte sum: the byte that makes the sum of a
// frame 0 modulo 256.
quint8 Checksum(const QByteArray& bytes);
// True when the last byte of Frame is the checksum of the bytes before it.
bool ChecksumOk(const QByteArray& frame);
// The request frame for Body (header, then data) to Dest: Dest, data count,
// 1, Body, checksum. Null when Body cannot be framed (empty, or more than
// MaxDataBytes data bytes).
QByteArray BuildFrame(quint8 dest, const QByteArray& body);
// The request's data count N: its echo is N + 5 bytes.
inline qsizetype EchoLength(int requestDataCount) {
    return qsizetype(requestDataCount) + 5;
}
// The bytes behind the echo of EchoLen bytes.
QByteArray WithoutEcho(const QByteArray& rx, qsizetype echoLen);

// --- Replies ----------------------------------------------------------------

// Results of a framed exchange.
enum TReplyResult : quint8 {
    ReplyGood = 0,        // complete reply, good checksum
    ReplyBadChecksum = 1, // complete reply, wrong checksum
    ReplyMissing = 2,     // no complete reply
};
// True when RX (echo of a request with N data bytes, then the reply) holds
// exactly the echo and one whole reply frame, as its data count gives it.
// Neither address of the reply is tested.
bool ReplyComplete(const QByteArray& rx, int requestDataCount);
// The reply in RX behind the echo, tested: ReplyMissing while it is not
// complete, ReplyBadChecksum, or ReplyGood with Frame set to the reply frame.
TReplyResult TakeReply(const QByteArray& rx, int requestDataCount, QByteArray& frame);

// --- The poll grid ----------------------------------------------------------

// The polls of an exchange lie on a grid anchored at the write: poll k ends
// k x PollMs after it, however long the work between two polls took, so a
// reply that is complete by then is read at that poll and never one later.
class TPollGrid {
public:
    using Clock = std::chrono::steady_clock;
    TPollGrid(Clock::time_point written, int polls) : m_written(written), m_polls(polls) {}
    // The end of poll k (from 1).
    Clock::time_point Deadline(int poll) const {
        return m_written + std::chrono::milliseconds(qint64(PollMs) * poll);
    }
    // Counts the next poll and gives its end.
    Clock::time_point Next() { return Deadline(++m_count); }
    // The polls counted so far.
    int Count() const { return m_count; }
    // The last poll has been counted.
    bool Spent() const { return m_count >= m_polls; }

private:
    Clock::time_point m_written;
    int m_polls;
    int m_count = 0;
};

// What a poll concludes.
enum class TPollVerdict { Wait, Complete, TimedOut };
// A framed exchange: the completion test is made after every poll, the
// last one included.
TPollVerdict FramedPoll(const QByteArray& rx, int requestDataCount, const TPollGrid& grid);
// An unframed exchange: the count is tested before the length, so the bytes
// of the last poll are not examined; complete when RX holds exactly the
// echo and the expected bytes.
TPollVerdict RawPoll(qsizetype rxSize, qsizetype expected, const TPollGrid& grid);

// --- The log ----------------------------------------------------------------

// Bytes as upper-case hex text, two digits each.
QByteArray UpperHex(const QByteArray& bytes);
// A sent frame as the log shows it: the data bytes and the checksum of frames
// that carry a secret (PIN entry 218, new PIN 219, factory response 255/1)
// are replaced by "*", two per byte.
QByteArray LogFrameText(const QByteArray& frame);

// --- Replies of the identification ------------------------------------------

// The data bytes of a reply as text.
QString ReplyText(const QByteArray& reply);
// The serial number of the data of header 242 (least significant byte
// first); NotProgrammed for FF FF FF; an empty text for fewer than 3 bytes.
QString SerialNumberText(const QByteArray& data, const QString& notProgrammed);
// The date code of the data of headers 196 and 195: first byte high; none for
// fewer than 2 bytes.
std::optional<quint16> DateCodeOf(const QByteArray& data);
// The base year of the data of header 170: decimal digits only; anything else
// raises the conversion error quoting the text.
int BaseYearOf(const QByteArray& data);
// Day "/" month "/" year of a date code and the selector's base year.
QString DateCodeText(quint16 code, int baseYear);
// The device type: the first four bytes, empty when there are fewer.
QByteArray DeviceTypeOf(const QByteArray& data);
// The address a single selector gave to the address poll: the byte behind
// the 5 echo bytes when the exchange ran out of polls with exactly 6 bytes.
std::optional<quint8> PolledAddress(quint8 result, const QByteArray& rx);
// The four access-mask bytes of the reply to the mask read: header 0 and at
// least four data bytes.
std::optional<std::array<quint8, 4>> AccessMasksOf(const QByteArray& reply);

} // namespace ccTalk
