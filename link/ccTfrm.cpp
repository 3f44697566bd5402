#include "link/ccTfrm.h"

#include "link/ExchangeGuard.h"
#include "link/LinkListener.core.h"
#include "link/ccTalk.core.h"
#include "link/ccTalkHeaders.core.h"
#include "platform/ComPort.h"
#include "platform/Errors.core.h"
#include "platform/Globals.core.h"
#include "platform/Guarded.core.h"
#include "platform/Hex.core.h"
#include "platform/Wait.core.h"

TccTfrm* ccTfrm = nullptr;

namespace {

using namespace ccTalk;

// The exchange guard and the listener's busy indication for the lifetime of
// one exchange; both end on every way out, exceptions included.
class TBusyGuard {
public:
    TBusyGuard() {
        if (TLinkListener* l = LinkListener()) l->ExchangeBegins();
    }
    ~TBusyGuard() {
        if (TLinkListener* l = LinkListener()) l->ExchangeEnds();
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
    const TLinkListener* l = LinkListener();
    return l && l->TerminalLogs();
}

void Log(const char* prefix, const QByteArray& hex) {
    LinkListener()->LinkLogLine(QString::fromLatin1(prefix) + QString::fromLatin1(hex));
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

    // A body that cannot be framed (no header, more than 250 data bytes) is
    // not sent.
    const QByteArray frame = BuildFrame(Dest, body);
    if (frame.isNull()) return ReplyMissing;
    const int n = int(body.size()) - 1;

    if (Logging()) Log("-> ", LogFrameText(frame));

    TExchangeWaits waits(m_exchangeWaits);
    RxBuffer.clear();
    if (ComPort1->Connected()) ComPort1->WriteStr(frame);
    TPollGrid grid(TPollGrid::Clock::now(), Polls);

    TPollVerdict verdict;
    do {
        WaitProcessingEventsUntil(grid.Next());
        if (PollObserver) PollObserver(grid.Count());
        verdict = FramedPoll(RxBuffer, n, grid);
    } while (verdict == TPollVerdict::Wait);

    if (verdict != TPollVerdict::Complete) return ReplyMissing;

    // The buffer keeps the reply frame alone, whatever its checksum.
    RxBuffer = WithoutEcho(RxBuffer, EchoLength(n));
    if (!ChecksumOk(RxBuffer)) return ReplyBadChecksum;

    const QByteArray hex = UpperHex(RxBuffer);
    Reply = RawReply ? RxBuffer : hex;
    if (Logging()) Log("<- ", hex);
    return ReplyGood;
}

quint8 TccTfrm::RawExchange(const QByteArray& Tx, quint8 ReplyLen, int Polls, QByteArray& Reply) {
    TBusyGuard busy;
    Reply.clear();
    quint8 result = 255;
    TExchangeWaits waits(m_exchangeWaits);
    RxBuffer.clear();

    if (Logging()) Log("-> ", UpperHex(Tx));

    ComPort1->WriteStr(Tx); // a closed port raises its write error
    TPollGrid grid(TPollGrid::Clock::now(), Polls);

    const qsizetype expected = Tx.size() + ReplyLen;
    TPollVerdict verdict;
    do {
        WaitProcessingEventsUntil(grid.Next());
        if (PollObserver) PollObserver(grid.Count());
        verdict = RawPoll(RxBuffer.size(), expected, grid);
    } while (verdict == TPollVerdict::Wait);

    if (verdict == TPollVerdict::Complete) {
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
    const qsizetype bad = HexPairsToBytes(Hex, Bytes);
    if (bad >= 0) throw EConvertError(QStringLiteral("$") + QString::fromLatin1(Hex.mid(bad, 2)));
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

void TccTfrm::DecodeDateCode(quint16 Code, QString& Text) {
    QByteArray reply;
    Transaction(DeviceAddress, QByteArray(1, HdrBaseYear), true, true, 5, reply);
    Text = DateCodeText(Code, BaseYearOf(ReplyData(reply)));
}
