// The tool-bar launchers of coin programming, erase, firmware upgrade and Exit.
#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include "ToolsFixture.h"
#include "widgets/umEdit.h"

namespace {
// The record the simulated selector holds in channel n (its sorter path n mod 9).
QByteArray Rec(int n) {
    // Every byte is 0x10 + n except byte 13, which is n mod 9. For example, channel 10 is sixteen
    // 0x1A bytes with byte 13 set to 1.
    QByteArray r(16, char(0x10 + n));
    r[13] = char(n % 9);
    return r;
}
} // namespace

// The selector holds Rec(n) in channel n while the main window's copy is all 0xFF, so a channel
// that was read shows up as a changed copy.
class LauncherTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        for (int n = 1; n <= 16; ++n) {
            sim.SetMemory(quint16(0x0600 + 16 * (n - 1)), Rec(n));
            m->StringToChannel(quint8(n), QByteArray(16, char(0xFF)));
        }
        sim.ClearRecords();
    }
};

TEST_F(LauncherTest, CoinsProgStopsAtTheChannelThatIsNotAnswered) {
    // From the read of channel 9 (255/2 at 0x0680) onwards, the selector stops answering.
    QObject::connect(&sim, &SimSelector::FrameReceived, [&](const QByteArray& fr) {
        // The read of channel 9 (0x0680) and everything after it go unanswered.
        if (quint8(fr[3]) == 255 && fr.size() > 7 && fr[4] == char(2) && fr[5] == char(0x06) &&
            quint8(fr[6]) == 0x80)
            sim.InjectFault(SimFault::NoAnswer, true);
    });
    ModalProbe probe;
    // If the coin window ever opens, the probe closes it at once. The test then checks that it
    // never opened.
    probe.Arm(
        CprgFrm, [] { return true; }, [] { CprgFrm->CloseForm(); });
    m->SpeedButton1Click();
    QObject::disconnect(&sim, &SimSelector::FrameReceived, nullptr, nullptr);
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Error reading channels"});
    // Channels 1 to 8 were read before the failure. Channel 9 keeps its 0xFF copy.
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(m->ChannelToString(quint8(n)), Rec(n));
    EXPECT_EQ(m->ChannelToString(9), QByteArray(16, char(0xFF)));
    Spin(100);
    EXPECT_FALSE(probe.shown);
}

TEST_F(LauncherTest, CoinsProgWithTheChannelPinCancelledOpensNothing) {
    // The masks make reading channels need the PIN. The empty answer cancels the dialog, so the
    // only frame sent is the read of the masks.
    sim.SetMasks(0xFF, 0xFF, 0xFE, 0xFE);
    TPasswordDlg::ScriptAnswers({QString()});
    ModalProbe probe;
    probe.Arm(
        CprgFrm, [] { return true; }, [] { CprgFrm->CloseForm(); });
    m->SpeedButton1Click();
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
    EXPECT_EQ(TPasswordDlg::ShownCount(), 1);
    EXPECT_EQ(Count("255/2"), 1); // the masks only
    Spin(100);
    EXPECT_FALSE(probe.shown);
}

TEST_F(LauncherTest, CoinsProgWithoutASelector) {
    sim.InjectFault(SimFault::NoAnswer, true);
    m->SpeedButton1Click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Communication error"});
}

TEST_F(LauncherTest, CoinsProgReadsEveryChannelThenOpensTheWindow) {
    ModalProbe probe;
    // The probe presses Button1 only once Timer1 runs and the window is not busy.
    probe.Arm(
        CprgFrm, [] { return CprgFrm->Timer1->isActive() && !CprgFrm->Busy(); },
        [] { CprgFrm->Button1Click(); });
    m->SpeedButton1Click(); // returns when the window has closed
    EXPECT_TRUE(probe.shown);
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(m->ChannelToString(quint8(n)), Rec(n));
    // Channel 1 (flag byte 0x11: disabled) is taken as a free channel.
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
    // Channel 1's flag byte of 0x11 marks it as disabled, and it counts as free, so no warning
    // appears.
    EXPECT_TRUE(sim.CoinsAccepted());
}

TEST_F(LauncherTest, EraseWithoutASelectorOpensNothingAndTheStatisticsReadReports) {
    // With no answers, the erase window never opens, and the statistics read reports "Reading
    // error".
    sim.InjectFault(SimFault::NoAnswer, true);
    ModalProbe probe;
    probe.Arm(
        ErFrm, [] { return true; }, [] { ErFrm->Button2Click(); });
    m->SpeedButton8Click();
    Spin(100);
    EXPECT_FALSE(probe.shown);
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Reading error"});
}

TEST_F(LauncherTest, EraseShowsTheWindowThenReadsTheStatistics) {
    QByteArray counters(60, char(0));
    // Each slot is 3 bytes read most significant first. Slot 1's 00 00 01 is 1, and slot 2's 00 01
    // 00 is 256.
    counters[2] = char(0x01); // slot 1: 00 00 01
    counters[4] = char(0x01); // slot 2: 00 01 00
    sim.SetMemory(0x0800, counters);
    // The edits are preset to 7, so the values 1 and 256 can only come from the read.
    m->umNumberEdit[209]->SetValue(7);
    m->umNumberEdit[210]->SetValue(7);
    bool readBeforeClose = false;
    ModalProbe probe;
    probe.Arm(
        ErFrm, [] { return true; },
        [&] {
            // More than one 255/2 frame would mean the statistics were read while the window was
            // still open.
            readBeforeClose = Count("255/2") > 1;
            ErFrm->Button2Click();
        });
    m->SpeedButton8->click(); // as the tool bar runs it
    EXPECT_TRUE(probe.shown);
    EXPECT_FALSE(readBeforeClose) << "the statistics are read after the window closes";
    EXPECT_EQ(m->umNumberEdit[209]->Value(), 1);
    EXPECT_EQ(m->umNumberEdit[210]->Value(), 256);
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
}

// Return typed into the coin programming window as the tool bar opened it,
// with two sample lines and the first one selected: whether the keyboard is
// in an edit or in the sample list, no line is deleted.
TEST_F(LauncherTest, ReturnInTheCoinProgrammingWindowDeletesNoSample) {
    for (const char* target : {"umNumberEdit13", "ListBox1"}) {
        SCOPED_TRACE(target);
        int lines = -1;
        ModalProbe probe;
        probe.Arm(
            CprgFrm, [] { return CprgFrm->Timer1->isActive() && !CprgFrm->Busy(); },
            [&] {
                CprgFrm->Timer1->stop();
                CprgFrm->ListBox1->addItems({QStringLiteral("100 100 100 100 100 100 "),
                                             QStringLiteral("101 101 101 101 101 101 ")});
                CprgFrm->ListBox1->item(0)->setSelected(true);
                auto* w = CprgFrm->findChild<QWidget*>(QString::fromLatin1(target));
                w->setFocus();
                QTest::keyClick(w, Qt::Key_Return);
                // The lines are counted before the window closes. Both must still be there after
                // Return.
                lines = CprgFrm->ListBox1->count();
                CprgFrm->CloseForm();
            });
        m->SpeedButton1Click();
        EXPECT_TRUE(probe.shown);
        EXPECT_EQ(lines, 2);
    }
}

// Return in the erase window with a channel ticked starts no erase; the
// answer Yes stands for a second Return on its question.
TEST_F(LauncherTest, ReturnInTheEraseWindowErasesNothing) {
    ModalProbe probe;
    probe.Arm(
        ErFrm, [] { return true; },
        [] {
            QCheckBox* box = ErFrm->CheckBox[2];
            box->setChecked(true);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            Spin(50);
            ErFrm->Button2Click();
        });
    // The queued Yes would answer an erase question if Return started one. The empty message list
    // shows that none was asked.
    MessageScript::Push(QMessageBox::Yes);
    m->SpeedButton8Click();
    EXPECT_TRUE(probe.shown);
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
    EXPECT_EQ(SimChannel(2), Rec(2));
    EXPECT_EQ(sim.StoreCount(), 0);
    // ErFrm is shared between tests, so box 2 is unticked again here.
    ErFrm->CheckBox[2]->setChecked(false);
}

TEST_F(LauncherTest, UpgradeOpensTheWindowAtOnce) {
    ModalProbe probe;
    probe.Arm(
        DwnlFrm, [] { return true; }, [] { DwnlFrm->Button1Click(); });
    m->SpeedButton2Click();
    EXPECT_TRUE(probe.shown);
    EXPECT_TRUE(sim.Frames().isEmpty());
}

TEST_F(LauncherTest, TheToolBarButtonsAreConnected) {
    ModalProbe probe;
    probe.Arm(
        DwnlFrm, [] { return true; }, [] { DwnlFrm->Button1Click(); });
    // The click goes through the button's signal, not through a direct call of its slot.
    m->SpeedButton2->click();
    EXPECT_TRUE(probe.shown);
}

TEST_F(LauncherTest, ExitAnsweredNoGoesOn) {
    bool closed = false;
    m->installEventFilter(new TCloseSpy(m, &closed));
    MessageScript::Push(QMessageBox::No);
    m->SpeedButton12Click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Close application?"});
    EXPECT_FALSE(closed);
}

TEST_F(LauncherTest, EscapeDoesNotCloseAToolWindow) {
    ModalProbe probe;
    bool stillOpen = false;
    probe.Arm(
        ErFrm, [] { return true; },
        [&] {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(ErFrm, &esc);
            // Escape is sent first, then close() as the window manager would call it. The window
            // must stay visible until Button2Click closes it.
            ErFrm->close(); // as the window manager would
            Spin(50);
            stillOpen = ErFrm->isVisible();
            ErFrm->Button2Click();
        });
    ErFrm->exec();
    EXPECT_TRUE(probe.shown);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(ErFrm->isVisible());
}
