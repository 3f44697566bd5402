/*
 * Decides and performs selector memory access without a window: the masks make an area
 * factory-protected, PIN-protected or free, and CheckAccess runs the matching unlock through the
 * TAccessLine callbacks. TAccessState refers to the caller's flags, PIN and password, so what one
 * call learns is seen by the next. SettleAccess only asks ahead and sets a Typed flag; the next
 * check sends what was typed and clears that flag.
 */
#include "link/Access.core.h"

#include <initializer_list>

#include "link/LinkTexts.core.h"
#include "link/NVMemory.core.h"
#include "link/ccTalkHeaders.core.h"
#include "widgets/ResourceLocalizer.core.h"

using namespace ccTalk;

namespace {

constexpr int ResponsePolls = 10;
constexpr int PinPolls = 6;

// A password or PIN check that failed: "Communication error" when no complete
// reply came, "Wrong Password" for any other answer.
QString RefusalText(quint8 result) {
    return LoadText(result == 2 ? LinkText::CommunicationError : LinkText::WrongPassword);
}

} // namespace

// Index 0 holds the read mask and 1 the write mask: with a write mask of 0x05, area 0x04 shares a
// bit and is free, while area 0x02 shares none and is protected.
bool FactoryProtected(bool write, quint8 area, const TAccessMasks& masks) {
    return (area & masks[write ? 1 : 0]) == 0;
}

bool PinProtected(bool write, quint8 area, const TAccessMasks& masks) {
    return (area & masks[write ? 3 : 2]) == 0;
}

quint8 SwapNibbles(quint8 b) {
    return quint8((b << 4) | (b >> 4));
}

// Reads six bytes of each argument, so callers test both sizes first; each output byte is the
// complement of the swapped challenge byte XOR the password byte, e.g. challenge 0x12 and password
// 0x0F give ~(0x21 ^ 0x0F) = ~0x2E = 0xD1.
QByteArray FactoryResponse(const QByteArray& challenge, const QByteArray& password) {
    QByteArray response;
    for (int i = 0; i < 6; ++i) {
        const quint8 c = SwapNibbles(quint8(challenge[i]));
        const quint8 p = quint8(password[i]);
        response.append(char(quint8(~(c ^ p))));
    }
    return response;
}

QByteArray ReadBlockRequest(quint16 addr, quint8 len) {
    // The address goes high byte first: 0x1234 is sent as 0x12, 0x34, followed by the length.
    return Bytes({HdrFactory, SubRead, char(addr >> 8), char(addr & 0xFF), char(len)});
}

QByteArray WriteBlockRequest(quint16 addr, const QByteArray& data) {
    return Bytes({HdrFactory, SubWrite, char(addr >> 8), char(addr & 0xFF)}) + data;
}

std::optional<QByteArray> BlockOfReply(quint8 result, const QByteArray& reply, quint8 len) {
    if (!IsAck(result, reply)) return std::nullopt;
    const QByteArray data = ReplyData(reply);
    if (data.size() < len) return std::nullopt;
    return data.left(len);
}

bool ChannelReplyOk(quint8 result, const QByteArray& reply) {
    // The 16 bytes of a channel record between the header and the checksum.
    return result == 0 && reply.size() == 16 + 5;
}

namespace {

// The factory password, asked while no unlock succeeded in this run; false
// for Cancel.
bool TakeFactoryPassword(TAccessState& state, const TAccessLine& line) {
    const QByteArray password = line.AskPassword(LinkText::FactoryPasswordCaption);
    if (password.isNull()) return false;
    state.FactoryPassword = password;
    return true;
}

// The PIN, asked while none was accepted in this run; false for Cancel.
bool TakePin(TAccessState& state, const TAccessLine& line) {
    // Clearing first means that on Cancel no earlier PIN is left to be sent.
    state.EnteredPin.clear();
    const QByteArray pin = line.AskPassword(LinkText::PinCaption);
    if (pin.isNull()) return false;
    state.EnteredPin = QString::fromLatin1(pin);
    return true;
}

} // namespace

bool FactoryUnlock(TAccessState& state, const TAccessLine& line) {
    // A password is asked only when neither an earlier unlock succeeded nor SettleAccess already
    // took one; otherwise the stored FactoryPassword is reused.
    if (!(state.UnlockFlags & (FactoryUnlocked | FactoryPasswordTyped)) &&
        !TakeFactoryPassword(state, line))
        return false;
    state.UnlockFlags &= quint8(~FactoryPasswordTyped); // sent now
    QByteArray reply;
    quint8 r = line.Send(Bytes({HdrFactory, SubChallenge}), ResponsePolls, reply);
    // FactoryResponse indexes six bytes of both challenge and password, hence the size tests; a
    // complete but short reply has result 0 and is reported with the number 1 after the text.
    if (r != 0 || ReplyData(reply).size() < 6 || state.FactoryPassword.size() < 6) {
        line.Refuse(LoadText(LinkText::CommunicationError) + QString::number(r == 0 ? 1 : r));
        state.UnlockFlags &= quint8(~FactoryUnlocked);
        return false;
    }
    const QByteArray response = FactoryResponse(ReplyData(reply).left(6), state.FactoryPassword);
    r = line.Send(Bytes({HdrFactory, SubResponse}) + response, ResponsePolls, reply);
    if (IsAck(r, reply)) {
        state.UnlockFlags |= FactoryUnlocked;
        return true;
    }
    // The password stopped working: the next factory access asks for it again.
    state.UnlockFlags &= quint8(~FactoryUnlocked);
    line.Refuse(RefusalText(r));
    return false;
}

bool CheckAccess(bool write, quint8 area, TAccessState& state, const TAccessLine& line) {
    // Factory part.
    if (FactoryProtected(write, area, state.Masks)) {
        // Without factory mode the area is refused before any dialog or request; with it, the PIN
        // part is never reached for this area.
        if (!state.FactoryMode) {
            line.Refuse(LoadText(LinkText::NotAllowed));
            return false;
        }
        return FactoryUnlock(state, line);
    }

    // PIN part.
    if (!PinProtected(write, area, state.Masks) || state.SkipPinCheck) return true;
    // With SkipPinCheck PIN-protected areas pass unchecked; otherwise the PIN is asked only when
    // none is accepted or pending, yet it is sent on every access.
    if (!(state.UnlockFlags & (PinAccepted | PinTyped)) && !TakePin(state, line)) return false;
    state.UnlockFlags &= quint8(~PinTyped); // sent now
    QByteArray reply;
    const quint8 r = line.Send(HdrEnterPin + state.EnteredPin.toLatin1(), PinPolls, reply);
    if (IsAck(r, reply)) {
        state.UnlockFlags |= PinAccepted;
        return true;
    }
    line.Refuse(RefusalText(r));
    state.UnlockFlags &= quint8(~PinAccepted);
    return false;
}

bool SettleAccess(bool write, const QList<quint8>& areas, TAccessState& state,
                  const TAccessLine& line) {
    bool factory = false, pin = false;
    for (const quint8 area : areas) {
        if (FactoryProtected(write, area, state.Masks)) {
            if (!state.FactoryMode) {
                line.Refuse(LoadText(LinkText::NotAllowed));
                return false;
            }
            factory = true;
        } else if (PinProtected(write, area, state.Masks) && !state.SkipPinCheck) {
            pin = true;
        }
    }
    if (factory && !(state.UnlockFlags & (FactoryUnlocked | FactoryPasswordTyped))) {
        if (!TakeFactoryPassword(state, line)) return false;
        state.UnlockFlags |= FactoryPasswordTyped;
    }
    if (pin && !(state.UnlockFlags & (PinAccepted | PinTyped))) {
        if (!TakePin(state, line)) {
            // Cancelling the PIN also drops the typed mark of a factory password taken just above,
            // so the next check asks for it again.
            ForgetTypedAccess(state);
            return false;
        }
        state.UnlockFlags |= PinTyped;
    }
    return true;
}

void ForgetTypedAccess(TAccessState& state) {
    state.UnlockFlags &= quint8(~(FactoryPasswordTyped | PinTyped));
}
