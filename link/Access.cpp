// Selector memory under the access masks, the PIN and the factory password.
#include <initializer_list>

#include "editor/MainFrm.h"
#include "link/NVMemory.core.h"
#include "link/PasswordDlg.h"
#include "link/ccTalkHeaders.core.h"
#include "link/ccTfrm.h"
#include "platform/Messages.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

using namespace ccTalk;
// Data bytes of a write request besides the block itself: sub-command and address.
constexpr int MaxWriteBlock = 250 - 3;

void ErrorBox(const QString& text) {
    MessageDlg(text, TMsgDlgType::Error, TMsgButtons::OK);
}

bool IsAck(quint8 result, const QByteArray& reply) {
    return result == 0 && reply.size() >= 5 && reply[3] == 0;
}

QByteArray ReadRequest(quint16 addr, quint8 len) {
    return Bytes({HdrFactory, SubRead, char(addr >> 8), char(addr & 0xFF), char(len)});
}

QByteArray WriteRequest(quint16 addr, const QByteArray& data) {
    return Bytes({HdrFactory, SubWrite, char(addr >> 8), char(addr & 0xFF)}) + data;
}

TPasswordDlg* Dialog() {
    if (!PasswordDlg) PasswordDlg = new TPasswordDlg;
    return PasswordDlg;
}

// Shows the password dialog with the given caption; the typed hex digits as
// bytes, or a null array for Cancel.
QByteArray AskPassword(int captionText) {
    TPasswordDlg* dlg = Dialog();
    dlg->setWindowTitle(LoadText(captionText));
    if (dlg->exec() != QDialog::Accepted) return QByteArray();
    return QByteArray::fromHex(dlg->Text().toLatin1());
}

} // namespace

quint8 TMainFrm::SwapNibbles(quint8 B) {
    return quint8((B << 4) | (B >> 4));
}

bool TMainFrm::FactoryUnlock() {
    if (!(UnlockFlags & 1)) {
        const QByteArray password = AskPassword(115);
        if (password.isNull()) return false;
        FactoryPassword = password;
    }
    QByteArray reply;
    quint8 r = ccTfrm->Transaction(DeviceAddress, Bytes({HdrFactory, SubChallenge}), true, true, 10,
                                   reply);
    if (r != 0 || reply.size() < 5 + 6 || FactoryPassword.size() < 6) {
        ErrorBox(LoadText(78) + QString::number(r == 0 ? 1 : r));
        UnlockFlags &= quint8(~1);
        return false;
    }
    const QByteArray challenge = reply.mid(4, 6);
    QByteArray response;
    for (int i = 0; i < 6; ++i) {
        const quint8 c = SwapNibbles(quint8(challenge[i]));
        const quint8 p = quint8(FactoryPassword[i]);
        response.append(char(quint8(~(c ^ p))));
    }
    r = ccTfrm->Transaction(DeviceAddress, Bytes({HdrFactory, SubResponse}) + response, true, true,
                            10, reply);
    if (IsAck(r, reply)) {
        UnlockFlags |= 1;
        return true;
    }
    ErrorBox(r == 2 ? LoadText(78) : LoadText(321));
    return false;
}

bool TMainFrm::RequestAccess(bool Write, quint8 Area) {
    const quint8 factoryMask = AccessMasks[Write ? 1 : 0];
    const quint8 pinMask = AccessMasks[Write ? 3 : 2];

    // Factory part: an area with every bit clear in the factory mask (area 0 always).
    if ((Area & factoryMask) == 0) {
        if (!FactoryModeOn) {
            ErrorBox(LoadText(296));
            return false;
        }
        return FactoryUnlock();
    }

    // PIN part.
    if ((Area & pinMask) != 0 || SkipPinCheck != 0) return true;
    if (!(UnlockFlags & 2)) {
        EnteredPin.clear();
        const QByteArray pin = AskPassword(116);
        if (pin.isNull()) return false;
        EnteredPin = QString::fromLatin1(pin);
    }
    QByteArray reply;
    const quint8 r = ccTfrm->Transaction(DeviceAddress, HdrEnterPin + EnteredPin.toLatin1(), true,
                                         true, 6, reply);
    if (IsAck(r, reply)) {
        UnlockFlags |= 2;
        return true;
    }
    ErrorBox(r == 2 ? LoadText(78) : LoadText(321));
    UnlockFlags &= quint8(~2);
    return false;
}

quint8 TMainFrm::ReadNVBlock(quint16 Addr, quint8 Len, quint8 Area, QByteArray& Data) {
    if (!RequestAccess(false, Area)) return 2;
    QByteArray reply;
    const quint8 r =
        ccTfrm->Transaction(DeviceAddress, ReadRequest(Addr, Len), true, true, 50, reply);
    if (!IsAck(r, reply)) return 1;
    // A reply with fewer data bytes than asked for is a failed read.
    const QByteArray data = reply.mid(4, reply.size() - 5);
    if (data.size() < Len) return 1;
    Data = data.left(Len);
    return 0;
}

quint8 TMainFrm::WriteNVBlock(quint16 Addr, const QByteArray& Data, quint8 Area) {
    if (!RequestAccess(true, Area)) return 2;
    // A block that does not fit into one frame is never sent.
    if (Data.size() > MaxWriteBlock) return 1;
    QByteArray reply;
    const quint8 r =
        ccTfrm->Transaction(DeviceAddress, WriteRequest(Addr, Data), true, true, 10, reply);
    return IsAck(r, reply) ? 0 : 1;
}

quint8 TMainFrm::ReadChannel(int N) {
    if (N < 1 || N > 16) return 1;
    const quint16 addr = ChannelAddress(N);
    if (!RequestAccess(false, AreaChannels)) return 2;
    QByteArray reply;
    const quint8 r =
        ccTfrm->Transaction(DeviceAddress, ReadRequest(addr, 0x10), true, true, 10, reply);
    if (r != 0 || reply.size() != 21) return 1;
    StringToChannel(quint8(N), reply.mid(4, 16));
    return 0;
}

quint8 TMainFrm::WriteChannel(int N) {
    if (N < 1 || N > 16) return 1;
    const QByteArray record = ChannelToString(quint8(N));
    if (record.size() != 16) return 1;
    const quint16 addr = ChannelAddress(N);
    if (!RequestAccess(true, AreaChannels)) return 2;
    QByteArray reply;
    const quint8 r =
        ccTfrm->Transaction(DeviceAddress, WriteRequest(addr, record), true, true, 10, reply);
    return IsAck(r, reply) ? 0 : 1;
}

bool TMainFrm::StoreAndReset() {
    QByteArray reply;
    quint8 r =
        ccTfrm->Transaction(DeviceAddress, Bytes({HdrFactory, SubWrite}), true, true, 8, reply);
    if (!IsAck(r, reply)) return false;
    r = ccTfrm->Transaction(DeviceAddress, QByteArray(1, HdrReset), true, true, 20, reply);
    return IsAck(r, reply);
}
