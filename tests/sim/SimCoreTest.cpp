// The simulated selector's model, fed directly with host bytes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "SimTestUtil.h"

namespace {

// Fixture that drives one in-process SimSelector with no port between: Feed plays the host's bytes
// and every Output chunk is appended to line, so line holds the echo followed by the answer, as a
// half-duplex line carries them.
class SimCore : public ::testing::Test {
protected:
    SimSelector sim;
    QByteArray line;

    void SetUp() override {
        // Using sim as the context object ties the connection to the simulator's lifetime, so the
        // lambda is never called once the fixture is gone.
        QObject::connect(&sim, &SimSelector::Output, &sim,
                         [this](const QByteArray& b) { line += b; });
    }
    // Puts tx on the line and returns what the line carries back: everything
    // the simulator has queued is on the line when its queue is empty.
    QByteArray Line(const QByteArray& tx) {
        // Clearing first keeps bytes of earlier exchanges out of the result.
        line.clear();
        sim.Feed(tx);
        // Nothing is emitted inside Feed, so the wait spins the event loop until the queue is
        // drained; the extra pass lets any output still posted reach the lambda.
        EXPECT_TRUE(WaitUntil([&] { return !sim.OutputPending(); }, kGenerousWaitMs));
        WaitProcessingEvents(1);
        return line;
    }
    // Sends a frame and returns what follows its echo.
    QByteArray Ask(quint8 header, const QByteArray& data = {}, quint8 dest = 2) {
        const QByteArray f = SimSelector::Frame(dest, header, data);
        const QByteArray got = Line(f);
        // Every byte fed is echoed, so a reply that does not begin with the request means the echo
        // was lost or mangled; the hex dump shows what came instead.
        EXPECT_TRUE(got.startsWith(f)) << got.toHex().constData();
        return got.mid(f.size());
    }
    // Answers go to address 1, the host, with header 0; from is the answering device, which is not
    // 2 after an address change.
    static QByteArray Ack(const QByteArray& data = {}, quint8 from = 2) {
        return SimSelector::Frame(1, 0, data, from);
    }
    // A refusal is the same frame with header 5 and no data.
    static QByteArray Nak(quint8 from = 2) { return SimSelector::Frame(1, 5, {}, from); }
    // Memory read through header 255: sub-command 2, address high byte first, then the length;
    // Read(0x0620, 16) sends 02 06 20 10.
    QByteArray Read(quint16 addr, quint8 len) {
        return Ask(255, SimBytes({2, quint8(addr >> 8), quint8(addr), len}));
    }
    // Sub-command 3 with the same big-endian address, followed by the bytes to write.
    QByteArray Write(quint16 addr, const QByteArray& bytes) {
        return Ask(255, SimBytes({3, quint8(addr >> 8), quint8(addr)}) + bytes);
    }
};

// The frame is destination 2, length 0, source 1, header 254, checksum FF: its bytes sum to 0x200,
// zero modulo 256; the answer 01 00 02 00 FD sums to 0x100 the same way.
TEST_F(SimCore, SimplePollIsEchoedThenAcknowledgedFromTheEventLoop) {
    sim.Feed(Hex("020001FEFF"));
    // Feed returns before any answer exists, so the answer can only come from the event loop.
    EXPECT_TRUE(line.isEmpty()) << "nothing may arrive inside the write";
    WaitProcessingEvents(25);
    EXPECT_EQ(line, Hex("020001FEFF"
                        "010002"
                        "00FD"));
    ASSERT_EQ(sim.Frames().size(), 1);
    EXPECT_EQ(sim.Frames()[0], Hex("020001FEFF"));
    // SentBytes records the echo as well as the answer.
    EXPECT_EQ(sim.SentBytes(), line);
    sim.ClearRecords();
    EXPECT_TRUE(sim.Frames().isEmpty());
}

TEST_F(SimCore, AnswersEveryHeaderOfTheTable) {
    struct Case {
        quint8 header;
        QByteArray data;
        QByteArray reply; // the reply's data; header 5 when nak
        bool nak = false;
    };
    const Case cases[] = {
        {246, {}, "Corvanti"},
        {170, {}, "2000"},
        {192, {}, "B0101"},
        {241, {}, "1.02"},
        {244, {}, "QV36-STD"},
        {196, {}, Hex("126E")},
        {195, {}, Hex("28CF")},
        {242, {}, Hex("87D612")},
        {243, {}, Hex("01")},
        {226, {}, Hex("000000")},
        {229, {}, QByteArray(11, char(0))},
        {236, {}, Hex("00")},
        {237, {}, Hex("0000")},
        {254, {}, {}},
        {228, Hex("01"), {}},
        {231, Hex("FFFF"), {}},
        {233, Hex("05"), {}},
        {238, Hex("12"), {}},
        {240, Hex("02"), {}},
        {255, Hex("04"), Hex("05C202E10A0C0809057800")},
        {255, Hex("05"), QByteArray(6, char(0))},
        {255, Hex("07AA"), {}},
        {255, Hex("08"), "QV36"},
        {255, Hex("09"), {}},
        {255, Hex("0A"), {}, true},
        {255, {}, {}, true},
        {100, {}, {}, true},
        {228, {}, {}, true},        // data missing
        {246, Hex("00"), {}, true}, // data not expected
    };
    // Rows with nak set expect a refusal: sub-command 0A, header 255 without a sub-command, the
    // unknown header 100, and a header given too little or too much data.
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("header %1 %2").arg(c.header).arg(c.data.toHex()).toStdString());
        EXPECT_EQ(Ask(c.header, c.data), c.nak ? Nak() : Ack(c.reply));
    }
    // The table's commands leave state behind: 231 set every inhibit bit, 228 with 01 turned
    // acceptance on, 233 latched 05, and 238 and 240 each logged one entry.
    EXPECT_TRUE(sim.CoinsAccepted());
    EXPECT_EQ(sim.Inhibits(), 0xFFFF);
    EXPECT_EQ(sim.LatchedOutputs(), 0x05);
    EXPECT_EQ(sim.OutputTests(), QList<quint8>{0x12});
    EXPECT_EQ(sim.SolenoidPulses(), QList<quint8>{0x02});
}

TEST_F(SimCore, SettableIdentityIsAnswered) {
    sim.SetDeviceType("QV24");
    sim.SetSerialBytes(Hex("FFFFFF"));
    sim.SetMakerId("Other");
    EXPECT_EQ(Ask(255, Hex("08")), Ack("QV24"));
    EXPECT_EQ(Ask(242), Ack(Hex("FFFFFF")));
    EXPECT_EQ(Ask(246), Ack("Other"));
}

TEST_F(SimCore, ServesItsAddressAndBroadcastOnlyButRecordsEveryFrame) {
    // A frame for address 3 is echoed and otherwise ignored.
    EXPECT_EQ(Line(SimSelector::Frame(3, 254)), SimSelector::Frame(3, 254)); // echo only
    // Destination 0 is broadcast and is acknowledged from address 2.
    EXPECT_EQ(Ask(254, {}, 0), Ack());
    // Both frames are recorded although only one was answered.
    EXPECT_EQ(sim.Frames().size(), 2);
}

TEST_F(SimCore, MemoryIsWrittenReadStoredAndReloadedByReset) {
    const QByteArray rec = Hex("0102030405060708090A0B0C0D0E0F10");
    // Memory starts at 0x0600, so address 0x0620 is offset 0x20, where StoredMemory is sliced
    // below.
    EXPECT_EQ(Write(0x0620, rec), Ack());
    EXPECT_EQ(Read(0x0620, 16), Ack(rec));
    EXPECT_EQ(sim.ReadMemory(0x0620, 16), rec);
    // Writes change only the working memory until header 255 sub-command 3 copies it into the
    // stored image.
    EXPECT_NE(sim.StoredMemory().mid(0x20, 16), rec) << "not stored yet";

    EXPECT_EQ(Ask(255, Hex("03")), Ack()); // store
    EXPECT_EQ(sim.StoreCount(), 1);
    EXPECT_EQ(sim.StoredMemory().mid(0x20, 16), rec);

    EXPECT_EQ(Write(0x0800, Hex("AABBCC")), Ack()); // written, never stored
    // Header 1 resets, reloading the working memory from the stored image: the unstored bytes at
    // 0x0800 read as zero again while the stored record survives.
    EXPECT_EQ(Ask(1), Ack());
    EXPECT_EQ(sim.ResetCount(), 1);
    EXPECT_EQ(Read(0x0800, 3), Ack(Hex("000000")));
    EXPECT_EQ(Read(0x0620, 16), Ack(rec));
}

TEST_F(SimCore, AccessOutsideTheMemoryIsRefused) {
    // Memory spans 0x0600 to 0x083F: 0x05FF lies before it and two bytes at 0x083F would run past
    // its end, while one byte there and a zero-length read are accepted.
    EXPECT_EQ(Read(0x05FF, 1), Nak());
    EXPECT_EQ(Read(0x083F, 2), Nak());
    EXPECT_EQ(Write(0x0840, Hex("00")), Nak());
    // Sub-command 3 with only the address high byte is refused.
    EXPECT_EQ(Ask(255, Hex("0306")), Nak()); // address incomplete
    EXPECT_EQ(Read(0x083F, 1), Ack(Hex("00")));
    EXPECT_EQ(Read(0x0600, 0), Ack());
}

TEST_F(SimCore, PinMaskRefusesUntilTheRightPinIsEntered) {
    // With FE in the last two masks the area at 0x0600 needs the PIN, while 0x0700 stays open.
    sim.SetMasks(0xFF, 0xFF, 0xFE, 0xFE); // channels PIN-protected
    EXPECT_EQ(Read(0x0600, 4), Nak());
    EXPECT_EQ(Write(0x0600, Hex("00")), Nak());
    EXPECT_EQ(Read(0x0700, 1), Ack(Hex("FF"))) << "other areas are free";
    // Header 218 carries four PIN bytes; the test's correct PIN is 12345678, and a wrong one
    // leaves the PIN unentered.
    EXPECT_EQ(Ask(218, Hex("00000000")), Nak());
    EXPECT_FALSE(sim.PinEntered());
    EXPECT_EQ(Ask(218, Hex("12345678")), Ack());
    EXPECT_EQ(Read(0x0600, 1), Ack(Hex("FF")));
    EXPECT_EQ(Write(0x0600, Hex("00")), Ack());
    EXPECT_EQ(Ask(1), Ack());
    // The entered PIN does not survive header 1.
    EXPECT_EQ(Read(0x0600, 1), Nak()) << "a reset forgets the PIN";
}

TEST_F(SimCore, FactoryMaskAndAreaZeroNeedTheFactoryUnlock) {
    // FB in the first two masks protects the factory area at 0x0740 against a PIN alone.
    sim.SetMasks(0xFB, 0xFB, 0xFF, 0xFF); // factory area protected
    EXPECT_EQ(Read(0x0740, 1), Nak());
    EXPECT_EQ(Ask(218, Hex("12345678")), Ack());
    EXPECT_EQ(Read(0x0740, 1), Nak()) << "a PIN does not open the factory area";
    // The four masks sit at 0x0774 and read back in the order SetMasks took them; writing them
    // needs the factory unlock.
    EXPECT_EQ(Read(0x0774, 4), Ack(Hex("FBFBFFFF"))) << "the masks are always readable";
    EXPECT_EQ(Write(0x0774, Hex("FF")), Nak());
    EXPECT_EQ(Read(0x07FE, 1), Nak()) << "no area: protected";

    // Sub-command 0 returns a challenge: the 11-byte answer is four header bytes, six challenge
    // bytes and the checksum, hence mid(4, 6).
    const QByteArray challengeReply = Ask(255, Hex("00"));
    ASSERT_EQ(challengeReply.size(), 11);
    const QByteArray challenge = challengeReply.mid(4, 6);
    // Sub-command 1 carries a six-byte response; six zero bytes are refused.
    EXPECT_EQ(Ask(255, Hex("01") + QByteArray(6, char(0))), Nak());
    EXPECT_FALSE(sim.FactoryUnlocked());
    // After the wrong response the first challenge no longer opens the lock, even with the
    // response computed from it and the key 123456ABCDEF.
    EXPECT_EQ(Ask(255, Hex("01") + SimSelector::UnlockResponse(challenge, Hex("123456ABCDEF"))),
              Nak())
        << "a response is good for its own challenge only";

    // Each challenge request yields a new value, and the response to the newest one unlocks.
    const QByteArray c2 = Ask(255, Hex("00")).mid(4, 6);
    EXPECT_NE(c2, challenge);
    EXPECT_EQ(Ask(255, Hex("01") + SimSelector::UnlockResponse(c2, Hex("123456ABCDEF"))), Ack());
    EXPECT_TRUE(sim.FactoryUnlocked());
    // Unlocked, even an address outside every area can be read.
    EXPECT_EQ(Read(0x07FE, 2), Ack(Hex("FFFF")));
    EXPECT_EQ(Write(0x0774, Hex("FF")), Ack());
}

// First byte traced: 0x12 with its nibbles swapped is 0x21, XOR 0x0F gives 0x2E, complemented
// 0xD1; a zero byte with a zero key byte becomes 0xFF.
TEST(SimUnlock, ResponseSwapsNibblesXorsAndComplements) {
    EXPECT_EQ(SimSelector::UnlockResponse(Hex("12F000000000"), Hex("0F0000000000")),
              Hex("D1F0FFFFFFFF"));
}

TEST_F(SimCore, NewPinOnlyAfterTheCurrentPin) {
    // Header 219 sets a new PIN only after header 218 entered the current one; afterwards the old
    // PIN is refused.
    EXPECT_EQ(Ask(219, Hex("AABBCCDD")), Nak());
    EXPECT_EQ(Ask(218, Hex("12345678")), Ack());
    EXPECT_EQ(Ask(219, Hex("AABBCCDD")), Ack());
    EXPECT_EQ(sim.Pin(), Hex("AABBCCDD"));
    EXPECT_EQ(Ask(218, Hex("12345678")), Nak());
    EXPECT_EQ(Ask(218, Hex("AABBCCDD")), Ack());
}

TEST_F(SimCore, AddressChangeAndAddressPoll) {
    // Address 1 is refused as a new address.
    EXPECT_EQ(Ask(251, Hex("01")), Nak());
    EXPECT_EQ(Ask(251, Hex("03")), Ack({}, 2)) << "acknowledged from the old address";
    EXPECT_EQ(sim.Address(), 3);
    // Frames for the old address 2 are now only echoed.
    EXPECT_EQ(Line(SimSelector::Frame(2, 254)), SimSelector::Frame(2, 254));
    EXPECT_EQ(Ask(254, {}, 3), Ack({}, 3));
    // Header 253 to broadcast is answered with the bare address byte, without a frame around it.
    EXPECT_EQ(Ask(253, {}, 0), Hex("03")) << "one unframed byte";

    sim.SetSecondDeviceAddress(7);
    // The SecondDevice fault adds the address given to SetSecondDeviceAddress to the next
    // address-poll answer only.
    sim.InjectFault(SimFault::SecondDevice);
    EXPECT_EQ(Ask(253, {}, 0), Hex("0307"));
    EXPECT_EQ(Ask(253, {}, 0), Hex("03")) << "one-shot";
}

TEST_F(SimCore, CoinEventsCounterAndLastCoin) {
    sim.SetMemory(0x0620, Hex("112233445566"));
    EXPECT_EQ(Ask(231, Hex("FFFF")), Ack());
    EXPECT_EQ(Ask(228, Hex("01")), Ack());
    sim.InsertCoin(3);
    sim.InsertCoin(0);
    // Event counter 2, then two bytes per event, newest first: coin 0, inserted last, shows as 00
    // 01 and coin 3 as 03 00; the other three slots are zero.
    EXPECT_EQ(Ask(229), Ack(Hex("02"
                                "0001"
                                "0300"
                                "000000000000")));
    // Header 226 gives the insertion counter in three bytes, lowest first: two coins give 02 00
    // 00.
    EXPECT_EQ(Ask(226), Ack(Hex("020000")));
    EXPECT_EQ(Ask(255, Hex("05")), Ack(Hex("646464646464")));

    // Acceptance off: the next coin's event reads 00 02 instead of carrying its value, yet the
    // event counter still moves to 3.
    EXPECT_EQ(Ask(228, Hex("00")), Ack());
    sim.InsertCoin(3, Hex("0A0B0C0D0E0F"));
    EXPECT_EQ(Ask(229).mid(4, 3), Hex("03"
                                      "0002"))
        << "inhibited: rejected";
    // The six bytes passed to InsertCoin are returned by sub-command 5 although the coin was
    // rejected.
    EXPECT_EQ(Ask(255, Hex("05")), Ack(Hex("0A0B0C0D0E0F")));
    // The insertion counter wraps from FFFFFF to zero, unlike the event counter in the next test.
    sim.SetInsertionCounter(0xFFFFFF);
    sim.InsertCoin(1);
    EXPECT_EQ(Ask(226), Ack(Hex("000000")));
}

// Starting at 0, 255 coins bring the counter to 255 and the 256th wraps past 0 to 1.
TEST_F(SimCore, EventCounterSkipsZeroWhenItWraps) {
    for (int i = 0; i < 256; ++i)
        sim.InsertCoin(1);
    EXPECT_EQ(sim.EventCounter(), 1);
}

// Fixture whose SetUp sends header 255 sub-command 6, so each test starts in the boot loader.
class SimBoot : public SimCore {
protected:
    void SetUp() override {
        SimCore::SetUp();
        EXPECT_EQ(Ask(255, Hex("06")), Ack());
        EXPECT_TRUE(sim.InBootLoader());
    }
};

TEST_F(SimBoot, AnswersOnlyAtItsOwnBaudRate) {
    // At the default host rate of 9600 the boot loader only echoes, and ccTalk frames are no
    // longer answered.
    EXPECT_EQ(Line("V"), QByteArray("V")) << "9600 baud: echo only";
    EXPECT_EQ(Line(SimSelector::Frame(2, 254)), SimSelector::Frame(2, 254)) << "no ccTalk now";
    // Once the host rate is 38400, V is answered with the boot identifier and recorded.
    sim.SetHostBaud(38400);
    EXPECT_EQ(Line("V"), QByteArray("V") + "QV36BL100");
    ASSERT_EQ(sim.BootRecords().size(), 1);
    EXPECT_EQ(sim.BootRecords()[0], QByteArray("V"));
}

TEST_F(SimBoot, AnswersAtNineThousandSixHundredWhenSetSo) {
    // SetBootBaud changes the rate the boot loader answers at, so 9600 works now.
    sim.SetBootBaud(9600);
    sim.SetBootIdent("QV36XY123");
    EXPECT_EQ(Line("V"), QByteArray("V") + "QV36XY123");
}

TEST_F(SimBoot, RecordsAreAnsweredWithOneStatusDigit) {
    sim.SetHostBaud(38400);
    // Bumping the last byte breaks the record's check, which the table expects to be answered with
    // status 3.
    QByteArray badCheck = BootRecord('1', 0x1000, Hex("0102"));
    badCheck.back() = char(badCheck.back() + 1);
    const struct {
        QByteArray record;
        char status;
    } cases[] = {
        {BootRecord('0', 0, "QV36BL100"), '0'},
        {BootRecord('0', 0, "QV24BL100"), '1'},
        {BootRecord('1', 0x1000, Hex("0102030405")), '0'},
        {badCheck, '3'},
        {BootRecord('A', 0x1000, Hex("01")), '5'},
    };
    // Each record is echoed and then followed by exactly one status character: 0 for the matching
    // header, 1 for a header naming another type, 5 for record type A.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.toHex().toStdString());
        EXPECT_EQ(Line(c.record), c.record + QByteArray(1, c.status));
    }
    // Queued statuses replace the answers to the next two records in order; the third falls back
    // to 0.
    sim.QueueRecordStatuses("32");
    const QByteArray r = BootRecord('1', 0x1010, Hex("AA"));
    EXPECT_EQ(Line(r).right(1), QByteArray("3"));
    EXPECT_EQ(Line(r).right(1), QByteArray("2"));
    EXPECT_EQ(Line(r).right(1), QByteArray("0"));
    // Five table records plus three repeats: every record is kept, whatever its status.
    EXPECT_EQ(sim.BootRecords().size(), 8);
}

TEST_F(SimBoot, NoAnswerAndNoiseFaultsApplyToTheBootLoader) {
    sim.SetHostBaud(38400);
    // NoAnswer leaves only the echo; Noise then appends FF after the status.
    sim.InjectFault(SimFault::NoAnswer);
    EXPECT_EQ(Line("V"), QByteArray("V"));
    sim.InjectFault(SimFault::Noise);
    const QByteArray r = BootRecord('1', 0x1000, Hex("01"));
    EXPECT_EQ(Line(r), r + "0" + Hex("FF"));
}

TEST_F(SimBoot, EndRecordStartsTheApplicationAgain) {
    sim.SetHostBaud(38400);
    // Record type 9 with no data ends the update: answered 0, it leaves the boot loader and counts
    // one firmware update, after which ccTalk is served at 9600 again.
    const QByteArray end = BootRecord('9', 0, {});
    EXPECT_EQ(Line(end), end + "0");
    EXPECT_FALSE(sim.InBootLoader());
    EXPECT_EQ(sim.FirmwareUpdates(), 1);
    sim.SetHostBaud(9600);
    EXPECT_EQ(Ask(254), Ack());
}

// Without the fixture, SetBootMode before the first byte makes the simulator begin in its boot
// loader.
TEST(SimBootStart, StartsInTheBootLoaderWhenAsked) {
    SimSelector sim;
    sim.SetBootMode(true);
    sim.SetHostBaud(38400);
    QByteArray line;
    QObject::connect(&sim, &SimSelector::Output, &sim, [&](const QByteArray& b) { line += b; });
    sim.Feed("V");
    WaitProcessingEvents(25);
    EXPECT_EQ(line, QByteArray("VQV36BL100"));
}

// Each fault is tried one-shot, spent by one answer, and persistent, kept until ClearFaults,
// against a poll or the maker request.
TEST_F(SimCore, EachFaultChangesTheAnswerOnceOrForEver) {
    const QByteArray ack = Ack();
    const QByteArray maker = Ack("Corvanti");
    QByteArray badAck = ack;
    badAck.back() = char(badAck.back() + 1);
    const struct {
        SimFault fault;
        quint8 header;
        QByteArray faulty;
    } cases[] = {
        {SimFault::NoAnswer, 254, {}},
        {SimFault::BadChecksum, 254, badAck},
        {SimFault::Nak, 246, Nak()},
        {SimFault::Noise, 254, ack + Hex("FF")},
        {SimFault::ShortReply, 246, Ack("Corvant")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fault));
        // Rows for header 246 compare with the maker reply, the others with a plain acknowledge.
        const QByteArray good = c.header == 246 ? maker : ack;
        sim.InjectFault(c.fault);
        EXPECT_EQ(Ask(c.header), c.faulty);
        EXPECT_EQ(Ask(c.header), good) << "one-shot";
        sim.InjectFault(c.fault, true);
        EXPECT_EQ(Ask(c.header), c.faulty);
        EXPECT_EQ(Ask(c.header), c.faulty) << "persistent";
        sim.ClearFaults();
        EXPECT_EQ(Ask(c.header), good);
    }
}

TEST_F(SimCore, FaultsCanBeAimedAtOneHeader) {
    // Aimed at header 255 with first data byte 2, so the poll and sub-command 8 pass while every
    // read is refused for as long as the fault persists.
    sim.InjectFault(SimFault::Nak, true, 255, 2);
    EXPECT_EQ(Ask(254), Ack());
    EXPECT_EQ(Ask(255, Hex("08")), Ack("QV36"));
    EXPECT_EQ(Read(0x0774, 4), Nak());
    EXPECT_EQ(Read(0x0774, 4), Nak());
}

TEST_F(SimCore, DelayFaultHoldsTheAnswerBack) {
    // A 150 ms hold means only the echo can be on the line at 60 ms.
    sim.SetFaultDelayMs(150);
    sim.InjectFault(SimFault::Delay);
    const QByteArray f = SimSelector::Frame(2, 254);
    sim.Feed(f);
    WaitProcessingEvents(60);
    EXPECT_EQ(line, f) << "only the echo so far";
    EXPECT_TRUE(WaitUntil([&] { return line == f + Ack(); }, kGenerousWaitMs));
}

TEST_F(SimCore, FaultSpecsAreParsed) {
    // The form is name@header/sub-command:always; an unknown name, a header above 255 or an
    // unknown duration is rejected.
    EXPECT_TRUE(sim.InjectFaultSpec("nak@255/2:always"));
    EXPECT_TRUE(sim.InjectFaultSpec("noise"));
    EXPECT_FALSE(sim.InjectFaultSpec("noisy"));
    EXPECT_FALSE(sim.InjectFaultSpec("nak@300"));
    EXPECT_FALSE(sim.InjectFaultSpec("nak:sometimes"));
    // The persistent nak and the one-shot noise both hit the first read, so FF follows the
    // refusal; the second read carries the nak alone.
    EXPECT_EQ(Read(0x0600, 1), Nak() + Hex("FF"));
    EXPECT_EQ(Read(0x0600, 1), Nak());
}

TEST_F(SimCore, BrokenFramesAreIgnoredUntilAGapResetsTheReceiver) {
    const QByteArray poll = SimSelector::Frame(2, 254);
    QByteArray bad = poll;
    bad.back() = char(bad.back() + 1);
    // poll.left(2) is a truncated frame and bad has a wrong checksum.
    const QByteArray broken[] = {poll.left(2), bad};
    for (const QByteArray& b : broken) {
        SCOPED_TRACE(b.toHex().toStdString());
        // A broken frame, then a good one without a pause: neither is answered.
        line.clear();
        sim.Feed(b);
        // Fed back to back, the good poll is taken as a continuation of the broken bytes, so both
        // are only echoed.
        sim.Feed(poll);
        WaitProcessingEvents(20);
        EXPECT_EQ(line, b + poll);
        // 60 ms exceeds the 50 ms gap after which the receiver starts a fresh frame.
        WaitProcessingEvents(60);
        EXPECT_EQ(Line(poll), poll + Ack()) << "after a pause of 50 ms";
    }
    // Only the two answered polls are recorded; the broken attempts are not.
    EXPECT_EQ(sim.Frames().size(), 2) << "only well-formed frames are recorded";
}

TEST_F(SimCore, TruncatedFrameIsForgottenAfterAGap) {
    const QByteArray poll = SimSelector::Frame(2, 254);
    // Three bytes of the poll are only echoed; after the gap the whole poll is answered as if the
    // fragment never came.
    EXPECT_EQ(Line(poll.left(3)), poll.left(3));
    WaitProcessingEvents(60);
    EXPECT_EQ(Line(poll), poll + Ack());
}

TEST_F(SimCore, PacingSpreadsTheBytesLikeA9600BaudLine) {
    sim.SetPacing(true);
    // No byte leaves before its time on the line: the k-th byte is due k
    // byte times (10 bits at 9600 baud) after the request was fed, and a
    // chunk may take what falls due within 0.2 ms. A late timer on a busy
    // machine sends what is due by then in one chunk, so the number of
    // chunks is not what is checked.
    constexpr qint64 ByteNs = 10'000'000'000LL / 9600;
    QElapsedTimer t;
    int sent = 0;
    // This second connection checks each chunk as it arrives while the fixture's connection still
    // fills line.
    QObject::connect(&sim, &SimSelector::Output, &sim, [&](const QByteArray& chunk) {
        sent += int(chunk.size());
        const qint64 due = (t.nsecsElapsed() + 200'000) / ByteNs;
        EXPECT_LE(sent, due) << sent << " bytes out after " << t.nsecsElapsed() << " ns";
    });
    t.start();
    line.clear();
    sim.Feed(Hex("020001FEFF"));
    ASSERT_TRUE(WaitUntil([&] { return line.size() == 10; }, kGenerousWaitMs));
    // Ten bytes take about 10.4 ms, so at least 9 ms must have passed.
    EXPECT_GE(t.elapsed(), 9) << "ten bytes at about 1.04 ms each";
    EXPECT_EQ(line, Hex("020001FEFF010002"
                        "00FD"));
}

TEST_F(SimCore, MemoryImageRoundTripAndBadSize) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sim.SetMemory(0x0600, "abc");
    const QString path = dir.filePath("mem.bin");
    ASSERT_TRUE(sim.SaveMemoryImage(path));
    // The image covers the whole memory, 0x240 bytes for 0x0600 to 0x083F.
    EXPECT_EQ(QFileInfo(path).size(), 0x240);

    SimSelector other;
    ASSERT_TRUE(other.LoadMemoryImage(path));
    EXPECT_EQ(other.Memory(), sim.Memory());
    // Loading sets both the working and the stored memory to the image.
    EXPECT_EQ(other.StoredMemory(), sim.Memory());

    QFile shortFile(dir.filePath("short.bin"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(QByteArray(10, 'x'));
    shortFile.close();
    QString error;
    // A wrongly sized file fails with a message giving its length, and a missing file fails too.
    EXPECT_FALSE(other.LoadMemoryImage(shortFile.fileName(), &error));
    EXPECT_TRUE(error.contains("10 bytes")) << error.toStdString();
    EXPECT_FALSE(other.LoadMemoryImage(dir.filePath("missing.bin"), &error));
    EXPECT_EQ(other.Memory(), sim.Memory()) << "a failed load changes nothing";
}

} // namespace
