/*
 * Dialog that changes the selector's ccTalk address: on activation it shows the current
 * DeviceAddress and preloads the spin edit with it, and OK sends an address-change request to the
 * old address. Only an acknowledged reply moves DeviceAddress to the new value, so later requests
 * go to the address the selector now answers on.
 */
#include "link/AddrFrm.h"

#include <QLabel>

#include "link/ccTalkHeaders.core.h"
#include "link/ccTfrm.h"
#include "platform/Globals.core.h"
#include "platform/Guarded.core.h"
#include "platform/Messages.h"
#include "platform/PlainText.h"
#include "platform/SpinEdit.h"
#include "widgets/ResourceLocalizer.core.h"

// Stays null until set elsewhere; the main window's button opens the dialog only when it is set.
TAddrFrm* AddrFrm = nullptr;

namespace {

constexpr int ReplyPolls = 5;

} // namespace

TAddrFrm::TAddrFrm(QWidget* parent)
    : TOkCancelDialog(parent, QStringLiteral("TAddrFrm"), QStringLiteral("Address"), 224, 128) {

    Label1 = NewPlainLabel(this, QStringLiteral("Current address"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 18, 110, 16);

    Label3 = NewPlainLabel(this, QStringLiteral("0"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(136, 18, 72, 16);

    Label2 = NewPlainLabel(this, QStringLiteral("New address"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 52, 110, 16);

    SpinEdit1 = new TSpinEdit(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->SetMinValue(2);
    SpinEdit1->SetMaxValue(254);
    SpinEdit1->SetValue(2);
    SpinEdit1->setGeometry(136, 48, 72, 24);

    AddOkCancel(24, 120, 90);
}

void TAddrFrm::init_language() {
    setWindowTitle(LoadText(44));
    Label1->setText(LoadText(46));
    Label2->setText(LoadText(47));
}

void TAddrFrm::FormActivate() {
    Label3->setText(QString::number(DeviceAddress));
    SpinEdit1->SetValue(DeviceAddress);
    SpinEdit1->setFocus();
}

void TAddrFrm::Button1Click() {
    // OK and Return may come while the edit still holds what was typed: the
    // address sent is the one the edit shows (2..254; a text that is no
    // number, such as an empty one, reads as 2).
    SpinEdit1->Correct();
    // The edit's range of 2 to 254 keeps the value within a byte; 17 is sent as the byte 0x11.
    const auto newAddress = static_cast<quint8>(SpinEdit1->Value());
    const QByteArray cmd = ccTalk::Bytes({ccTalk::HdrAddressChange, char(newAddress)});
    QByteArray reply;
    // Without a link no request is sent, and the result stays 2 with an empty reply.
    quint8 result = 2;
    if (ccTfrm) result = ccTfrm->Transaction(DeviceAddress, cmd, true, true, ReplyPolls, reply);
    if (ccTalk::IsAck(result, reply)) {
        MessageDlg(LoadText(52), TMsgDlgType::Information, TMsgButtons::OK);
        DeviceAddress = newAddress;
    } else {
        MessageDlg(LoadText(55), TMsgDlgType::Error, TMsgButtons::OK);
    }
    accept();
}
