// The coin programming window against the simulated selector.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTimer>

#include "ToolsFixture.h"
#include "tests/sim/SimTestUtil.h"
#include "widgets/umEdit.h"

namespace {

// The six measurement bytes of a simulated coin, all equal.
QByteArray All(quint8 v) {
    return QByteArray(6, char(v));
}

// MIN_INSERTION=0F read as hex is 15, which matches the list turning green only at the fifteenth
// sample in the colour test.
const QByteArray Settings = "[SETTINGS]\r\nccTalkAddr=02\r\nComPort=COM1\r\n\r\n"
                            "[SUPPORTED TYPES]\r\nQV36=1\r\n\r\n"
                            "[COIN PROG]\r\nMIN_INSERTION=0F\r\n\r\n";

// Writes the six addends of the [BASE_1] section in key order from a space-separated list. A
// missing entry becomes an empty value. Texts such as 300 or -2 are kept as written, and the
// window wraps them itself.
QByteArray Base(const char* values) {
    const QList<QByteArray> v = QByteArray(values).split(' ');
    const char* keys[6] = {"AM1_ADD", "PH1_ADD", "AM2_ADD", "PH2_ADD", "PI3_ADD", "DIM_ADD"};
    QByteArray s = "[BASE_1]\r\n";
    for (int k = 0; k < 6; ++k)
        s += QByteArray(keys[k]) + "=" + v.value(k) + "\r\n";
    return s;
}

// An enabled, programmed channel record.
const QByteArray Programmed = QByteArray::fromHex("6464646464640505050505057001000A");
// Written into all sixteen channels in SetUp, so no channel starts as programmed.
const QByteArray Erased(16, char(0xFF));

} // namespace

class CprgTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        // Zero addends make each tolerance the scaled spread alone.
        WriteSettings(Settings + Base("0 0 0 0 0 0"));
        f = CprgFrm;
        for (int n = 1; n <= 16; ++n)
            m->StringToChannel(quint8(n), Erased);
        f->ComboBox2->setCurrentIndex(tlMiddle);
    }
    // Activation without showing the window; the sampling timer is driven by hand.
    void Activate() {
        // FormActivate starts Timer1, and stopping it leaves every tick to the test.
        f->FormActivate();
        f->Timer1->stop();
    }
    void Sample(const QByteArray& six) {
        sim.InsertCoin(0, six);
        Tick();
    }
    void Tick() {
        // Timer1Timer may restart the timer, so it is stopped after each hand-driven tick.
        f->Timer1Timer();
        f->Timer1->stop();
    }
    // Edit 2p - 1 holds the value and edit 2p the tolerance of parameter p, as the sampling tests
    // read them.
    QString Edit(int n) const { return f->umNumberEdit[size_t(n)]->text(); }
    QColor ListColour() const { return f->ListBox1->palette().color(QPalette::Text); }
    // Data bytes of every 228 request.
    QByteArray MasterInhibits() const {
        QByteArray out;
        for (const QByteArray& fr : sim.Frames())
            if (quint8(fr[3]) == 228 && fr.size() == 6) out += fr[4];
        return out;
    }
    TCprgFrm* f = nullptr;
};

// Spread 0.7071 x 1.96 rounds to 1. Adding the addends 2 0 1 0 3 300 gives 3 1 2 1 4, and 301 mod
// 256 = 45.
TEST_F(CprgTest, TwoSamplesGiveTheMeanAndTheToleranceWithTheAddend) {
    WriteSettings(Settings + Base("2 0 1 0 3 300"));
    Activate();
    Sample(All(100));
    Sample(All(101));
    ASSERT_EQ(f->ListBox1->count(), 2);
    EXPECT_EQ(f->ListBox1->item(1)->text(), QStringLiteral("101 101 101 101 101 101 "));
    // Values 100 (100.5 halves to even), tolerance Round(1.386) = 1 plus the addend.
    const char* tol[6] = {"3", "1", "2", "1", "4", "45"};
    for (int p = 1; p <= 6; ++p) {
        EXPECT_EQ(Edit(2 * p - 1), QStringLiteral("100"));
        EXPECT_EQ(Edit(2 * p), QString::fromLatin1(tol[p - 1]));
    }
    EXPECT_TRUE(f->State.SamplesModified);
}

// One sample has no spread, so each tolerance is its addend modulo 256: 300 gives 44 and -2 gives
// 254.
TEST_F(CprgTest, OneSampleGivesTheAddendsAloneAndTheyWrap) {
    WriteSettings(Settings + Base("5 300 -2 0 255 7"));
    Activate();
    Sample(QByteArray::fromHex("0A141E28323C"));
    const char* val[6] = {"10", "20", "30", "40", "50", "60"};
    const char* tol[6] = {"5", "44", "254", "0", "255", "7"};
    for (int p = 1; p <= 6; ++p) {
        EXPECT_EQ(Edit(2 * p - 1), QString::fromLatin1(val[p - 1]));
        EXPECT_EQ(Edit(2 * p), QString::fromLatin1(tol[p - 1]));
    }
}

// The first 243 request gets no answer, so that calculation uses zero addends. The next tick reads
// the version and applies the addend 9 to a spread of 0.
TEST_F(CprgTest, NoDatabaseVersionMeansNoAddends) {
    WriteSettings(Settings + Base("9 9 9 9 9 9"));
    Activate();
    sim.InjectFault(SimFault::NoAnswer, false, 243);
    Sample(All(50));
    EXPECT_EQ(Edit(2), QStringLiteral("0"));
    Sample(All(50));
    EXPECT_EQ(Edit(2), QStringLiteral("9"));
}

// Fourteen samples stay red. The fifteenth reaches the required count and turns the list green.
// Deleting one drops the list below the count again.
TEST_F(CprgTest, ListTurnsGreenAtTheRequiredSampleAndRedAgainAfterADelete) {
    Activate();
    for (int i = 0; i < 14; ++i)
        Sample(All(quint8(100 + i % 2)));
    EXPECT_EQ(f->ListBox1->count(), 14);
    EXPECT_EQ(ListColour(), QColor(255, 0, 0));
    Sample(All(100));
    EXPECT_EQ(ListColour(), QColor(0, 128, 0));
    f->ListBox1->item(3)->setSelected(true);
    f->Button3Click();
    EXPECT_EQ(f->ListBox1->count(), 14);
    EXPECT_EQ(ListColour(), QColor(255, 0, 0));
    Sample(All(100));
    EXPECT_EQ(ListColour(), QColor(0, 128, 0));
}

// Both coins fall within one tick, so only the latest measurement (95) is fetched with a single
// 255/5. The second tick finds the counter unchanged and adds nothing.
TEST_F(CprgTest, TwoCoinsWithinOneTickGiveOneLine) {
    Activate();
    sim.InsertCoin(0, All(90));
    sim.InsertCoin(0, All(95));
    Tick();
    Tick();
    ASSERT_EQ(f->ListBox1->count(), 1);
    EXPECT_EQ(f->ListBox1->item(0)->text(), SampleLine({95, 95, 95, 95, 95, 95}));
    EXPECT_EQ(Count("255/5"), 1);
}

// Channel 1 is reported as programmed and its record is kept exactly as read. Choosing the erased
// channel 2 with automatic answers asks nothing and sets the options the checks below list.
TEST_F(CprgTest, AnEnabledChannelIsAnnouncedAndKeptAFreeOneGetsNewOptions) {
    m->StringToChannel(1, Programmed);
    Activate();
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Channel 1 is allready programmed!"});
    EXPECT_EQ(f->ChannelToStr(), Programmed);

    MessageScript::Clear();
    MessageScript::SetAutoAnswer(true);
    f->ComboBox1->setCurrentIndex(1);
    f->ComboBox1Change();
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
    EXPECT_EQ(f->State.CurrentChannel, 2);
    EXPECT_TRUE(f->CheckBox1->isChecked());
    EXPECT_FALSE(f->CheckBox2->isChecked());
    EXPECT_TRUE(f->CheckBox3->isChecked());
    EXPECT_FALSE(f->CheckBox4->isChecked());
    EXPECT_EQ(f->ComboBox3->currentIndex(), 1);
    EXPECT_EQ(f->ComboBox4->currentIndex(), 0);
    EXPECT_EQ(f->ComboBox5->currentIndex(), 0);
    EXPECT_EQ(f->ComboBox6->currentIndex(), 0);
    EXPECT_EQ(Edit(13), QStringLiteral("1"));
    EXPECT_EQ(Edit(1), QStringLiteral("255")); // the values stay as read
}

// Each row of check boxes must give its flag byte in both the selector's memory and m's copy. The
// save also moves on to channel 2, sets bit 0 of the mask and sends a 228 with 0 last.
TEST_F(CprgTest, SaveWritesTheFlagByteOfTheBoxesAndMovesOn) {
    struct Case {
        bool ccTalk, sel, en, fake;
        quint8 flags;
    };
    const Case cases[] = {{true, true, true, false, 0x74},
                          {true, true, true, true, 0x76},
                          {false, false, false, false, 0x79}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Activate();
        f->CheckBox1->setChecked(c.ccTalk);
        f->CheckBox2->setChecked(c.sel);
        f->CheckBox3->setChecked(c.en);
        f->CheckBox4->setChecked(c.fake);
        MessageScript::Push(QMessageBox::Ok);
        f->Button4Click();
        // Saving restarts the timer, which this test drives by hand.
        f->Timer1->stop();
        EXPECT_EQ(quint8(SimChannel(1)[12]), c.flags);
        EXPECT_EQ(quint8(m->ChannelToString(1)[12]), c.flags);
        EXPECT_EQ(f->State.CurrentChannel, 2);
        EXPECT_EQ(f->State.SavedChannelsMask, 1);
        EXPECT_EQ(MessageScript::Shown().first(), QStringLiteral("Press OK to save channel 1"));
        EXPECT_EQ(MasterInhibits().back(), char(0));
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(true);
        // Restores the erased channel 1 in m and in the simulator memory at 0x0600, so the next
        // row starts alike.
        m->StringToChannel(1, Erased);
        sim.SetMemory(0x0600, Erased);
    }
}

// Index 15 is channel 16. A save there has no next channel, so the samples and the modified flag
// stay.
TEST_F(CprgTest, SaveOnChannel16StaysThereAndCloseStillAsks) {
    Activate();
    f->ComboBox1->setCurrentIndex(15);
    f->ComboBox1Change();
    Sample(All(80));
    MessageScript::Push(QMessageBox::Ok);
    f->Button4Click();
    f->Timer1->stop();
    EXPECT_EQ(f->State.CurrentChannel, 16);
    EXPECT_EQ(f->ListBox1->count(), 1);
    EXPECT_TRUE(f->State.SamplesModified);
    MessageScript::Clear();
    MessageScript::Push(QMessageBox::No);     // text 93: drop the samples
    MessageScript::Push(QMessageBox::Cancel); // text 231: stay open
    f->Button1Click();
    EXPECT_EQ(MessageScript::Shown(),
              (QStringList{"Data not saved! Save now to channel 16 ?", "Save data to NV memory?"}));
    // The Cancel to the store question writes nothing to NV memory and leaves the window open.
    EXPECT_EQ(sim.StoreCount(), 0);
    EXPECT_EQ(f->ListBox1->count(), 1); // not closed
}

// Answering Yes twice saves the sample to channel 1, then stores and resets once.
TEST_F(CprgTest, CloseSavesStoresAndReleasesTheInhibit) {
    Activate();
    Sample(All(60));
    sim.ClearRecords();
    MessageScript::Push(QMessageBox::Yes); // text 93: save
    MessageScript::Push(QMessageBox::Yes); // text 231: store
    f->Button1Click();
    EXPECT_EQ(SimChannel(1).left(6), All(60));
    EXPECT_EQ(sim.StoreCount(), 1);
    EXPECT_EQ(sim.ResetCount(), 1);
    // 228 01 before the store and again at the close.
    EXPECT_EQ(MasterInhibits(), QByteArray::fromHex("0101"));
    // Around the last 255/3 the order is 228, 255/3, header 1 (the reset), then 228.
    EXPECT_EQ(Headers(sim).mid(Headers(sim).lastIndexOf("255/3") - 1, 4),
              (QStringList{"228", "255/3", "1", "228"}));
    EXPECT_EQ(f->ListBox1->count(), 0);
    EXPECT_FALSE(f->State.SamplesModified);
    EXPECT_FALSE(f->Timer1->isActive());
}

// A 228 with 0 goes out before the 226 counter request fails. The failure reports a communication
// error and leaves the timer stopped.
TEST_F(CprgTest, ActivationInhibitsAndAFailedCounterStopsIt) {
    sim.InjectFault(SimFault::NoAnswer, false, 226);
    f->FormActivate();
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Communication error"});
    EXPECT_FALSE(f->Timer1->isActive());
    EXPECT_EQ(MasterInhibits(), QByteArray(1, char(0)));
    // A short counter reply is no reply either.
    MessageScript::Clear();
    MessageScript::SetAutoAnswer(true);
    sim.InjectFault(SimFault::ShortReply, false, 226);
    f->FormActivate();
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Communication error"});
}

// A short 226 reply during sampling makes the tick send a 228 and take no sample. A short 255/5
// reply takes none either. The third tick still sees a changed counter and samples.
TEST_F(CprgTest, AFailedCounterDuringSamplingInhibitsAgain) {
    Activate();
    sim.ClearRecords();
    sim.InjectFault(SimFault::ShortReply, false, 226);
    sim.InsertCoin(0, All(70));
    Tick();
    EXPECT_EQ(Headers(sim), (QStringList{"226", "228"}));
    EXPECT_EQ(f->ListBox1->count(), 0);
    sim.InjectFault(SimFault::ShortReply, false, 255, 5);
    Tick();
    EXPECT_EQ(f->ListBox1->count(), 0);
    Tick(); // the counter still differs: the sample is taken now
    EXPECT_EQ(f->ListBox1->count(), 1);
}

// ComboBox4 at -1 leaves CVF unset. Answering No makes channelsave return false without any 255/3,
// mask bit or memory change.
TEST_F(CprgTest, NoToTheCvfQuestionWritesNothing) {
    Activate();
    f->ComboBox4->setCurrentIndex(-1);
    MessageScript::Push(QMessageBox::No);
    sim.ClearRecords();
    const QByteArray before = SimChannel(1);
    EXPECT_FALSE(f->channelsave());
    EXPECT_EQ(MessageScript::Shown(),
              QStringList{"CVF is not programmed. Do you want to continue?"});
    EXPECT_EQ(Count("255/3"), 0);
    EXPECT_EQ(f->State.SavedChannelsMask, 0);
    EXPECT_EQ(SimChannel(1), before);
}

// Cancel puts the choice back to channel 1 and keeps the sample. Yes saves it to channel 1 first,
// then moves to channel 5 with an empty list.
TEST_F(CprgTest, ChannelChoiceWithUnsavedSamples) {
    Activate();
    Sample(All(40));
    f->ComboBox1->setCurrentIndex(4);
    MessageScript::Push(QMessageBox::Cancel);
    f->ComboBox1Change();
    EXPECT_EQ(f->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(f->ListBox1->count(), 1);

    f->ComboBox1->setCurrentIndex(4);
    MessageScript::Push(QMessageBox::Yes);
    f->ComboBox1Change();
    f->Timer1->stop();
    EXPECT_EQ(SimChannel(1).left(6), All(40));
    EXPECT_EQ(f->State.CurrentChannel, 5);
    EXPECT_EQ(f->ListBox1->count(), 0);
}

// High level: 0.7071 x 2.53 = 1.789 rounds to 2, while the value 100 is kept. After Clear list
// there are no samples, so a later level change leaves the tolerance edit at 2.
TEST_F(CprgTest, ClearListKeepsTheEditsAndToleranceLevelChangesOnlyTolerances) {
    Activate();
    Sample(All(100));
    Sample(All(101));
    EXPECT_EQ(Edit(2), QStringLiteral("1"));
    f->ComboBox2->setCurrentIndex(tlHigh);
    f->ComboBox2Change();
    EXPECT_EQ(Edit(1), QStringLiteral("100"));
    EXPECT_EQ(Edit(2), QStringLiteral("2"));
    MessageScript::Push(QMessageBox::Yes);
    f->Button2Click();
    EXPECT_EQ(f->ListBox1->count(), 0);
    EXPECT_FALSE(f->State.SamplesModified);
    f->ComboBox2->setCurrentIndex(tlLow);
    f->ComboBox2Change();
    EXPECT_EQ(Edit(2), QStringLiteral("2"));
}

TEST_F(CprgTest, AClickDuringARequestWaitsForItAndIsNotLost) {
    Activate();
    sim.InsertCoin(0, All(30));
    sim.ClearRecords();
    int polls = 0;
    // On the second poll, while a request of the tick is still waiting, a Clear list click, a tick
    // and a channel choice all arrive.
    ccTfrm->PollObserver = [&](int) {
        if (++polls != 2) return;
        f->Button2Click();
        f->Timer1Timer();
        f->ComboBox1->setCurrentIndex(7);
        f->ComboBox1Change();
    };
    Tick();
    ccTfrm->PollObserver = nullptr;
    // Nothing started while the tick's requests waited.
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
    EXPECT_EQ(Headers(sim), (QStringList{"226", "255/5", "243"}));
    EXPECT_EQ(f->ListBox1->count(), 1);
    // Once the window is idle the latest of them runs, once: the channel
    // choice, with its question about the unsaved samples.
    MessageScript::Push(QMessageBox::No);
    // Spin runs the pending events, where the No to the unsaved-samples question drops the sample
    // before channel 8 is chosen.
    Spin(100);
    EXPECT_EQ(MessageScript::Shown(),
              QStringList{QStringLiteral("Data not saved! Save now to channel 1 ?")});
    EXPECT_EQ(f->ComboBox1->currentIndex(), 7);
    EXPECT_EQ(f->State.CurrentChannel, 8);
    EXPECT_EQ(f->ListBox1->count(), 0);
    // A second spin asks nothing more, so the choice ran only once.
    Spin(100);
    EXPECT_EQ(MessageScript::Shown().size(), 1);
}

TEST_F(CprgTest, AClickPutOffByARequestIsDroppedWhenTheWindowCloses) {
    Activate();
    {
        // A request of the window waits while the user clicks Clear list.
        ccTfrm->PollObserver = [&](int) {
            // Clears itself on the first poll, then clicks Clear list and closes while the request
            // waits. The spin below shows the put-off click asks nothing.
            ccTfrm->PollObserver = nullptr;
            f->Button2Click();
            f->CloseForm();
        };
        Tick();
    }
    Spin(100);
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
}

TEST_F(CprgTest, TheWindowSamplesOnItsOwnTimerWhenShown) {
    ModalProbe probe;
    // Starts only once the window's own timer runs and no request is in progress. It then inserts
    // a coin, waits for the timer to fetch it, and closes with No to the unsaved-samples question.
    probe.Arm(
        f, [&] { return f->Timer1->isActive() && !f->Busy(); },
        [&] {
            sim.InsertCoin(0, All(120));
            // The window's own timer fetches the coin's sample.
            EXPECT_TRUE(WaitUntil(
                [&] { return f->ListBox1->count() == 1 && Count("226") >= 3 && !f->Busy(); },
                kGenerousWaitMs))
                << "the window did not fetch the coin's sample on its timer";
            MessageScript::Push(QMessageBox::No);
            f->Button1Click();
        });
    f->exec();
    EXPECT_TRUE(probe.shown);
    EXPECT_GE(Count("226"), 3);
    EXPECT_EQ(Count("255/5"), 1);
    EXPECT_EQ(MessageScript::Shown().first(),
              QStringLiteral("Data not saved! Save now to channel 1 ?"));
    // The close sends 228 with 1 last and stops the timer.
    EXPECT_EQ(MasterInhibits().back(), char(1));
    EXPECT_FALSE(f->Timer1->isActive());
}
