#include "link/ccTfrm.h"

#include <chrono>

#include "editor/Globals.h"
#include "editor/MainFrm.h"
#include "link/ExchangeGuard.h"
#include "link/ccTalkHeaders.core.h"
#include "platform/ComPort.h"
#include "platform/Errors.core.h"
#include "platform/Guarded.core.h"
#include "platform/Wait.core.h"

TccTfrm* ccTfrm = nullptr;

namespace {

constexpr int PollMs = 10;
using Clock = std::chrono::steady_clock;

// The polls of an exchange lie on a grid anchored at the write: poll k ends
// k x 10 ms after it, however long the work between two polls took, so a
// reply that is complete by then is read at that poll and never one later.
Clock::time_point PollDeadline(Clock::time_point written, int poll) {
    return written + std::chrono::milliseconds(qint64(PollMs) * poll);
}
constexpr int MaxDataBytes = 250;

// The exchange guard and the busy indication of the main window for the
// lifetime of one exchange; both end on every way out, exceptions included.
class TBusyGuard {
public:
    TBusyGuard() {
        if (MainFrm) MainFrm->BusyBegin();
    }
    ~TBusyGuard() {
        if (MainFrm) MainFrm->BusyEnd();
    }
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
    TExchangeGuard::THold m_hold;
};

// Marks the time from the clearing of RxBuffer to the end of the polls, on
// every way out.
class TExchangeWaits {
public:
    explicit TExchangeWaits(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~TExchangeWaits() { m_flag = m_old; }
    TExchangeWaits(const TExchangeWaits&) = delete;
    TExchangeWaits& operator=(const TExchangeWaits&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

bool Logging() {
    return MainFrm && MainFrm->TerminalOn;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

QByteArray UpperHex(const QByteArray& bytes) {
    return bytes.toHex().toUpper();
}

// A sent frame as the log shows it. The data bytes and the checksum of frames
// that carry a secret (PIN entry 218, new PIN 219, factory response 255/1)
// are replaced by "*", two per byte, so neither the list nor log.txt holds it.
QByteArray SafeFrameText(const QByteArray& frame) {
    QByteArray hex = UpperHex(frame);
    if (frame.size() < 5) return hex;
    const char header = frame[3];
    const bool secret =
        header == ccTalk::HdrEnterPin || header == ccTalk::HdrEnterNewPin ||
        (header == ccTalk::HdrFactory && frame.size() > 5 && frame[4] == ccTalk::SubResponse);
    if (secret) {
        // Everything behind the header: data bytes and checksum.
        for (qsizetype i = 8; i < hex.size(); ++i)
            hex[i] = '*';
    }
    return hex;
}

void Log(const char* prefix, const QByteArray& hex) {
    MainFrm->LogLine(QString::fromLatin1(prefix) + QString::fromLatin1(hex));
}

} // namespace

TccTfrm::TccTfrm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TccTfrm"));
    ComPort1 = new TComPort(this);
    ComPort1->setObjectName(QStringLiteral("ComPort1"));
    connect(ComPort1, &TComPort::RxChar, this,
            Guarded([this](int Count) { ComPort1RxChar(Count); }));
}

TccTfrm::~TccTfrm() = default;

quint8 TccTfrm::Transaction(quint8 Dest, const QByteArray& Cmd, bool RawCmd, bool RawReply,
                            int Polls, QByteArray& Reply) {
    TBusyGuard busy;
    Delay(PollMs);

    QByteArray body;
    if (RawCmd)
        body = Cmd;
    else
        HexToBytes(Cmd, body); // throws before anything is written

    // A frame needs the header and carries at most 250 data bytes; anything
    // else cannot be framed and is not sent.
    if (body.isEmpty() || body.size() > MaxDataBytes + 1) return 2;

    const int n = int(body.size()) - 1;
    QByteArray frame;
    frame.reserve(n + 5);
    frame.append(char(Dest));
    frame.append(char(n));
    frame.append(char(1));
    frame.append(body);
    quint8 sum = 0;
    for (char c : frame)
        sum = quint8(sum + quint8(c));
    frame.append(char(quint8(0x100 - sum)));

    if (Logging()) Log("-> ", SafeFrameText(frame));

    TExchangeWaits waits(m_exchangeWaits);
    RxBuffer.clear();
    if (ComPort1->Connected()) ComPort1->WriteStr(frame);
    const Clock::time_point written = Clock::now();

    bool complete = false;
    int count = 0;
    do {
        ++count;
        WaitProcessingEventsUntil(PollDeadline(written, count));
        if (PollObserver) PollObserver(count);
        const qsizetype l = RxBuffer.size();
        complete = l > n + 6 && l == qsizetype(quint8(RxBuffer[n + 6])) + n + 10;
    } while (!complete && count < Polls);

    if (!complete) return 2;

    RxBuffer = RxBuffer.mid(n + 5);
    sum = 0;
    for (qsizetype i = 0; i + 1 < RxBuffer.size(); ++i)
        sum = quint8(sum + quint8(RxBuffer[i]));
    if (quint8(0x100 - sum) != quint8(RxBuffer.back())) return 1;

    const QByteArray hex = UpperHex(RxBuffer);
    Reply = RawReply ? RxBuffer : hex;
    if (Logging()) Log("<- ", hex);
    return 0;
}

quint8 TccTfrm::RawExchange(const QByteArray& Tx, quint8 ReplyLen, int Polls, QByteArray& Reply) {
    TBusyGuard busy;
    Reply.clear();
    quint8 result = 255;
    TExchangeWaits waits(m_exchangeWaits);
    RxBuffer.clear();

    if (Logging()) Log("-> ", UpperHex(Tx));

    ComPort1->WriteStr(Tx); // a closed port raises its write error
    const Clock::time_point written = Clock::now();

    const qsizetype expected = Tx.size() + ReplyLen;
    int count = 0;
    bool early = false;
    for (;;) {
        ++count;
        WaitProcessingEventsUntil(PollDeadline(written, count));
        if (PollObserver) PollObserver(count);
        // The count is tested first: the bytes of the last poll are not examined.
        if (count >= Polls) break;
        if (RxBuffer.size() == expected) {
            early = true;
            break;
        }
    }

    if (early) {
        Reply = RxBuffer.mid(Tx.size(), ReplyLen);
        if (Logging()) Log("<- ", UpperHex(Reply));
        result = 0;
    } else {
        Reply = "6";
    }
    return result;
}

void TccTfrm::ComPort1RxChar(int Count) {
    QByteArray bytes;
    ComPort1->ReadStr(bytes, Count);
    // Bytes that arrive while no exchange waits (noise on an idle line, a
    // late answer) can serve no exchange, which clears the buffer before it
    // writes: they are read from the port and dropped, so the buffer keeps
    // what the last exchange left in it and does not grow.
    if (m_exchangeWaits) RxBuffer.append(bytes);
}

void TccTfrm::Delay(unsigned Ms) {
    WaitProcessingEvents(Ms);
}

void TccTfrm::HexToBytes(const QByteArray& Hex, QByteArray& Bytes) {
    QByteArray out;
    out.reserve(Hex.size() / 2);
    for (qsizetype i = 0; i + 1 < Hex.size(); i += 2) {
        const int hi = HexDigit(Hex[i]);
        const int lo = HexDigit(Hex[i + 1]);
        if (hi < 0 || lo < 0)
            throw EConvertError(QStringLiteral("$") + QString::fromLatin1(Hex.mid(i, 2)));
        out.append(char(hi * 16 + lo));
    }
    Bytes = out;
}

void TccTfrm::BytesToHex(const QByteArray& Bytes, QByteArray& Hex) {
    Hex = UpperHex(Bytes);
}

void TccTfrm::SetBaudRate(int Baud) {
    ComPort1->Close();
    Delay(5);
    if (Baud == 4800 || Baud == 9600 || Baud == 19200 || Baud == 38400) ComPort1->SetBaudRate(Baud);
    Delay(5);
    // A port that cannot be opened raises EComPort; the caller decides.
    ComPort1->Open();
}

namespace {

// The base year as the selector sends it: decimal digits only.
int DecimalYear(const QByteArray& digits) {
    const QString text = QString::fromLatin1(digits);
    if (digits.isEmpty() || digits.size() > 9) throw EConvertError(text);
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') throw EConvertError(text);
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

void TccTfrm::DecodeDateCode(quint16 Code, QString& Text) {
    const int day = Code & 0x1F;
    const int month = (Code >> 5) & 0x0F;
    const int offset = (Code >> 9) & 0x1F;

    QByteArray reply;
    Transaction(DeviceAddress, QByteArray(1, ccTalk::HdrBaseYear), true, true, 5, reply);
    const QByteArray data = ccTalk::ReplyData(reply);
    const int year = DecimalYear(data) + offset;
    Text = QStringLiteral("%1/%2/%3").arg(day).arg(month).arg(year);
}
