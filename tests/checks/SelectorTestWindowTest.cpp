// The selector test window against the simulated selector: what it sends,
// what it shows, and that only one of its requests is on the line at a time.
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "ChecksFixture.h"
#include "tests/support/TestPictures.h"
#include "widgets/DipSwitch.h"
#include "widgets/Led.h"
#include "widgets/Line.h"
#include "widgets/RotateLabel.h"

using namespace checks;

namespace {

// Fixture for the selector test window: f points at the shared CheckFrm window, and the helpers
// below let each test open it, run its polling ticks by hand and read its switches and LEDs by
// number.
class SelectorTestWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // f is the global window itself, so whatever one test leaves in it is seen by the next;
        // the Test reset below is what keeps the cases apart.
        f = CheckFrm;
        // The window keeps its state from one opening to the next; each test
        // starts from a new one.
        f->Test = TSelectorTest();
    }
    // Shows the window and waits for its activation; the timer is then
    // stopped, so that the test runs the ticks itself.
    void Open() {
        f->show();
        // Timer1 becoming active marks the end of activation; kGenerousWaitMs bounds the wait, so
        // a window that never activates fails the test instead of hanging it.
        ASSERT_TRUE(WaitUntil([&] { return f->Timer1->isActive(); }, kGenerousWaitMs));
        f->Timer1->stop();
        // Clearing after activation leaves only the frames of the test's own ticks and clicks in
        // the records.
        sim.ClearRecords();
    }
    void Tick() {
        // Runs one tick directly instead of waiting for the timer, so each tick's frames are known
        // exactly.
        f->Timer1Timer();
        // The tick handler can leave Timer1 running; stopping it here keeps a second tick from
        // starting on its own between the test's checks.
        f->Timer1->stop();
    }
    // n goes in unchanged as the index into the window's arrays, so the tests use the window's own
    // numbering: switches 7 to 12 are SW1 and 1 to 6 are SW2.
    bool Switch(int n) const { return f->mDipSwitch[size_t(n)]->State(); }
    bool Led(int n) const { return f->imLed[size_t(n)]->Checked(); }

    // Null until SetUp assigns CheckFrm.
    TCheckFrm* f = nullptr;
};

TEST_F(SelectorTestWindow, ActivationReadsTheCounterAndTheLineRecords) {
    sim.SetEventCounter(9);
    sim.SetMemory(0x0710, QByteArray::fromHex("8100000000000000")); // output 3: an input
    sim.SetMemory(0x0718, QByteArray::fromHex("0103000000000000")); // output 4: sorter S3
    // Cleared before show, unlike in Open, so the activation's own reads stay in the records for
    // the checks below.
    sim.ClearRecords();
    f->show();
    ASSERT_TRUE(WaitUntil([&] { return f->Timer1->isActive(); }, kGenerousWaitMs));
    f->Timer1->stop();
    // Activation sends one 229 and then seven 255/2 requests, in that order, before Timer1 starts.
    EXPECT_EQ(Headers(sim),
              (QStringList{"229", "255/2", "255/2", "255/2", "255/2", "255/2", "255/2", "255/2"}));
    // The three commented addresses give eight bytes per output: output 3 at 0x0710, output 4 at
    // 0x0718 and output 7 at 0x0730, so frame 7, the last, reads output 7's record.
    EXPECT_EQ(FramesHex(sim)[7], "020401FF02073008B9"); // output 7 at 0x0730, 8 bytes
    // The counter read at activation is kept as the value later event reads are compared with.
    EXPECT_EQ(f->Test.LastEventCounter, 9);
    // Output 3's record marks it as an input, so its button is hidden; output 4 keeps its button.
    EXPECT_TRUE(f->SpeedButton[3]->isHidden());
    EXPECT_FALSE(f->SpeedButton[4]->isHidden());
    // S3 is shown because output 4's record names sorter S3; none of the set records names S2, so
    // its button stays hidden.
    EXPECT_FALSE(f->SpeedButton[12]->isHidden()); // S3
    EXPECT_TRUE(f->SpeedButton[11]->isHidden());  // S2
    EXPECT_FALSE(f->SpeedButton[9]->isHidden());  // M
}

TEST_F(SelectorTestWindow, Inputs0581AndReopeningWithInputs0) {
    sim.SetInputs(0x05, 0x81);
    Open();
    Tick();
    // 0x05 has only bits 0 and 2 set: SW1 switches 1 and 3 (indexes 7 and 9) are on and switch 2
    // is off.
    EXPECT_TRUE(Switch(7)); // SW1 switch 1
    EXPECT_FALSE(Switch(8));
    EXPECT_TRUE(Switch(9)); // SW1 switch 3
    EXPECT_FALSE(Led(1));   // input 1
    // 0x81 sets bits 0 and 7 of the second byte: SW2 switch 1 is on and input 2's LED is lit.
    EXPECT_TRUE(Switch(1)); // SW2 switch 1
    EXPECT_FALSE(Switch(2));
    EXPECT_TRUE(Led(2)); // input 2
    // Closes the window; f->Test is not reset before the second opening, so the checks below show
    // that no switch or LED keeps its earlier state.
    f->Button1Click();

    sim.SetInputs(0x00, 0x00);
    Open();
    Tick();
    // All twelve switches, in both banks, must read off after inputs of 0x00.
    for (int n = 1; n <= 12; ++n)
        EXPECT_FALSE(Switch(n)) << n;
    EXPECT_FALSE(Led(1));
    EXPECT_FALSE(Led(2));
}

TEST_F(SelectorTestWindow, AnalogPanel) {
    sim.SetAnalog(QByteArray::fromHex("05C202E10A0C08090578AA"));
    Open();
    Tick();
    // Each label and gauge is set from the analog bytes read in the tick; the gauges carry the
    // same numbers as Label10 and Label15, 100 and 50.
    EXPECT_EQ(f->Label10->text(), "100 mV");
    EXPECT_EQ(f->Label15->text(), "50 mV");
    EXPECT_EQ(f->Label16->text(), "19  V");
    EXPECT_EQ(f->Gauge1->value(), 100);
    EXPECT_EQ(f->Gauge2->value(), 50);
}

TEST_F(SelectorTestWindow, ShortAnswersLeaveTheDisplaysAsTheyWere) {
    sim.SetInputs(0x05, 0x81);
    sim.SetAnalog(QByteArray::fromHex("05C202E10A0C08090578AA"));
    Open();
    Tick();
    sim.SetInputs(0x00, 0x00);
    sim.SetAnalog(QByteArray(11, char(0)));
    sim.SetDeviceType("QV24");
    sim.SetShortReplyBytes(1);
    // Replies are now cut to one byte, so the second tick's reads can't be used; had the window
    // taken the zeroed inputs, the zeroed analog bytes or the QV24 type, the checks below would
    // fail.
    sim.InjectFault(SimFault::ShortReply, true);
    Tick();
    EXPECT_TRUE(Switch(7));
    EXPECT_TRUE(Led(2));
    // The device type that came in a short reply is ignored too, so the QV36 bank stays visible.
    EXPECT_FALSE(f->Label2->isHidden()); // still the QV36 bank
    EXPECT_EQ(f->Label16->text(), "19  V");
    EXPECT_EQ(f->Gauge1->value(), 100);
}

TEST_F(SelectorTestWindow, TheQV36BankIsShownAndHidden) {
    Open();
    Tick();
    // Widgets of the second bank, shown only while the selector reports QV36.
    QWidget* bank2[] = {f->Label2,  f->mDipSwitch[1],  f->mDipSwitch[6], f->Line[1],
                        f->Line[4], f->RotateLabel[1], f->RotateLabel[7]};
    for (QWidget* w : bank2)
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    // One tick after the type changes is enough, because the type is read on every tick.
    sim.SetDeviceType("QV24");
    Tick();
    for (QWidget* w : bank2)
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // The first bank stays visible for QV24.
    for (QWidget* w : std::initializer_list<QWidget*>{f->Label1, f->mDipSwitch[7], f->Line[5],
                                                      f->RotateLabel[8], f->RotateLabel[14]})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
}

TEST_F(SelectorTestWindow, S1AndS3ArePulsedOnConsecutiveTicks) {
    sim.SetMemory(0x0718, QByteArray::fromHex("0103000000000000"));
    sim.SetMemory(0x0728, QByteArray::fromHex("0103000000000000"));
    Open();
    // S3 is clicked before S1, yet S1's pulse goes out first; each click lights its LED at once,
    // before any frame is sent.
    f->SpeedButton[12]->click(); // S3
    f->SpeedButton[10]->click(); // S1
    EXPECT_TRUE(Led(16));
    EXPECT_TRUE(Led(18));
    Tick();
    // One pulse per tick: 0x02 for S1 clears LED 16 and leaves LED 18 waiting.
    EXPECT_EQ(sim.SolenoidPulses(), QList<quint8>{0x02});
    EXPECT_FALSE(Led(16));
    EXPECT_TRUE(Led(18));
    Tick();
    // The second tick sends S3's pulse, 0x08, and its LED goes out.
    EXPECT_EQ(sim.SolenoidPulses(), (QList<quint8>{0x02, 0x08}));
    EXPECT_FALSE(Led(18));
}

TEST_F(SelectorTestWindow, ImpulsWithOutputs2And5Sends238With12ThenClears) {
    Open();
    // RadioButton2 selects impulse mode; outputs 2 and 5 then light LEDs 9 and 12.
    f->RadioButton2->click();
    f->SpeedButton[2]->click();
    f->SpeedButton[5]->click();
    EXPECT_TRUE(Led(9));
    EXPECT_TRUE(Led(12));
    Tick();
    // Both outputs go in one request: 0x12 sets bits 1 and 4, output n being bit n−1.
    EXPECT_EQ(sim.OutputTests(), QList<quint8>{0x12});
    // Timer2 turns the LEDs off on its own and then stops.
    EXPECT_TRUE(f->Timer2->isActive());
    ASSERT_TRUE(WaitUntil([&] { return !Led(9) && !Led(12); }, kGenerousWaitMs));
    EXPECT_FALSE(f->Timer2->isActive());
    sim.ClearRecords();
    Tick();
    // The next tick sends only the monitoring requests; no output request is left over.
    EXPECT_EQ(Headers(sim), (QStringList{"237", "255/8", "255/4", "236"}));
}

TEST_F(SelectorTestWindow, LatchSends233With00EveryTick) {
    Open();
    // Here the real timer drives the ticks, to check that the request repeats on each tick.
    f->Timer1->start();
    ASSERT_TRUE(WaitUntil([&] { return Headers(sim).count("233") >= 3; }, kGenerousWaitMs));
    f->Button1Click();
    for (const QString& frame : FramesHex(sim))
        if (frame.startsWith("020101E9")) {
            EXPECT_EQ(frame.mid(8, 2), "00");
        }
}

TEST_F(SelectorTestWindow, LoopSwitchesToLatchAndWalksTheOutputs) {
    Open();
    f->RadioButton2->click();
    // Starting the loop in impulse mode switches to latch, and a click on impulse while the loop
    // runs is refused.
    f->SpeedButton[8]->click();
    EXPECT_TRUE(f->RadioButton1->isChecked());
    f->RadioButton2->click();
    EXPECT_TRUE(f->RadioButton1->isChecked());
    QList<quint8> latched;
    for (int i = 0; i < 8; ++i) {
        Tick();
        latched << sim.LatchedOutputs();
    }
    // Eight ticks walk one bit from 0x01 to 0x80, outputs 1 to 8, one output per tick.
    EXPECT_EQ(latched, (QList<quint8>{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}));
    // A single solenoid pulse, 0x01, goes out over the eight ticks.
    EXPECT_EQ(sim.SolenoidPulses(), QList<quint8>{0x01});
    EXPECT_EQ(Headers(sim).count("237"), 0); // monitoring paused
}

TEST_F(SelectorTestWindow, InsertionTestListsTheEventsWithTheirResults) {
    sim.SetEventCounter(4);
    Open();
    // Ticking the box reads the event counter (4) and shows the list, still empty.
    f->CheckBox1->click();
    EXPECT_FALSE(f->ListBox1->isHidden());
    EXPECT_EQ(f->Test.LastEventCounter, 4);
    sim.PushEvent(5, 0);
    sim.PushEvent(0, 1);
    sim.PushEvent(12, 0);
    sim.ClearRecords();
    Tick();
    // While the insertion test runs, a tick sends 231, 228 and 229 only; the monitoring requests
    // are left out.
    EXPECT_EQ(Headers(sim), (QStringList{"231", "228", "229"}));
    ASSERT_EQ(f->ListBox1->count(), 3);
    EXPECT_EQ(f->ListBox1->item(0)->text(), "Coin 5");
    // The second event comes out as Rejected, the other two as their coin numbers.
    EXPECT_EQ(f->ListBox1->item(1)->text(), "Rejected");
    EXPECT_EQ(f->ListBox1->item(2)->text(), "Coin 12");
    // Running the insertion test also leaves the selector accepting coins with all sixteen inhibit
    // bits set.
    EXPECT_TRUE(sim.CoinsAccepted());
    EXPECT_EQ(sim.Inhibits(), 0xFFFF);

    // A jump of six adds no line and takes the counter over.
    for (int i = 0; i < 6; ++i)
        sim.PushEvent(1, 0);
    Tick();
    EXPECT_EQ(f->ListBox1->count(), 3);
    // After the three events the counter was 7; six more make 13, which the window takes over
    // without listing any of them.
    EXPECT_EQ(f->Test.LastEventCounter, 13);

    f->CheckBox1->click();
    EXPECT_TRUE(f->ListBox1->isHidden());
    // Unticking hides the list and empties it.
    EXPECT_EQ(f->ListBox1->count(), 0);
}

TEST_F(SelectorTestWindow, InsertionTestTickedDuringATickWaitsForIt) {
    sim.SetEventCounter(3);
    Open();
    // Tick the box while the tick's first request (237) waits for its reply.
    bool clicked = false;
    // PollObserver is called while the link waits for a reply; its first call once a frame has
    // gone out falls inside the tick's first request.
    ccTfrm->PollObserver = [&](int) {
        if (clicked || Headers(sim).isEmpty()) return;
        clicked = true;
        f->CheckBox1->click();
    };
    Tick();
    ccTfrm->PollObserver = nullptr;
    ASSERT_TRUE(clicked);
    // The tick's four requests finish first; only then do the box's 233 and 229 go out, so no two
    // requests overlap on the line.
    EXPECT_EQ(Headers(sim), (QStringList{"237", "255/8", "255/4", "236", "233", "229"}));
    // The 229 read after the tick gives the counter the list starts from.
    EXPECT_EQ(f->Test.LastEventCounter, 3);
    EXPECT_FALSE(f->ListBox1->isHidden());
}

TEST_F(SelectorTestWindow, ASelectorThatDisappearsLeavesTheWindowUsable) {
    Open();
    // With no answers, every request ends in a time-out.
    sim.InjectFault(SimFault::NoAnswer, true);
    f->Timer1->start();
    // Two ticks of time-outs; the buttons work in the waits.
    ASSERT_TRUE(WaitUntil([&] { return Headers(sim).count("233") >= 2; }, kGenerousWaitMs));
    // Queued so that the click arrives inside a wait; LED 8 lighting up shows that the window
    // handles events between time-outs.
    QTimer::singleShot(0, f, [&] { f->SpeedButton[1]->click(); });
    ASSERT_TRUE(WaitUntil([&] { return Led(8); }, kGenerousWaitMs));
    // Close while a request waits: the tick ends there and the timer stays off.
    bool closed = false;
    int framesAtClose = 0;
    ccTfrm->PollObserver = [&](int) {
        if (closed) return;
        // The guard makes the close happen once, on the first wait after this point.
        closed = true;
        framesAtClose = int(sim.Frames().size());
        f->Button1->click();
    };
    ASSERT_TRUE(WaitUntil([&] { return closed; }, kGenerousWaitMs));
    // The request that was waiting has to return before the checks; ExchangeWaiting stays true
    // until it does.
    ASSERT_TRUE(WaitUntil([&] { return !f->ExchangeWaiting(); }, kGenerousWaitMs));
    ccTfrm->PollObserver = nullptr;
    EXPECT_TRUE(f->isHidden());
    // 600 ms of running events gives a restarted timer time to send something; the frame count
    // must not move.
    WaitProcessingEvents(600);
    EXPECT_FALSE(f->Timer1->isActive());
    EXPECT_EQ(int(sim.Frames().size()), framesAtClose);
}

TEST_F(SelectorTestWindow, TheLauncherIdentifiesFirstAndNothingFollowsTheClose) {
    // Close the window during its second tick, then launch it again.
    int framesAtClose = -1;
    auto closeDuringATick = [&] {
        // Parented to f so it can't outlive the window; it polls every millisecond for the second
        // tick's wait, then clicks Close there once and deletes itself.
        auto* t = new QTimer(f);
        QObject::connect(t, &QTimer::timeout, f, [&, t] {
            if (Headers(sim).count("237") < 2 || !f->ExchangeWaiting()) return;
            t->stop();
            t->deleteLater();
            framesAtClose = int(sim.Frames().size());
            f->Button1->click();
        });
        t->start(1);
    };
    closeDuringATick();
    // SpeedButton6Click runs the window until it is closed, which is why framesAtClose is already
    // set when it returns.
    m->SpeedButton6Click();
    ASSERT_GE(framesAtClose, 0);
    const QStringList first = Headers(sim);
    // The identification (246) comes before any of the window's own requests, and is sent only
    // once.
    EXPECT_EQ(first.mid(0, 2), (QStringList{"246", "255/8"}));
    EXPECT_EQ(first.count("246"), 1);
    EXPECT_EQ(int(sim.Frames().size()), framesAtClose); // the waiting request was the last

    sim.ClearRecords();
    framesAtClose = -1;
    closeDuringATick();
    m->SpeedButton6Click();
    // A close in the middle of a request does not change the next launch: it still starts with
    // 246.
    EXPECT_EQ(Headers(sim).value(0), "246"); // the identification comes first
}

TEST_F(SelectorTestWindow, TheLauncherOpensNothingWithoutASelector) {
    sim.InjectFault(SimFault::NoAnswer, true);
    m->SpeedButton6Click();
    EXPECT_TRUE(f->isHidden());
    // Without an answer to 246 the window is never shown and no other request is sent.
    EXPECT_EQ(Headers(sim), QStringList{"246"});
}

TEST_F(SelectorTestWindow, LayoutOfTheSwitchesLinesAndLeds) {
    const QList<TRotateLabel*> labels = f->GroupBox1->findChildren<TRotateLabel*>();
    EXPECT_EQ(labels.size(), 14);
    for (TRotateLabel* l : labels) {
        EXPECT_EQ(l->Escapement(), 90) << l->objectName().toStdString();
        EXPECT_EQ(l->TextStyle(), tsNone);
        EXPECT_EQ(l->font().pointSize(), 8);
        EXPECT_EQ(l->font().family(), "Arial");
    }
    EXPECT_EQ(f->RotateLabel1->text(), "ON");
    EXPECT_EQ(f->RotateLabel[2]->text(), "1");
    EXPECT_EQ(f->RotateLabel[13]->text(), "6");
    const QList<TLine*> lines = f->findChildren<TLine*>();
    EXPECT_EQ(lines.size(), 8);
    for (TLine* l : lines) {
        EXPECT_EQ(l->LineColor(), QColor(Qt::black));
        EXPECT_EQ(l->LineWidth(), 1);
        EXPECT_FALSE(l->Arrow1() || l->Arrow2());
    }
    const QList<TimLed*> leds = f->findChildren<TimLed*>();
    EXPECT_EQ(leds.size(), 18);
    // A default TimLed gives the off colour that every LED of the window must differ from.
    const TimLed plain;
    for (TimLed* l : leds) {
        EXPECT_EQ(l->size(), QSize(14, 14)) << l->objectName().toStdString();
        EXPECT_NE(l->OffColor(), plain.OffColor());
        EXPECT_NE(l->OnColor(), l->OffColor());
    }
    const QList<TmDipSwitch*> switches = f->findChildren<TmDipSwitch*>();
    EXPECT_EQ(switches.size(), 12);
    for (TmDipSwitch* s : switches) {
        EXPECT_EQ(s->Orientation(), dipHorizontal);
        EXPECT_FALSE(s->isEnabled());
        EXPECT_EQ(s->size(), QSize(20, 12));
    }
    // Switch 1 is the lowest of its bank.
    EXPECT_GT(f->mDipSwitch[7]->y(), f->mDipSwitch[12]->y());
    EXPECT_GT(f->mDipSwitch[1]->y(), f->mDipSwitch[6]->y());
}

// A picture of the window during a tick, for a look by eye
// (qv36_selector_test.png in the temporary folder).
TEST_F(SelectorTestWindow, PictureDuringATick) {
    sim.SetInputs(0x25, 0x83);
    sim.SetOptos(0x05);
    sim.SetAnalog(QByteArray::fromHex("049001F00A0C08090578AA"));
    sim.SetMemory(0x0718, QByteArray::fromHex("0103000000000000"));
    Open();
    Tick();
    f->SpeedButton[2]->click();
    f->SpeedButton[5]->click();
    f->SpeedButton[9]->click();
    QPixmap picture;
    ccTfrm->PollObserver = [&](int) {
        // Grabbed on the first wait of the tick, so the picture shows the window in the middle of
        // an exchange; later waits leave it as it is.
        if (picture.isNull()) picture = f->grab();
    };
    Tick();
    ccTfrm->PollObserver = nullptr;
    // A null picture would mean the tick never waited for a reply.
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(PicturePath(QStringLiteral("qv36_selector_test.png"))));
}

} // namespace
