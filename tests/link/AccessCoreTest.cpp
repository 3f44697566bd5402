// The rules of memory access without a window: a scripted line stands for
// the link, the password dialog and the error boxes.
#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <deque>
#include <utility>

#include "link/Access.core.h"
#include "link/NVMemory.core.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

// Turns hex text into bytes, so frames can be written just as the log shows them.
QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

// Both frames sum to zero modulo 256, e.g. 0x01+0x00+0x02+0x00+0xFD = 0x100; they differ only in
// the fourth byte (0x00 against 0x05) and in the checksum that balances it.
const QByteArray Ack = Hex("01000200FD");
const QByteArray Nak = Hex("01000205F8");

// Records what the check sends, asks and shows; answers from scripts.
class ScriptedLine {
public:
    // Send takes one entry per call; an empty deque makes Send return 2 without touching the
    // reply, the same result that a scripted {2, {}} gives.
    std::deque<std::pair<quint8, QByteArray>> replies; // result and reply frame, in order
    std::deque<QByteArray> passwords;                  // typed bytes; null = Cancel
    // Every Send call appends its command and poll count before any reply is looked at, so failed
    // exchanges are recorded too.
    QList<QByteArray> sent;
    QList<int> sentPolls;
    // Captions passed to AskPassword, one per prompt: the tests expect 116 for the PIN and 115 for
    // the factory password.
    QList<int> asked;
    QStringList refused;

    // The lambdas capture this, so the returned line is usable only while this ScriptedLine lives;
    // the fixture owns it as a member and makes a fresh line for each check, so queues and records
    // carry over between checks.
    TAccessLine Line() {
        TAccessLine line;
        line.Send = [this](const QByteArray& cmd, int polls, QByteArray& reply) -> quint8 {
            sent << cmd;
            sentPolls << polls;
            if (replies.empty()) return 2;
            auto [result, frame] = replies.front();
            replies.pop_front();
            // The caller's reply is overwritten only on result 0; on a failure it keeps what it
            // held.
            if (result == 0) reply = frame;
            return result;
        };
        line.AskPassword = [this](int caption) {
            asked << caption;
            if (passwords.empty()) return QByteArray();
            QByteArray p = passwords.front();
            passwords.pop_front();
            return p;
        };
        line.Refuse = [this](const QString& text) { refused << text; };
        return line;
    }
};

class AccessCore : public ::testing::Test {
protected:
    void SetUp() override {
        // The refusal texts the tests compare are English ones; setting the base only when it is
        // zero leaves a language that was already set.
        if (LanguageBase == 0) LanguageBase = 1000; // English
    }
    // A new state is built on every call, yet the PIN tests see flags and pin changed by one check
    // in the next check and in their assertions, so the state refers to these members.
    bool Check(bool write, quint8 area) {
        TAccessState state{masks, flags, pin, password, skipPin, factoryMode};
        return CheckAccess(write, area, state, line.Line());
    }

    // With every bit set, no area is guarded, and FreeAreaIsGrantedWithoutAnExchange relies on
    // this default.
    TAccessMasks masks{0xFF, 0xFF, 0xFF, 0xFF};
    quint8 flags = 0;
    QString pin;
    QByteArray password;
    bool skipPin = false;
    bool factoryMode = false;
    ScriptedLine line;
};

} // namespace

TEST(AccessRules, MaskOfTheDirectionProtectsAnArea) {
    struct Case {
        TAccessMasks masks;
        bool write;
        quint8 area;
        bool factory;
        bool pin;
    };
    // Read row by row: a cleared bit in the first mask guards factory-area reads and in the second
    // mask writes, in the third PIN reads and in the fourth PIN writes; area 0 is guarded both
    // ways even under all-0xFF masks; a combined area is guarded under all-zero masks, but under
    // masks of 0x01 it is guarded neither way.
    const Case cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF}, false, AreaChannels, false, false},
        {{0xFF, 0xFF, 0xFF, 0xFF}, true, 0, true, true}, // area 0 always
        {{0xFB, 0xFF, 0xFF, 0xFF}, false, AreaFactory, true, false},
        {{0xFB, 0xFF, 0xFF, 0xFF}, true, AreaFactory, false, false},
        {{0xFF, 0xFF, 0xFF, 0xFE}, true, AreaChannels, false, true},
        {{0xFF, 0xFF, 0xFF, 0xFE}, false, AreaChannels, false, false},
        {{0xFF, 0xFF, 0xFE, 0xFF}, false, AreaChannels, false, true},
        {{0x00, 0x00, 0x00, 0x00}, false, AreaChannels | AreaIoLines, true, true},
        {{0x01, 0x01, 0x01, 0x01}, false, AreaChannels | AreaIoLines, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FactoryProtected(c.write, c.area, c.masks), c.factory) << int(c.area);
        EXPECT_EQ(PinProtected(c.write, c.area, c.masks), c.pin) << int(c.area);
    }
}

TEST(AccessRules, RequestsAndReplies) {
    EXPECT_EQ(ReadBlockRequest(0x0620, 16), Hex("FF02062010"));
    EXPECT_EQ(WriteBlockRequest(0x07A0, Hex("0102")), Hex("FF0307A00102"));
    // The reply 01 03 02 00 AA BB CC C9 carries three data bytes: asking for 2 yields the first
    // two, and asking for 4 yields nothing; a NAK or a non-zero link result also yields nothing.
    EXPECT_EQ(BlockOfReply(0, Hex("01030200AABBCC") + char(0xC9), 2), std::optional(Hex("AABB")));
    EXPECT_EQ(BlockOfReply(0, Hex("01030200AABBCCC9"), 4), std::nullopt); // too few bytes
    EXPECT_EQ(BlockOfReply(0, Nak, 0), std::nullopt);
    EXPECT_EQ(BlockOfReply(1, Ack, 0), std::nullopt);
    // Count 0x10 announces 16 data bytes, so the frame is 21 bytes with checksum E8
    // (0x01+0x10+0x02+0x05+0xE8 = 0x100); cutting it to 20 bytes or passing result 2 fails the
    // check.
    const QByteArray channel = Hex("01100205") + QByteArray(16, '\0') + Hex("E8");
    EXPECT_TRUE(ChannelReplyOk(0, channel)); // the header is not tested
    EXPECT_FALSE(ChannelReplyOk(0, channel.left(20)));
    EXPECT_FALSE(ChannelReplyOk(2, channel));
    EXPECT_EQ(SwapNibbles(0xA5), 0x5A);
    // This is the response the factory unlock test expects after FF01 when its challenge reply
    // carries 123456789ABC.
    EXPECT_EQ(FactoryResponse(Hex("123456789ABC"), Hex("000000000000")), Hex("DEBC9A785634"));
}

TEST_F(AccessCore, FreeAreaIsGrantedWithoutAnExchange) {
    // Under the default masks, neither a write nor a read needs an exchange or a prompt.
    EXPECT_TRUE(Check(true, AreaChannels));
    EXPECT_TRUE(Check(false, AreaStatCounters));
    EXPECT_TRUE(line.sent.isEmpty());
    EXPECT_TRUE(line.asked.isEmpty());
}

TEST_F(AccessCore, PinIsAskedOnceAndSentOnEveryAccess) {
    masks = {0xFF, 0xFF, 0xFF, 0xFE};
    line.passwords = {Hex("12345678")};
    line.replies = {{0, Ack}, {0, Ack}};
    // The first check prompts and sends DA plus the typed bytes with 6 polls; the second reuses
    // the entered PIN without a prompt but still sends it, which uses up the second ACK.
    EXPECT_TRUE(Check(true, AreaChannels));
    EXPECT_TRUE(Check(true, AreaChannels));
    EXPECT_EQ(line.asked, QList<int>{116});
    EXPECT_EQ(line.sent, QList<QByteArray>({Hex("DA12345678"), Hex("DA12345678")}));
    EXPECT_EQ(line.sentPolls, QList<int>({6, 6}));
    EXPECT_EQ(flags, PinAccepted);
    EXPECT_TRUE(line.refused.isEmpty());
}

TEST_F(AccessCore, RefusedPinIsAskedAgain) {
    masks = {0xFF, 0xFF, 0xFF, 0xFE};
    line.passwords = {Hex("12345678"), Hex("87654321")};
    // The NAK leaves flags at 0, so the next check prompts again; its send then gets result 2,
    // which is reported as a communication error.
    line.replies = {{0, Nak}, {2, {}}};
    EXPECT_FALSE(Check(true, AreaChannels));
    EXPECT_EQ(line.refused, QStringList{"Wrong Password"});
    EXPECT_EQ(flags, 0);
    EXPECT_FALSE(Check(true, AreaChannels));
    EXPECT_EQ(line.asked, QList<int>({116, 116}));
    EXPECT_EQ(line.refused, QStringList({"Wrong Password", "Communication error"}));
    EXPECT_EQ(line.sent.back(), Hex("DA87654321"));
}

TEST_F(AccessCore, CancelledPinIsRefusedWithoutAMessage) {
    masks = {0xFF, 0xFF, 0xFE, 0xFF};
    pin = QStringLiteral("old");
    // No password is scripted, so AskPassword returns a null array, which counts as Cancel: the
    // stored pin is cleared and nothing is sent or shown.
    EXPECT_FALSE(Check(false, AreaChannels));
    EXPECT_TRUE(pin.isEmpty());
    EXPECT_TRUE(line.sent.isEmpty());
    EXPECT_TRUE(line.refused.isEmpty());
}

TEST_F(AccessCore, FactoryAreaIsNotAllowedOutsideFactoryMode) {
    masks = {0xFB, 0xFB, 0x00, 0x00};
    // Outside factory mode, writes to the factory area (second mask 0xFB) and to area 0 are
    // refused with the same text, before any prompt or exchange.
    for (const quint8 area : {quint8(AreaFactory), quint8(0)}) {
        line.refused.clear();
        EXPECT_FALSE(Check(true, area));
        EXPECT_EQ(line.refused, QStringList{"This operation is not allowed!"});
    }
    EXPECT_TRUE(line.sent.isEmpty());
    EXPECT_TRUE(line.asked.isEmpty());
}

TEST_F(AccessCore, SkipPinCheckRunsOnlyTheFactoryPart) {
    masks = {0xFF, 0xFF, 0x00, 0x00};
    skipPin = true;
    // The PIN masks are zero here, yet the channels write passes with nothing sent; area 0 is
    // still refused by the factory rule.
    EXPECT_TRUE(Check(true, AreaChannels));
    EXPECT_FALSE(Check(true, 0));
    EXPECT_EQ(line.refused, QStringList{"This operation is not allowed!"});
    EXPECT_TRUE(line.sent.isEmpty());
}

TEST_F(AccessCore, FactoryUnlockAsksThePasswordOnceAndAnswersEveryChallenge) {
    factoryMode = true;
    masks = {0xFF, 0xFB, 0x00, 0x00};
    line.passwords = {Hex("000000000000")};
    const QByteArray challenge = Hex("01060200123456789ABC8D");
    // Each check sends the challenge request FF00 and then FF01 with the response, so it needs two
    // replies; all four sends use 10 polls, and the password from the single prompt also serves
    // the second challenge.
    line.replies = {{0, challenge}, {0, Ack}, {0, challenge}, {0, Ack}};
    EXPECT_TRUE(Check(true, AreaFactory));
    EXPECT_TRUE(Check(true, AreaFactory));
    EXPECT_EQ(line.asked, QList<int>{115});
    EXPECT_EQ(line.sent.value(0), Hex("FF00"));
    EXPECT_EQ(line.sent.value(1), Hex("FF01DEBC9A785634"));
    EXPECT_EQ(line.sentPolls, QList<int>({10, 10, 10, 10}));
    EXPECT_EQ(flags, FactoryUnlocked); // the PIN part does not run
}

TEST_F(AccessCore, FactoryUnlockFailures) {
    factoryMode = true;
    masks = {0xFF, 0xFB, 0xFF, 0xFF};
    line.passwords = {Hex("000000000000"), Hex("000000000000")};
    // The first check fails at its first send (result 2); the second gets the challenge but a NAK
    // to the answer; each failed check prompts again, so both scripted passwords are used.
    line.replies = {{2, {}}, {0, Hex("01060200123456789ABC8D")}, {0, Nak}};
    EXPECT_FALSE(Check(true, AreaFactory));
    EXPECT_FALSE(Check(true, AreaFactory));
    EXPECT_EQ(line.refused, QStringList({"Communication error2", "Wrong Password"}));
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(line.asked, QList<int>({115, 115}));
}
