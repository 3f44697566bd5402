// The selector test's state object: its reading of the replies and the
// requests of its ticks, against a scripted line.
#include <gtest/gtest.h>

#include <QList>
#include <map>

#include "tools/CheckFrm.core.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// A line that records every request and answers from a table by header
// (255 requests by "FF" + sub-command); a header missing from the table
// gets no answer.
struct ScriptedLine {
    // Keys must be written in lowercase hex, because toHex yields lowercase digits; an uppercase
    // key never matches, and its request then goes unanswered.
    std::map<QByteArray, QByteArray> answers; // key: first one or two bytes, hex
    // Each whole request is kept as uppercase hex, so tests compare against strings such as "E900"
    // or "FF08".
    QList<QByteArray> sent;
    TCheckRequest Ask() {
        return [this](const QByteArray& cmd, int) -> std::optional<QByteArray> {
            sent << cmd.toHex().toUpper();
            // A 255 request is keyed by its first two bytes (FF 08 gives "ff08"); any other
            // request is keyed by its header alone (ED gives "ed").
            const QByteArray key = (quint8(cmd[0]) == 0xFF ? cmd.left(2) : cmd.left(1)).toHex();
            const auto it = answers.find(key);
            // A request with no entry gets no answer, which is how a silent selector is scripted.
            if (it == answers.end()) return std::nullopt;
            return it->second;
        };
    }
};

class SelectorTestCore : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageBase = 1000;
        t.Activate();
    }
    TCheckTickResult Tick() {
        // The keep-going predicate always returns true, so the tick runs to its end;
        // ATickStopsWhenTheWindowCloses passes its own predicate instead.
        return t.Tick(line.Ask(), [] { return true; });
    }
    TSelectorTest t;
    ScriptedLine line;
};

TEST_F(SelectorTestCore, EventsFromCounter4To7ComeOldestFirst) {
    t.LastEventCounter = 4;
    QStringList lines;
    // Counter 7; event 1 (newest) in bytes 2-3, event 3 (oldest) in bytes 6-7.
    EXPECT_TRUE(t.TakeEvents(Hex("070C0000010500"), lines));
    // Counter 7 after 4 gives three new events, listed oldest first: 05 00 is Coin 5, 00 01 is
    // Rejected, and the newest, 0C 00, is Coin 12.
    EXPECT_EQ(lines, (QStringList{"Coin 5", "Rejected", "Coin 12"}));
    EXPECT_EQ(t.LastEventCounter, 7);
}

TEST_F(SelectorTestCore, EventCounterCases) {
    struct Case {
        const char* name;
        quint8 last;
        const char* data;
        bool taken;
        quint8 counterAfter;
        int lines;
    } cases[] = {
        {"jump of 6 adds no line", 4, "0A0100020003000400050000", true, 10, 0},
        {"same counter", 9, "09010002000300040005000600", true, 9, 0},
        {"wrap 254 to 1", 254, "01010002000300", true, 1, 3},
        {"five events", 0, "050100020003000400050000", true, 5, 5},
        {"too short for its events: not taken", 4, "0701000200", false, 4, 0},
        {"no data", 4, "", false, 4, 0},
    };
    // Each case builds its own TSelectorTest, so no LastEventCounter carries over from the case
    // before.
    for (const Case& c : cases) {
        TSelectorTest s;
        s.LastEventCounter = c.last;
        QStringList lines;
        EXPECT_EQ(s.TakeEvents(Hex(c.data), lines), c.taken) << c.name;
        EXPECT_EQ(s.LastEventCounter, c.counterAfter) << c.name;
        EXPECT_EQ(lines.size(), c.lines) << c.name;
    }
}

TEST_F(SelectorTestCore, Inputs0581ShowBothBanksAndInputs) {
    // 0x05 sets bits 0 and 2 of SW1 and leaves Input1 clear; 0x81 sets bit 0 of SW2 and bit 7,
    // which is Input2.
    ASSERT_TRUE(t.TakeInputs(Hex("0581")));
    EXPECT_EQ(t.Sw1, (std::array<bool, 6>{true, false, true, false, false, false}));
    EXPECT_FALSE(t.Input1);
    EXPECT_EQ(t.Sw2, (std::array<bool, 6>{true, false, false, false, false, false}));
    EXPECT_TRUE(t.Input2);
}

TEST_F(SelectorTestCore, ReopeningShowsTheFirstInputsWhateverTheyHold) {
    // 0xBF has bits 0 to 5 and bit 7 set, with bit 6 clear.
    ASSERT_TRUE(t.TakeInputs(Hex("BFFF")));
    // Bit 6 is not shown.
    EXPECT_EQ(t.Sw1, (std::array<bool, 6>{true, true, true, true, true, true}));
    // After Activate, the first inputs read are shown as they are, even when everything is off.
    t.Activate();
    ASSERT_TRUE(t.TakeInputs(Hex("0000")));
    EXPECT_EQ(t.Sw1, (std::array<bool, 6>{}));
    EXPECT_EQ(t.Sw2, (std::array<bool, 6>{}));
    EXPECT_FALSE(t.Input1);
    EXPECT_FALSE(t.Input2);
}

TEST_F(SelectorTestCore, AnalogReadings) {
    // Reg1 0x05C2 = 1474, Reg2 0x02E1 = 737, AM1..PI3 1..5, m9 = 120.
    ASSERT_TRUE(t.TakeAnalog(Hex("05C202E101020304057800")));
    // AM1 1 shows as 10 mV and PI3 5 as 50 mV. The volts fit m9 × 26 / 168 put through RoundRatio:
    // 120 gives 3120 / 168 ≈ 18.6, shown as 19.
    EXPECT_EQ(t.AnalogText[0], "10 mV");
    EXPECT_EQ(t.AnalogText[4], "50 mV");
    EXPECT_EQ(t.AnalogText[5], "19  V");
    EXPECT_EQ(t.Gauge1, 100);
    // 737 is half of 1474, so Gauge2 shows 50 while Gauge1 is full at 100.
    EXPECT_EQ(t.Gauge2, 50);
    // m9 = 42: 6.5 V rounds to the even 6; a regulator above 1474 fills the gauge.
    ASSERT_TRUE(t.TakeAnalog(Hex("FFFF0000010203040A2A00")));
    EXPECT_EQ(t.AnalogText[5], "6  V");
    EXPECT_EQ(t.Gauge1, 100);
    EXPECT_EQ(t.Gauge2, 0);
}

TEST_F(SelectorTestCore, ShortAnswersLeaveTheDisplaysUnchanged) {
    ASSERT_TRUE(t.TakeInputs(Hex("0581")));
    ASSERT_TRUE(t.TakeDeviceType("QV36"));
    ASSERT_TRUE(t.TakeAnalog(Hex("05C202E101020304057800")));
    ASSERT_TRUE(t.TakeOptos(Hex("01")));
    // The copy keeps the displays as they were, so they can be compared after each rejected answer
    // below.
    const TSelectorTest before = t;
    EXPECT_FALSE(t.TakeInputs(Hex("00")));
    EXPECT_FALSE(t.TakeDeviceType("QV2"));
    // Ten bytes, where a full reading holds eleven.
    EXPECT_FALSE(t.TakeAnalog(Hex("00000000000000000000")));
    EXPECT_FALSE(t.TakeOptos(QByteArray()));
    EXPECT_EQ(t.Sw1, before.Sw1);
    EXPECT_EQ(t.Sw2, before.Sw2);
    EXPECT_EQ(t.Input2, before.Input2);
    // Bank SW2 stays visible because "QV2" was rejected, not taken.
    EXPECT_TRUE(t.Bank2Visible);
    EXPECT_EQ(t.AnalogText, before.AnalogText);
    EXPECT_EQ(t.Gauge1, before.Gauge1);
    EXPECT_EQ(t.Opto, before.Opto);
}

TEST_F(SelectorTestCore, OptoLedsOnlyLatchOn) {
    // 0x05 lights LEDs 0 and 2, and 0x10 adds LED 4 without clearing them; only BeginInsertionTest
    // turns them off.
    t.TakeOptos(Hex("05"));
    t.TakeOptos(Hex("10"));
    EXPECT_EQ(t.Opto, (std::array<bool, 5>{true, false, true, false, true}));
    t.BeginInsertionTest();
    EXPECT_EQ(t.Opto, (std::array<bool, 5>{}));
}

TEST_F(SelectorTestCore, DeviceTypeShowsOrHidesBankSW2) {
    // The type must match exactly: "qv36" hides bank SW2 just as "QV24" does.
    t.TakeDeviceType("QV36");
    EXPECT_TRUE(t.Bank2Visible);
    t.TakeDeviceType("QV24");
    EXPECT_FALSE(t.Bank2Visible);
    t.TakeDeviceType("qv36");
    EXPECT_FALSE(t.Bank2Visible);
}

TEST_F(SelectorTestCore, ButtonsFromTheLineRecords) {
    std::array<QByteArray, 7> records;
    records.fill(Hex("0000000000000000"));
    records[2] = Hex("8100000000000000"); // output 3 is an input
    records[3] = Hex("0103000000000000"); // sorter solenoids on outputs 4 and 6
    records[5] = Hex("0103000000000000");
    // An empty record, never read, leaves output 7 disabled.
    records[6] = QByteArray(); // never read
    t.DecideButtons(records);
    EXPECT_EQ(t.OutputEnabled, (std::array<bool, 7>{true, true, false, true, true, true, false}));
    EXPECT_EQ(t.SorterSolenoid, (std::array<bool, 3>{true, false, true})); // S1, S2, S3
}

TEST_F(SelectorTestCore, MonitorTickSendsItsRequestsInOrder) {
    line.answers = {{"ed", Hex("0581")},
                    {"ff08", "QV36"},
                    {"ff04", Hex("05C202E101020304057800")},
                    {"ec", Hex("02")}};
    const TCheckTickResult r = Tick();
    EXPECT_TRUE(r.Completed);
    // After the four reads, a latch with no output (E900) ends the tick.
    EXPECT_EQ(line.sent, (QList<QByteArray>{"ED", "FF08", "FF04", "EC", "E900"}));
    // Opto byte 0x02 lights LED 1.
    EXPECT_TRUE(t.Opto[1]);
}

TEST_F(SelectorTestCore, LatchWithNoOutputSends233With00EveryTick) {
    Tick();
    Tick();
    EXPECT_EQ(line.sent.count("E900"), 2);
}

TEST_F(SelectorTestCore, ImpulsWithOutputs2And5SendsOne238ThenNothing) {
    t.OutputEnabled.fill(true);
    t.ChooseImpuls();
    t.ToggleOutput(2);
    t.ToggleOutput(5);
    const TCheckTickResult r = Tick();
    EXPECT_TRUE(r.PulseSent);
    // Outputs 2 and 5 map to bits 1 and 4, so the mask is 0x12.
    EXPECT_EQ(line.sent.back(), "EE12");
    t.ClearOutputLeds(); // the 100 ms timer
    line.sent.clear();
    EXPECT_FALSE(Tick().PulseSent);
    // Impuls mode sends no latch request, so once the LEDs are cleared a tick holds only the four
    // reads.
    EXPECT_EQ(line.sent, (QList<QByteArray>{"ED", "FF08", "FF04", "EC"}));
}

TEST_F(SelectorTestCore, SolenoidsArePulsedOnePerTickInOrder) {
    t.PressSolenoid(3); // S3
    t.PressSolenoid(1); // S1
    Tick();
    EXPECT_TRUE(line.sent.contains("F002"));
    EXPECT_FALSE(line.sent.contains("F008"));
    line.sent.clear();
    Tick();
    EXPECT_TRUE(line.sent.contains("F008"));
    line.sent.clear();
    Tick();
    for (const QByteArray& cmd : line.sent)
        EXPECT_FALSE(cmd.startsWith("F0")) << cmd.constData();
}

TEST_F(SelectorTestCore, LoopWalksEightTicksAndLatches) {
    t.OutputEnabled = {true, true, false, true, true, true, true};
    t.ChooseImpuls();
    t.StartLoop();
    EXPECT_TRUE(t.Latch); // "Loop" ticks "Latch"
    t.ChooseImpuls();
    EXPECT_TRUE(t.Latch); // "Impuls" during the loop is undone
    QList<std::array<bool, 7>> leds;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(t.Mode(), TCheckMode::Loop);
        Tick();
        leds << t.OutputLed;
    }
    // The seven latches walk bits 0x01 to 0x40; E904 is still sent for output 3. The loop ends
    // with the solenoid pulse F001 and the latch E980, and none of the monitor reads are sent.
    EXPECT_EQ(line.sent, (QList<QByteArray>{"E901", "E902", "E904", "E908", "E910", "E920", "E940",
                                            "F001", "E980"}));
    // Output 3's LED stays dark because its record disabled it.
    EXPECT_EQ(leds[2], (std::array<bool, 7>{})); // output 3 is no output
    EXPECT_TRUE(leds[3][3]);
    EXPECT_EQ(leds[7], (std::array<bool, 7>{}));
    EXPECT_EQ(t.Mode(), TCheckMode::Monitor);
}

TEST_F(SelectorTestCore, InsertionModeComesFirst) {
    t.StartLoop();
    t.BeginInsertionTest();
    t.LastEventCounter = 4;
    line.answers = {{"e5", Hex("050500000000000000000000")}};
    const TCheckTickResult r = Tick();
    // Insertion mode sends only its three requests, even though a loop was started first.
    EXPECT_EQ(line.sent, (QList<QByteArray>{"E7FFFF", "E401", "E5"}));
    // Counter 5 after 4 gives one event: 05 00 is Coin 5.
    EXPECT_EQ(r.Events, QStringList{"Coin 5"});
    EXPECT_EQ(t.LoopMask, 1); // the loop waits
}

TEST_F(SelectorTestCore, ATickStopsWhenTheWindowCloses) {
    int asked = 0;
    // The predicate holds for the first check only, so two requests go out before the tick gives
    // up.
    const TCheckTickResult r = t.Tick(line.Ask(), [&] { return ++asked < 2; });
    EXPECT_FALSE(r.Completed);
    EXPECT_EQ(line.sent.size(), 2);
}

// Exact halves go to the even neighbour (13/2 gives 6, 15/2 gives 8), the same way for negative
// values; other ratios go to the nearest integer, so 7/3 gives 2.
TEST(RoundRatio, HalvesGoToTheEvenNeighbour) {
    const struct {
        qint64 num, den, expected;
    } cases[] = {{13, 2, 6},      {15, 2, 8}, {-13, 2, -6}, {-15, 2, -8},
                 {3120, 168, 19}, {7, 3, 2},  {-7, 3, -2},  {0, 5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundRatio(c.num, c.den), c.expected) << c.num << "/" << c.den;
}

} // namespace
