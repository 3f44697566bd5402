#pragma once
// The rules of access to selector memory, without a window: which mask
// allows which area, when the PIN is asked and sent, the factory unlock, the
// memory requests and the test of their replies. TMainFrm::RequestAccess and
// the memory routines run them with the link and the password dialog.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <optional>

using TAccessMasks = std::array<quint8, 4>; // factory read, factory write, PIN read, PIN write

// An access to Area is protected when every bit of Area is clear in the mask
// of its direction; area 0 is therefore always protected.
bool FactoryProtected(bool write, quint8 area, const TAccessMasks& masks);
bool PinProtected(bool write, quint8 area, const TAccessMasks& masks);

// Exchanges the two 4-bit halves of B.
quint8 SwapNibbles(quint8 b);
// The 6 response bytes of the factory unlock for a challenge and the
// password (6 bytes each).
QByteArray FactoryResponse(const QByteArray& challenge, const QByteArray& password);

// Requests of the memory routines (header 255 with sub-command 2 or 3).
constexpr int MaxWriteBlock = 250 - 3; // data bytes besides sub-command and address
QByteArray ReadBlockRequest(quint16 addr, quint8 len);
QByteArray WriteBlockRequest(quint16 addr, const QByteArray& data);
// The first Len data bytes of an acknowledged read; none for a failed read
// or one with fewer data bytes than asked for.
std::optional<QByteArray> BlockOfReply(quint8 result, const QByteArray& reply, quint8 len);
// A channel read: a complete reply of exactly 21 bytes (header not tested).
bool ChannelReplyOk(quint8 result, const QByteArray& reply);

// The state of access in one run, as the main window keeps it.
struct TAccessState {
    TAccessMasks Masks;
    quint8& UnlockFlags;
    QString& EnteredPin;         // the 4 PIN bytes last typed
    QByteArray& FactoryPassword; // the 6 password bytes last typed
    bool SkipPinCheck = false;   // only the factory part runs
    bool FactoryMode = false;    // factory-protected access is possible at all
};

// What the access check needs of the program.
struct TAccessLine {
    // One raw request to the selector (result 0, 1 or 2; the reply frame).
    std::function<quint8(const QByteArray& cmd, int polls, QByteArray& reply)> Send;
    // The password dialog with the caption of the given text: the typed hex
    // digits as bytes, or a null array for Cancel.
    std::function<QByteArray(int captionText)> AskPassword;
    // An error box with the text.
    std::function<void(const QString& text)> Refuse;
};

// The access check: true when access to Area for reading or writing is
// granted; on false the user has been told or cancelled the dialog.
bool CheckAccess(bool write, quint8 area, TAccessState& state, const TAccessLine& line);
// Settles, ahead of a series of accesses in one direction to the areas, what
// the check would refuse or ask on the way: a refusal that the masks decide
// ("This operation is not allowed!") is told now, and the dialogs the check
// would show (the factory password, the PIN) are shown now; what is typed is
// sent where the check sends it, at the access that needs it. True when the
// series may begin; on false the user has been told or cancelled a dialog,
// nothing was sent, and nothing typed is kept.
bool SettleAccess(bool write, const QList<quint8>& areas, TAccessState& state,
                  const TAccessLine& line);
// Forgets a password or PIN that SettleAccess took and no access sent.
void ForgetTypedAccess(TAccessState& state);
// The factory part of the check in factory mode: the password is asked while
// no unlock succeeded in this run; a challenge and a response are exchanged on
// every protected access.
bool FactoryUnlock(TAccessState& state, const TAccessLine& line);
