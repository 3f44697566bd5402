// Selector memory under the access masks, the PIN and the factory password.
#include <initializer_list>

#include "editor/ChannelRecord.core.h"
#include "editor/MainFrm.h"
#include "link/LinkTexts.core.h"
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

QByteArray ReadRequest(quint16 addr, quint8 len) {
    return Bytes({HdrFactory, SubRead, char(addr >> 8), char(addr & 0xFF), char(len)});
}

QByteArray WriteRequest(quint16 addr, const QByteArray& data) {
    return Bytes({HdrFactory, SubWrite, char(addr >> 8), char(addr & 0xFF)}) + data;
}

// A password or PIN check that failed: "Communication error" when no complete
// reply came, "Wrong Password" for any other answer.
void ShowRefusal(quint8 result) {
    ErrorBox(LoadText(result == 2 ? LinkText::CommunicationError : LinkText::WrongPassword));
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
    if (!(UnlockFlags & FactoryUnlocked)) {
        const QByteArray password = AskPassword(LinkText::FactoryPasswordCaption);
        if (password.isNull()) return false;
        FactoryPassword = password;
    }
    QByteArray reply;
    quint8 r = ccTfrm->Transaction(DeviceAddress, Bytes({HdrFactory, SubChallenge}), true, true, 10,
                                   reply);
    if (r != 0 || ReplyData(reply).size() < 6 || FactoryPassword.size() < 6) {
        ErrorBox(LoadText(LinkText::CommunicationError) + QString::number(r == 0 ? 1 : r));
        UnlockFlags &= quint8(~FactoryUnlocked);
        return false;
    }
    const QByteArray challenge = ReplyData(reply).left(6);
    QByteArray response;
    for (int i = 0; i < 6; ++i) {
        const quint8 c = SwapNibbles(quint8(challenge[i]));
        const quint8 p = quint8(FactoryPassword[i]);
        response.append(char(quint8(~(c ^ p))));
    }
    r = ccTfrm->Transaction(DeviceAddress, Bytes({HdrFactory, SubResponse}) + response, true, true,
                            10, reply);
    if (IsAck(r, reply)) {
        UnlockFlags |= FactoryUnlocked;
        return true;
    }
    // The password stopped working: the next factory access asks for it again.
    UnlockFlags &= quint8(~FactoryUnlocked);
    ShowRefusal(r);
    return false;
}

bool TMainFrm::RequestAccess(bool Write, quint8 Area) {
    const quint8 factoryMask = AccessMasks[Write ? 1 : 0];
    const quint8 pinMask = AccessMasks[Write ? 3 : 2];

    // Factory part: an area with every bit clear in the factory mask (area 0 always).
    if ((Area & factoryMask) == 0) {
        if (!FactoryModeOn) {
            ErrorBox(LoadText(LinkText::NotAllowed));
            return false;
        }
        return FactoryUnlock();
    }

    // PIN part.
    if ((Area & pinMask) != 0 || SkipPinCheck != 0) return true;
    if (!(UnlockFlags & PinAccepted)) {
        EnteredPin.clear();
        const QByteArray pin = AskPassword(LinkText::PinCaption);
        if (pin.isNull()) return false;
        EnteredPin = QString::fromLatin1(pin);
    }
    QByteArray reply;
    const quint8 r = ccTfrm->Transaction(DeviceAddress, HdrEnterPin + EnteredPin.toLatin1(), true,
                                         true, 6, reply);
    if (IsAck(r, reply)) {
        UnlockFlags |= PinAccepted;
        return true;
    }
    ShowRefusal(r);
    UnlockFlags &= quint8(~PinAccepted);
    return false;
}

TMemoryResult TMainFrm::ReadNVBlock(quint16 Addr, quint8 Len, quint8 Area, QByteArray& Data) {
    if (!RequestAccess(false, Area)) return MemoryRefused;
    QByteArray reply;
    const quint8 r =
        ccTfrm->Transaction(DeviceAddress, ReadRequest(Addr, Len), true, true, 50, reply);
    if (!IsAck(r, reply)) return MemoryFailed;
    // A reply with fewer data bytes than asked for is a failed read.
    const QByteArray data = ReplyData(reply);
    if (data.size() < Len) return MemoryFailed;
    Data = data.left(Len);
    return MemoryDone;
}

TMemoryResult TMainFrm::WriteNVBlock(quint16 Addr, const QByteArray& Data, quint8 Area) {
    if (!RequestAccess(true, Area)) return MemoryRefused;
    // A block that does not fit into one frame is never sent.
    if (Data.size() > MaxWriteBlock) return MemoryFailed;
    QByteArray reply;
    const quint8 r =
        ccTfrm->Transaction(DeviceAddress, WriteRequest(Addr, Data), true, true, 10, reply);
    return IsAck(r, reply) ? MemoryDone : MemoryFailed;
}

TMemoryResult TMainFrm::ReadChannel(int N) {
    if (N < 1 || N > 16) return MemoryFailed;
    const quint16 addr = ChannelAddress(N);
    if (!RequestAccess(false, AreaChannels)) return MemoryRefused;
    QByteArray reply;
    const quint8 r = ccTfrm->Transaction(DeviceAddress, ReadRequest(addr, ChannelRecordSize), true,
                                         true, 10, reply);
    // The reply's header is not tested: a complete 21-byte frame is a record.
    if (r != 0 || reply.size() != ChannelRecordSize + 5) return MemoryFailed;
    StringToChannel(quint8(N), ReplyData(reply));
    return MemoryDone;
}

TMemoryResult TMainFrm::WriteChannel(int N) {
    if (N < 1 || N > 16) return MemoryFailed;
    const QByteArray record = ChannelToString(quint8(N));
    if (record.size() != ChannelRecordSize) return MemoryFailed;
    const quint16 addr = ChannelAddress(N);
    if (!RequestAccess(true, AreaChannels)) return MemoryRefused;
    QByteArray reply;
    const quint8 r =
        ccTfrm->Transaction(DeviceAddress, WriteRequest(addr, record), true, true, 10, reply);
    return IsAck(r, reply) ? MemoryDone : MemoryFailed;
}

bool TMainFrm::StoreAndReset() {
    QByteArray reply;
    quint8 r =
        ccTfrm->Transaction(DeviceAddress, Bytes({HdrFactory, SubWrite}), true, true, 8, reply);
    if (!IsAck(r, reply)) return false;
    r = ccTfrm->Transaction(DeviceAddress, QByteArray(1, HdrReset), true, true, 20, reply);
    return IsAck(r, reply);
}
