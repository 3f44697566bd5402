#include "link/ccTfrm.h"

#include "platform/ComPort.h"

TccTfrm* ccTfrm = nullptr;

TccTfrm::TccTfrm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TccTfrm"));
    ComPort1 = new TComPort(this);
}

TccTfrm::~TccTfrm() = default;

quint8 TccTfrm::Transaction(quint8, const QByteArray&, bool, bool, int, QByteArray&) { return 2; }
quint8 TccTfrm::RawExchange(const QByteArray&, quint8, int, QByteArray& Reply) {
    Reply = "6";
    return 255;
}
void TccTfrm::ComPort1RxChar(int) {}
void TccTfrm::Delay(unsigned) {}
void TccTfrm::HexToBytes(const QByteArray&, QByteArray&) {}
void TccTfrm::BytesToHex(const QByteArray&, QByteArray&) {}
void TccTfrm::SetBaudRate(int) {}
void TccTfrm::DecodeDateCode(quint16, QString&) {}
