// Selector memory under the access masks, the PIN and the factory password:
// the rules are in Access.core; here they meet the link and the dialog.
#include "editor/ChannelRecord.core.h"
#include "editor/MainFrm.h"
#include "link/Access.core.h"
#include "link/PasswordDlg.h"
#include "link/ccTalkHeaders.core.h"
#include "link/ccTfrm.h"
#include "platform/Hex.core.h"
#include "platform/Messages.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

using namespace ccTalk;

// Creates the shared password dialog on first use and reuses it afterwards, keeping it in the
// global PasswordDlg.
TPasswordDlg* Dialog() {
    if (!PasswordDlg) PasswordDlg = new TPasswordDlg;
    return PasswordDlg;
}

// Requests to DeviceAddress through the link, the password dialog, and the
// error boxes.
TAccessLine ProgramLine() {
    // Each access call builds a fresh line; the callbacks keep no state of their own and go
    // through ccTfrm and the global DeviceAddress.
    TAccessLine line;
    line.Send = [](const QByteArray& cmd, int polls, QByteArray& reply) {
        return ccTfrm->Transaction(DeviceAddress, cmd, true, true, polls, reply);
    };
    line.AskPassword = [](int captionText) {
        TPasswordDlg* dlg = Dialog();
        dlg->setWindowTitle(LoadText(captionText));
        if (dlg->exec() != QDialog::Accepted) return QByteArray();
        // The dialog has checked the digits.
        QByteArray bytes("");
        HexPairsToBytes(dlg->Text().toLatin1(), bytes);
        return bytes;
    };
    line.Refuse = [](const QString& text) {
        MessageDlg(text, TMsgDlgType::Error, TMsgButtons::OK);
    };
    return line;
}

} // namespace

quint8 TMainFrm::SwapNibbles(quint8 B) {
    return ::SwapNibbles(B);
}

TAccessState TMainFrm::AccessState() {
    // UnlockFlags, EnteredPin and FactoryPassword are bound by reference, so what the core
    // functions change persists in the main window; the masks and the two mode flags are copies
    // taken per call.
    return TAccessState{AccessMasks,     UnlockFlags,       EnteredPin,
                        FactoryPassword, SkipPinCheck != 0, FactoryModeOn};
}

bool TMainFrm::FactoryUnlock() {
    TAccessState state = AccessState();
    return ::FactoryUnlock(state, ProgramLine());
}

bool TMainFrm::RequestAccess(bool Write, quint8 Area) {
    TAccessState state = AccessState();
    return CheckAccess(Write, Area, state, ProgramLine());
}

bool TMainFrm::SettleAccess(bool Write, const QList<quint8>& Areas) {
    TAccessState state = AccessState();
    return ::SettleAccess(Write, Areas, state, ProgramLine());
}

void TMainFrm::EndSettledAccess() {
    TAccessState state = AccessState();
    ForgetTypedAccess(state);
}

TMemoryResult TMainFrm::ReadNVBlock(quint16 Addr, quint8 Len, quint8 Area, QByteArray& Data) {
    // MemoryRefused means the access check said no or a dialog was cancelled, and no request was
    // sent; MemoryFailed means the request itself did not succeed.
    if (!RequestAccess(false, Area)) return MemoryRefused;
    QByteArray reply;
    const quint8 r =
        ccTfrm->Transaction(DeviceAddress, ReadBlockRequest(Addr, Len), true, true, 50, reply);
    const std::optional<QByteArray> block = BlockOfReply(r, reply, Len);
    if (!block) return MemoryFailed;
    // Data is assigned only on success and otherwise keeps its contents.
    Data = *block;
    return MemoryDone;
}

TMemoryResult TMainFrm::WriteNVBlock(quint16 Addr, const QByteArray& Data, quint8 Area) {
    // The size test follows the access check, so an oversized block can still show the password or
    // PIN dialog before failing.
    if (!RequestAccess(true, Area)) return MemoryRefused;
    // A block that does not fit into one frame is never sent.
    if (Data.size() > MaxWriteBlock) return MemoryFailed;
    QByteArray reply;
    const quint8 r =
        ccTfrm->Transaction(DeviceAddress, WriteBlockRequest(Addr, Data), true, true, 10, reply);
    return IsAck(r, reply) ? MemoryDone : MemoryFailed;
}

TMemoryResult TMainFrm::ReadChannel(int N) {
    // The channel number is checked before access is requested, so an invalid number never opens a
    // dialog.
    if (N < 1 || N > 16) return MemoryFailed;
    const quint16 addr = ChannelAddress(N);
    if (!RequestAccess(false, AreaChannels)) return MemoryRefused;
    QByteArray reply;
    const quint8 r = ccTfrm->Transaction(DeviceAddress, ReadBlockRequest(addr, ChannelRecordSize),
                                         true, true, 10, reply);
    if (!ChannelReplyOk(r, reply)) return MemoryFailed;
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
        ccTfrm->Transaction(DeviceAddress, WriteBlockRequest(addr, record), true, true, 10, reply);
    return IsAck(r, reply) ? MemoryDone : MemoryFailed;
}

bool TMainFrm::StoreAndReset() {
    QByteArray reply;
    // No access check is made here; the store request is the factory sub-write without address or
    // data, and the reset is sent only after it is acknowledged.
    quint8 r =
        ccTfrm->Transaction(DeviceAddress, Bytes({HdrFactory, SubWrite}), true, true, 8, reply);
    if (!IsAck(r, reply)) return false;
    r = ccTfrm->Transaction(DeviceAddress, QByteArray(1, HdrReset), true, true, 20, reply);
    return IsAck(r, reply);
}
