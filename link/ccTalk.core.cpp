/*
 * Implements the port-free half of ccTalk: building and checking frames, stripping the bus echo,
 * deciding when a reply is complete, and decoding identification replies. TakeReply chains
 * ReplyComplete, WithoutEcho and ChecksumOk, while FramedPoll and RawPoll combine the same length
 * test with a TPollGrid into one verdict per poll. The decoders take reply data bytes and answer
 * short input with an empty text or nullopt.
 */
#include "link/ccTalk.core.h"

#include "link/ccTalkHeaders.core.h"
#include "platform/Errors.core.h"

namespace ccTalk {

// The byte sum wraps modulo 256: for 02 00 01 FE the sum is 0x101, kept as 0x01, so the checksum
// is 0x100 - 1 = 0xFF.
quint8 Checksum(const QByteArray& bytes) {
    quint8 sum = 0;
    for (const char c : bytes)
        sum = quint8(sum + quint8(c));
    return quint8(0x100 - sum);
}

bool ChecksumOk(const QByteArray& frame) {
    if (frame.isEmpty()) return false;
    // A one-byte frame is checked against the checksum of nothing, which is 0, so a lone 00 byte
    // passes.
    return Checksum(frame.first(frame.size() - 1)) == quint8(frame.back());
}

QByteArray BuildFrame(quint8 dest, const QByteArray& body) {
    // Body is the header plus up to MaxDataBytes data bytes, so at most 251 bytes; n is the data
    // count written into the frame.
    if (body.isEmpty() || body.size() > MaxDataBytes + 1) return QByteArray();
    const int n = int(body.size()) - 1;
    QByteArray frame;
    frame.reserve(n + 5);
    frame.append(char(dest));
    frame.append(char(n));
    frame.append(char(HostAddress));
    frame.append(body);
    frame.append(char(Checksum(frame)));
    return frame;
}

QByteArray WithoutEcho(const QByteArray& rx, qsizetype echoLen) {
    return rx.mid(echoLen);
}

bool ReplyComplete(const QByteArray& rx, int requestDataCount) {
    // Example: a request with no data echoes 5 bytes, so the reply's count sits at index 6; a
    // reply with 2 data bytes makes RX exactly 12 bytes long.
    const qsizetype n = requestDataCount;
    const qsizetype l = rx.size();
    // Byte N+7 (index N+6) is the reply's data count; N+10 adds the five
    // framing bytes of echo and reply.
    return l > n + 6 && l == qsizetype(quint8(rx[n + 6])) + n + 10;
}

TReplyResult TakeReply(const QByteArray& rx, int requestDataCount, QByteArray& frame) {
    if (!ReplyComplete(rx, requestDataCount)) return ReplyMissing;
    const QByteArray reply = WithoutEcho(rx, EchoLength(requestDataCount));
    if (!ChecksumOk(reply)) return ReplyBadChecksum;
    frame = reply;
    return ReplyGood;
}

TPollVerdict FramedPoll(const QByteArray& rx, int requestDataCount, const TPollGrid& grid) {
    if (ReplyComplete(rx, requestDataCount)) return TPollVerdict::Complete;
    return grid.Spent() ? TPollVerdict::TimedOut : TPollVerdict::Wait;
}

TPollVerdict RawPoll(qsizetype rxSize, qsizetype expected, const TPollGrid& grid) {
    if (grid.Spent()) return TPollVerdict::TimedOut;
    return rxSize == expected ? TPollVerdict::Complete : TPollVerdict::Wait;
}

QByteArray UpperHex(const QByteArray& bytes) {
    return bytes.toHex().toUpper();
}

QByteArray LogFrameText(const QByteArray& frame) {
    QByteArray hex = UpperHex(frame);
    if (frame.size() < 5) return hex;
    // Hex index 8 is the first digit behind destination, count, source and header.
    const char header = frame[3];
    const bool secret = header == HdrEnterPin || header == HdrEnterNewPin ||
                        (header == HdrFactory && frame.size() > 5 && frame[4] == SubResponse);
    if (secret) {
        // Everything behind the header: data bytes and checksum.
        for (qsizetype i = 8; i < hex.size(); ++i)
            hex[i] = '*';
    }
    return hex;
}

QString ReplyText(const QByteArray& reply) {
    return QString::fromLatin1(ReplyData(reply));
}

QString SerialNumberText(const QByteArray& data, const QString& notProgrammed) {
    if (data.size() < 3) return QString();
    const quint8 b1 = quint8(data[0]), b2 = quint8(data[1]), b3 = quint8(data[2]);
    if (b1 == 0xFF && b2 == 0xFF && b3 == 0xFF) return notProgrammed;
    // Example: bytes 01 02 00 give 1 + 512 = 513.
    return QString::number(b1 + 256 * b2 + 65536 * b3);
}

std::optional<quint16> DateCodeOf(const QByteArray& data) {
    if (data.size() < 2) return std::nullopt;
    return quint16(256 * quint8(data[0]) + quint8(data[1]));
}

int BaseYearOf(const QByteArray& data) {
    const QString text = QString::fromLatin1(data);
    // At most nine digits keeps the value below 2^31.
    if (data.isEmpty() || data.size() > 9) throw EConvertError(text);
    int value = 0;
    for (const char c : data) {
        if (c < '0' || c > '9') throw EConvertError(text);
        value = value * 10 + (c - '0');
    }
    return value;
}

QString DateCodeText(quint16 code, int baseYear) {
    // Example: code 0x0A25 with base year 2000 gives day 5, month 1 and offset 5, so "5/1/2005".
    const int day = code & 0x1F;
    const int month = (code >> 5) & 0x0F;
    const int offset = (code >> 9) & 0x1F;
    return QStringLiteral("%1/%2/%3").arg(day).arg(month).arg(baseYear + offset);
}

QByteArray DeviceTypeOf(const QByteArray& data) {
    return data.size() < 4 ? QByteArray() : data.left(4);
}

std::optional<quint8> PolledAddress(quint8 result, const QByteArray& rx) {
    // The address poll's answer is one unframed byte behind the 5-byte echo, so the exchange
    // reports ReplyMissing.
    if (result != ReplyMissing || rx.size() != 6) return std::nullopt;
    return quint8(rx[5]);
}

std::optional<std::array<quint8, 4>> AccessMasksOf(const QByteArray& reply) {
    const QByteArray masks = ReplyData(reply);
    // Header 0 is the acknowledge header; any other header means the read was refused.
    if (ReplyHeader(reply) != 0 || masks.size() < 4) return std::nullopt;
    return std::array<quint8, 4>{quint8(masks[0]), quint8(masks[1]), quint8(masks[2]),
                                 quint8(masks[3])};
}

} // namespace ccTalk
