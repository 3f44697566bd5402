// Selector memory under the access masks and the PIN.
#include "AccessFixture.h"
#include "link/NVMemory.core.h"

namespace {

// Tests that call Masks run identification first; the others set AccessMasks directly or keep the
// fixture's all-zero masks.
class Access : public SimTest {
protected:
    // Masks as the identification reads them from the selector.
    void Masks(quint8 fr, quint8 fw, quint8 pr, quint8 pw) {
        // The masks only reach the program through IdentifySelector, which reads them from the
        // simulator.
        sim.SetMasks(fr, fw, pr, pw);
        ASSERT_TRUE(m->IdentifySelector());
        // Identification's frames and boxes are dropped so later counts see only the test's own
        // exchanges.
        sim.ClearRecords();
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(true);
    }
    // The frame the PIN "12345678" yields: address 2, header 218, the eight hex digits as four
    // bytes.
    QByteArray PinFrame() const {
        return SimSelector::Frame(2, 218, QByteArray::fromHex("12345678"));
    }
};

// Each area is checked at both of its ends and at the first address past it; 0x07FE and 0x07FF,
// between the statistics options and counters, and everything outside 0x0600 to 0x083F belong to
// area 0.
TEST(AreaOfAddress, RangesOfTheMemoryMap) {
    const std::pair<quint16, quint8> cases[] = {{0x05FF, 0},
                                                {0x0600, AreaChannels},
                                                {0x06FF, AreaChannels},
                                                {0x0700, AreaIoLines},
                                                {0x073F, AreaIoLines},
                                                {0x0740, AreaFactory},
                                                {0x0774, AreaFactory},
                                                {0x079F, AreaFactory},
                                                {0x07A0, AreaParameters},
                                                {0x07E9, AreaParameters},
                                                {0x07EA, AreaStatOptions},
                                                {0x07FD, AreaStatOptions},
                                                {0x07FE, 0},
                                                {0x07FF, 0},
                                                {0x0800, AreaStatCounters},
                                                {0x083F, AreaStatCounters},
                                                {0x0840, 0},
                                                {0xFFFF, 0}};
    // The address is printed with a failing case so the boundary can be found.
    for (const auto& [addr, area] : cases)
        EXPECT_EQ(AreaOfAddress(addr), area) << addr;
}

TEST(SwapNibbles, ExchangesTheHalves) {
    // A plain TEST gets no fixture, so the main window must be created here.
    EnsureWindows();
    EXPECT_EQ(MainFrm->SwapNibbles(0x12), 0x21);
    EXPECT_EQ(MainFrm->SwapNibbles(0xF0), 0x0F);
    EXPECT_EQ(MainFrm->SwapNibbles(0xA5), 0x5A);
}

// With every mask bit set, reads, writes and channel writes go straight to the selector, with no
// PIN frame, dialog or box.
TEST_F(Access, AllMasksFFNeedNoDialogAndNoPin) {
    Masks(0xFF, 0xFF, 0xFF, 0xFF);
    QByteArray data;
    EXPECT_EQ(m->ReadNVBlock(0x0700, 8, AreaIoLines, data), 0);
    EXPECT_EQ(data, sim.ReadMemory(0x0700, 8));
    EXPECT_EQ(m->WriteNVBlock(0x07A0, QByteArray::fromHex("0102"), AreaParameters), 0);
    EXPECT_EQ(sim.ReadMemory(0x07A0, 2), QByteArray::fromHex("0102"));
    EXPECT_EQ(m->WriteChannel(1), 0);
    // A channel write is sub-command 3, the address bytes 06 00 of channel 1, then the channel's
    // record.
    EXPECT_EQ(sim.Frames().back(),
              SimSelector::Frame(2, 255, QByteArray::fromHex("030600") + m->ChannelToString(1)));
    EXPECT_EQ(Count(QStringLiteral("218")), 0);
    EXPECT_EQ(TPasswordDlg::ShownCount(), 0);
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
}

// Only the PIN write mask has a bit clear: the dialog is shown once, but a 218 PIN frame goes
// before each write.
TEST_F(Access, PinWriteMaskAsksOnceThenSendsPinBeforeEveryWrite) {
    Masks(0xFF, 0xFF, 0xFF, 0xFE);
    TPasswordDlg::ScriptAnswers({QStringLiteral("12345678")});
    EXPECT_EQ(m->WriteChannel(1), 0);
    EXPECT_EQ(m->WriteChannel(2), 0);
    EXPECT_EQ(m->WriteChannel(3), 0);
    EXPECT_EQ(TPasswordDlg::ShownCount(), 1);
    EXPECT_EQ(PasswordDlg->windowTitle(), QStringLiteral("Enter PIN"));
    EXPECT_EQ(Headers(sim), (QStringList{"218", "255/3", "218", "255/3", "218", "255/3"}));
    // Frames 0, 2 and 4 are the PIN frames.
    for (int i = 0; i < 6; i += 2)
        EXPECT_EQ(sim.Frames()[i], PinFrame());
    // Reading the channels is free in the PIN read mask.
    EXPECT_EQ(m->ReadChannel(1), 0);
    EXPECT_EQ(Headers(sim).last(), QStringLiteral("255/2"));
    EXPECT_EQ(Count(QStringLiteral("218")), 3);
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
}

// Lower-case hex digits give the same four bytes as upper-case ones.
TEST_F(Access, LowerCasePinIsAccepted) {
    Masks(0xFF, 0xFF, 0xFF, 0xFE);
    sim.SetPin(QByteArray::fromHex("ABCDEF12"));
    TPasswordDlg::ScriptAnswers({QStringLiteral("abcdef12")});
    EXPECT_EQ(m->WriteChannel(1), 0);
    EXPECT_EQ(sim.Frames()[0], SimSelector::Frame(2, 218, QByteArray::fromHex("ABCDEF12")));
}

// A refused PIN returns 2, shows one box, sends nothing after the 218 frame and leaves bit 2 of
// UnlockFlags clear, so the next write asks again.
TEST_F(Access, WrongPinWritesNothingAndAsksAgain) {
    Masks(0xFF, 0xFF, 0xFF, 0xFE);
    TPasswordDlg::ScriptAnswers({QStringLiteral("87654321")});
    EXPECT_EQ(m->WriteChannel(1), 2);
    EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("Wrong Password")});
    EXPECT_EQ(Headers(sim), QStringList{QStringLiteral("218")});
    EXPECT_EQ(m->UnlockFlags & 2, 0);

    TPasswordDlg::ScriptAnswers({QStringLiteral("12345678")});
    EXPECT_EQ(m->WriteChannel(1), 0);
    EXPECT_EQ(TPasswordDlg::ShownCount(), 2);
    EXPECT_EQ(Headers(sim), (QStringList{"218", "218", "255/3"}));
}

// A stored factory password that stops working is asked for again.
TEST_F(Access, RefusedFactoryResponseForgetsTheUnlock) {
    // The stored password is tried first, without a dialog; its refusal clears FactoryUnlocked and
    // keeps PinAccepted.
    m->UnlockFlags = FactoryUnlocked | PinAccepted;
    m->FactoryPassword = QByteArray::fromHex("000000000000"); // no longer the selector's
    EXPECT_FALSE(m->FactoryUnlock());
    EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("Wrong Password")});
    EXPECT_EQ(m->UnlockFlags, PinAccepted);
    EXPECT_EQ(TPasswordDlg::ShownCount(), 0);

    // Twelve hex digits, the six bytes of a factory password.
    TPasswordDlg::ScriptAnswers({QStringLiteral("123456ABCDEF")});
    EXPECT_TRUE(m->FactoryUnlock());
    EXPECT_EQ(TPasswordDlg::ShownCount(), 1);
    EXPECT_EQ(PasswordDlg->windowTitle(), QStringLiteral("Enter factory password"));
    EXPECT_EQ(m->UnlockFlags, FactoryUnlocked | PinAccepted);
    // Accepted: the next unlock sends the challenge and response again
    // without asking.
    EXPECT_TRUE(m->FactoryUnlock());
    EXPECT_EQ(TPasswordDlg::ShownCount(), 1);
    // Three FactoryUnlock calls, the refused one included, each send a challenge (sub-command 0)
    // and a response (sub-command 1).
    EXPECT_EQ(Headers(sim), (QStringList{"255/0", "255/1", "255/0", "255/1", "255/0", "255/1"}));
}

// An empty answer is the dialog's cancel: 2 is returned with no box and no frame.
TEST_F(Access, CancelGivesTwoWithoutMessage) {
    Masks(0xFF, 0xFF, 0xFF, 0xFE);
    TPasswordDlg::ScriptAnswers({QString()});
    EXPECT_EQ(m->WriteChannel(1), 2);
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
    EXPECT_TRUE(sim.Frames().isEmpty());
}

// Only the PIN read mask has a bit clear, so reading channels needs the PIN; the second read
// succeeds, so only the first 218 frame goes unanswered.
TEST_F(Access, PinWithoutAnswerIsCommunicationError) {
    Masks(0xFF, 0xFF, 0xFE, 0xFF);
    sim.InjectFault(SimFault::NoAnswer, false, 218);
    TPasswordDlg::ScriptAnswers({QStringLiteral("12345678"), QStringLiteral("12345678")});
    QByteArray data("kept");
    EXPECT_EQ(m->ReadNVBlock(0x0600, 4, AreaChannels, data), 2);
    EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("Communication error")});
    // A failed PIN exchange leaves the caller's buffer as it was.
    EXPECT_EQ(data, QByteArray("kept"));
    EXPECT_EQ(m->ReadNVBlock(0x0600, 4, AreaChannels, data), 0);
    // The second read shows the dialog again: a PIN that got no answer is not kept.
    EXPECT_EQ(TPasswordDlg::ShownCount(), 2);
}

// The factory area is refused without asking for a password, and area 0 is refused even with all
// bits set; the five refusals below give five boxes and no frame.
TEST_F(Access, FactoryAreaAndAddressesOutsideTheMapAreRefused) {
    Masks(0xFB, 0xFB, 0xFF, 0xFF);
    QByteArray data("kept");
    EXPECT_EQ(m->WriteNVBlock(0x0740, QByteArray(4, '\0'), AreaFactory), 2);
    EXPECT_EQ(m->ReadNVBlock(0x0774, 4, AreaOfAddress(0x0774), data), 2);
    // Area 0 is refused even when every mask bit is set.
    m->AccessMasks = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(m->WriteNVBlock(0x0500, QByteArray(2, '\0'), AreaOfAddress(0x0500)), 2);
    EXPECT_EQ(m->ReadNVBlock(0x07FE, 2, AreaOfAddress(0x07FE), data), 2);
    EXPECT_FALSE(m->RequestAccess(true, 0));
    EXPECT_EQ(MessageScript::Shown(),
              QStringList(5, QStringLiteral("This operation is not allowed!")));
    EXPECT_TRUE(sim.Frames().isEmpty());
    EXPECT_EQ(data, QByteArray("kept"));
    EXPECT_EQ(TPasswordDlg::ShownCount(), 0);
}

// SkipPinCheck grants the channel area although both PIN masks are zero, without dialog or frame;
// area 0 stays refused.
TEST_F(Access, SkipPinCheckDoesOnlyTheFactoryPart) {
    m->AccessMasks = {0xFF, 0xFF, 0x00, 0x00};
    m->SkipPinCheck = 1;
    EXPECT_TRUE(m->RequestAccess(true, AreaChannels));
    EXPECT_FALSE(m->RequestAccess(true, 0));
    EXPECT_EQ(TPasswordDlg::ShownCount(), 0);
    EXPECT_TRUE(sim.Frames().isEmpty());
}

TEST_F(Access, FailedReadLeavesTheDataAsItWas) {
    Masks(0xFF, 0xFF, 0xFF, 0xFF);
    sim.SetMemory(0x07A0, QByteArray::fromHex("A1A2A3A4"));
    // Each fault on a read (sub-command 2) gives 1 and leaves the buffer untouched.
    const std::pair<SimFault, int> faults[] = {{SimFault::Nak, 1},
                                               {SimFault::NoAnswer, 1},
                                               {SimFault::BadChecksum, 1},
                                               {SimFault::ShortReply, 1}};
    for (const auto& [fault, expected] : faults) {
        sim.InjectFault(fault, false, 255, 2);
        QByteArray data("kept");
        EXPECT_EQ(m->ReadNVBlock(0x07A0, 4, AreaParameters, data), expected);
        EXPECT_EQ(data, QByteArray("kept"));
    }
    QByteArray data;
    EXPECT_EQ(m->ReadNVBlock(0x07A0, 4, AreaParameters, data), 0);
    EXPECT_EQ(data, QByteArray::fromHex("A1A2A3A4"));
    // A read frame is sub-command 2, address 07 A0, length 04.
    EXPECT_EQ(sim.Frames().last(), SimSelector::Frame(2, 255, QByteArray::fromHex("0207A004")));
}

// A refused or unanswered write gives 1 and no box, unlike the access refusals.
TEST_F(Access, NakOnWriteGivesOne) {
    Masks(0xFF, 0xFF, 0xFF, 0xFF);
    sim.InjectFault(SimFault::Nak, false, 255, 3);
    EXPECT_EQ(m->WriteNVBlock(0x07A0, QByteArray::fromHex("01"), AreaParameters), 1);
    sim.InjectFault(SimFault::NoAnswer, false, 255, 3);
    EXPECT_EQ(m->WriteChannel(4), 1);
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
}

// A 248-byte block gives 1 before anything is sent.
TEST_F(Access, BlockLongerThanAFrameIsNotSent) {
    m->AccessMasks = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(m->WriteNVBlock(0x0600, QByteArray(248, '\0'), AreaChannels), 1);
    EXPECT_TRUE(sim.Frames().isEmpty());
}

// Channel n lies at 0x0600 + (n - 1) * 16: channel 3 at 0x0620, read as sixteen (0x10) bytes.
TEST_F(Access, ReadChannel3Asks16BytesAt0620) {
    Masks(0xFF, 0xFF, 0xFF, 0xFF);
    const QByteArray record = QByteArray::fromHex("0102030405060708090A0B0C7A059B2A");
    sim.SetMemory(0x0620, record);
    EXPECT_EQ(m->ReadChannel(3), 0);
    EXPECT_EQ(sim.Frames().last(), SimSelector::Frame(2, 255, QByteArray::fromHex("02062010")));
    EXPECT_EQ(m->ChannelToString(3), record);
}

// A short or corrupted reply gives 1 and keeps the record shown before; channels 0 and 17, outside
// 1 to 16, give 1 as well.
TEST_F(Access, ChannelReplyOfAnotherLengthGivesOne) {
    Masks(0xFF, 0xFF, 0xFF, 0xFF);
    const QByteArray before = m->ChannelToString(3);
    sim.SetMemory(0x0620, QByteArray(16, char(0x11)));
    sim.InjectFault(SimFault::ShortReply, false, 255, 2);
    EXPECT_EQ(m->ReadChannel(3), 1);
    EXPECT_EQ(m->ChannelToString(3), before);
    sim.InjectFault(SimFault::BadChecksum, false, 255, 2);
    EXPECT_EQ(m->ReadChannel(3), 1);
    EXPECT_EQ(m->ChannelToString(3), before);
    EXPECT_EQ(m->ReadChannel(0), 1);
    EXPECT_EQ(m->ReadChannel(17), 1);
}

TEST_F(Access, ChannelWriteRoundTrip) {
    Masks(0xFF, 0xFF, 0xFF, 0xFF);
    const QByteArray record = QByteArray::fromHex("64646464646405050505050574FF3F0A");
    m->StringToChannel(16, record);
    EXPECT_EQ(m->WriteChannel(16), 0);
    // Channel 16 lies at 0x0600 + 15 * 16 = 0x06F0.
    EXPECT_EQ(sim.ReadMemory(0x06F0, 16), m->ChannelToString(16));
}

TEST_F(Access, StoreAndReset) {
    // With the fixture's all-zero masks, storing still runs: sub-command 3 with no data stores,
    // then header 1 resets.
    EXPECT_TRUE(m->StoreAndReset());
    EXPECT_EQ(Headers(sim), (QStringList{"255/3", "1"}));
    EXPECT_EQ(sim.Frames()[0], SimSelector::Frame(2, 255, QByteArray::fromHex("03")));
    EXPECT_EQ(sim.StoreCount(), 1);
    EXPECT_EQ(sim.ResetCount(), 1);

    sim.ClearRecords();
    // A refused store stops before the reset frame.
    sim.InjectFault(SimFault::Nak, false, 255, 3);
    EXPECT_FALSE(m->StoreAndReset());
    EXPECT_EQ(Headers(sim), QStringList{QStringLiteral("255/3")});

    sim.ClearRecords();
    // An unanswered reset makes StoreAndReset fail without a box.
    sim.InjectFault(SimFault::NoAnswer, false, 1);
    EXPECT_FALSE(m->StoreAndReset());
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
}

} // namespace
