#pragma once
// Hidden serial window: owner of the serial port and the receive buffer. It
// joins the protocol (link/ccTalk.core.h) to the port and the waits, and
// tells the link's listener (link/LinkListener.core.h) about each exchange.
#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>

class TComPort;

class TccTfrm : public QWidget {
    Q_OBJECT
public:
    explicit TccTfrm(QWidget* parent = nullptr);
    ~TccTfrm() override;

    TComPort* ComPort1 = nullptr;
    QByteArray RxBuffer;
    // Called with the poll's number (from 1) after each poll's wait of an
    // exchange, before the reply is tested; lets a test place bytes at an
    // exact poll. Empty in the program.
    std::function<void(int Poll)> PollObserver;

    // Results: 0 complete reply with good checksum, 1 checksum error, 2 no
    // complete reply within Polls polls of 10 ms. Reply is set only on 0.
    quint8 Transaction(quint8 Dest, const QByteArray& Cmd, bool RawCmd, bool RawReply, int Polls,
                       QByteArray& Reply);
    // Results: 0 Reply holds ReplyLen bytes behind the echo; 255 time-out, Reply "6".
    quint8 RawExchange(const QByteArray& Tx, quint8 ReplyLen, int Polls, QByteArray& Reply);
    void ComPort1RxChar(int Count);
    void Delay(unsigned Ms);
    void HexToBytes(const QByteArray& Hex, QByteArray& Bytes);
    void BytesToHex(const QByteArray& Bytes, QByteArray& Hex);
    void SetBaudRate(int Baud);
    void DecodeDateCode(quint16 Code, QString& Text);

private:
    // True while an exchange waits for its reply: only then do received
    // bytes go into RxBuffer.
    bool m_exchangeWaits = false;
};

extern TccTfrm* ccTfrm;
