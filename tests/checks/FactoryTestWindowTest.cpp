// The factory test window in factory mode against the simulated selector:
// the station cycle, the six steps and their edge cases, and the launcher.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ChecksFixture.h"
#include "support/ModalProbe.h"

using namespace checks;

namespace {

// Reg1 05C2, Reg2 02E1, AM1 0A, PH1 0C, AM2 08, PH2 09, PI3 05, Vcc 78, T 00.
const QByteArray kAnalog = QByteArray::fromHex("05C202E10A0C08090578"
                                               "00");

TCalibration::Sample Coin(quint8 am1, quint8 rest = 0x64) {
    return {am1, rest, rest, rest, rest, rest};
}

class FactoryTestWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        f = FtFrm;
        FactoryModeOn = true;
        WriteProduction(kLimits);
        sim.SetInputs(0x05, 0x01);
        sim.SetAnalog(kAnalog);
        f->ListBox2->clear();
        f->ListBox2->addItems(TIniFile(FtFrm->ProductionPath()).ReadSections());
        f->TestRunning = true;
        f->ListBox1->clear();
        QObject::connect(&sim, &SimSelector::FrameReceived, &sim,
                         [this](const QByteArray& frame) { OnFrame(frame); });
        clock.start();
    }

    void WriteProduction(const QByteArray& text) {
        QFile file(dir.filePath(QStringLiteral("Production.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // The simulated line and coins: a coin goes through at every wait for a
    // coin; the selector is taken away after the given number of frames
    // with the given header. A station that still runs after the generous
    // bound is a failure: the selector is taken away and the station stopped,
    // so that the cycle returns and the test ends with its expectations.
    void OnFrame(const QByteArray& frame) {
        const quint8 header = quint8(frame[3]);
        if (!overdue && clock.elapsed() > kGenerousWaitMs) {
            overdue = true;
            ADD_FAILURE() << "the station's cycles still ran after " << kGenerousWaitMs
                          << " ms; the panel says \"" << f->Label2->text().toStdString() << '"';
            sim.InjectFault(SimFault::NoAnswer, true);
            f->TestRunning = false;
        }
        if (header == 226 && ++insertionReads > 1 && !coins.isEmpty())
            sim.InsertCoin(
                0, QByteArray(reinterpret_cast<const char*>(coins.takeFirst().data()), CalParams));
        if (header == removeAtHeader && ++removeCount == removeAfter)
            sim.InjectFault(SimFault::NoAnswer, true);
        if (onFrame) onFrame(frame);
    }

    QByteArray Stored(quint16 addr, int len) const {
        return sim.StoredMemory().mid(addr - SimSelector::MemoryStart, len);
    }

    TFtFrm* f = nullptr;
    QList<TCalibration::Sample> coins;
    int insertionReads = 0;
    int removeAtHeader = -1;
    int removeAfter = 0;
    int removeCount = 0;
    std::function<void(const QByteArray&)> onFrame;
    QElapsedTimer clock;
    bool overdue = false;
};

// Ends the factory test window when a wait for it failed: the station stops
// and the window closes, so that the launcher's exec returns.
void EndStation(TFtFrm* f) {
    f->TestRunning = false;
    f->Timer84->stop();
    f->done(QDialog::Rejected);
}

TEST_F(FactoryTestWindow, APassingSelectorGoesGreenWithItsCalibrationWritten) {
    coins = {Coin(0x66), Coin(0x64)};
    sim.SetProductCode("QV36-FT");
    removeAtHeader = 229; // taken away during the insertion check
    removeAfter = 3;
    // A failing step never reaches the insertion check: once the verdict is
    // shown and the station waits for the selector to go, it goes, and the
    // expectations below say what failed.
    onFrame = [&](const QByteArray& frame) {
        if (quint8(frame[3]) == 254 && f->PanelColor() == TFtFrm::Failed)
            sim.InjectFault(SimFault::NoAnswer, true);
    };
    f->Timer84Timer();
    f->Timer84->stop();
    EXPECT_EQ(MessageScript::Shown(), QStringList());
    EXPECT_EQ(f->PanelColor(), TFtFrm::Passed);
    EXPECT_EQ(f->Label2->text(), "Test OK, change device");
    EXPECT_EQ(m->Label58->text(), "QV36-FT");
    // Averages of PH1, PH2, PI3 and the offsets: AM1 100 - 101 = -1.
    EXPECT_EQ(Stored(0x0751, 2).toHex().toUpper(), "0C09");
    EXPECT_EQ(Stored(0x0759, 1).toHex().toUpper(), "05");
    EXPECT_EQ(Stored(0x075C, 6).toHex().toUpper(), "810000000000");
    EXPECT_EQ(f->Edit1->text(), "65 64 64 64 64 64");
    const QStringList h = Headers(sim);
    EXPECT_EQ(h.mid(0, 3), (QStringList{"254", "246", "255/8"}));
    EXPECT_TRUE(h.contains("231"));
    EXPECT_EQ(sim.SolenoidPulses(), QList<quint8>{0x01});
    EXPECT_TRUE(f->TestRunning);
    // A picture of the station after the pass, for a look by eye
    // (qv36_factory_test.png in the test's own folder).
    EXPECT_TRUE(f->grab().save(dir.filePath(QStringLiteral("qv36_factory_test.png"))));
}

TEST_F(FactoryTestWindow, NoAnswerTo246LeavesTheLabelsAndTheStepsRun) {
    m->Label58->setText(QStringLiteral("before"));
    sim.InjectFault(SimFault::NoAnswer, false, 246);
    sim.SetOptos(0x12);
    removeAtHeader = 254;
    removeAfter = 2;
    f->Timer84Timer();
    f->Timer84->stop();
    EXPECT_EQ(m->Label58->text(), "before");
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Opto sensor error, FT2, FT512"});
    EXPECT_EQ(f->PanelColor(), TFtFrm::Failed);
    EXPECT_EQ(f->Label2->text(), "ERROR!!! Change device");
    EXPECT_EQ(Headers(sim).mid(0, 5), (QStringList{"254", "246", "255/8", "237", "236"}));
}

TEST_F(FactoryTestWindow, NoSelectorKeepsTheStationWaiting) {
    sim.InjectFault(SimFault::NoAnswer, true);
    f->Timer84Timer();
    EXPECT_EQ(f->PanelColor(), TFtFrm::Waiting);
    EXPECT_EQ(f->Label2->text(), "Wait for device");
    EXPECT_TRUE(f->Timer84->isActive());
    f->Timer84->stop();
}

TEST_F(FactoryTestWindow, TheSectionNameMustMatchTheTypeExactly) {
    WriteProduction(QByteArray(kLimits).replace("[QV36]", "[qv36]"));
    f->ListBox2->clear();
    f->ListBox2->addItems(TIniFile(FtFrm->ProductionPath()).ReadSections());
    EXPECT_FALSE(f->LoadTestLimits());
    EXPECT_EQ(MessageScript::Last(), "QV36 is not supported");
}

TEST_F(FactoryTestWindow, MinInsertion0FailsTheLimitsStep) {
    WriteProduction(QByteArray(kLimits).replace("MIN_INSERTION=02", "MIN_INSERTION=00"));
    EXPECT_FALSE(f->LoadTestLimits());
    EXPECT_EQ(MessageScript::Last(), "Calibration error, parameter MIN_INSERTION");
}

TEST_F(FactoryTestWindow, DipSwitchesMustMatch) {
    ASSERT_TRUE(f->LoadTestLimits());
    EXPECT_TRUE(f->TestDipSwitches());
    sim.SetInputs(0xC5, 0x41); // bits 6 and 7 do not count
    EXPECT_TRUE(f->TestDipSwitches());
    sim.SetInputs(0x05, 0x03);
    EXPECT_FALSE(f->TestDipSwitches());
    EXPECT_EQ(MessageScript::Last(), "DIP SW2 error");
    sim.SetInputs(0x04, 0x03);
    EXPECT_FALSE(f->TestDipSwitches());
    EXPECT_EQ(MessageScript::Last(), "DIP SW1 error");
}

TEST_F(FactoryTestWindow, Output7FailingGetsItsRecordBack) {
    const QByteArray record = QByteArray::fromHex("0102030405060708");
    sim.SetMemory(0x0730, record);
    // Input 1 follows output 7.
    onFrame = [&](const QByteArray& frame) {
        if (quint8(frame[3]) == 233) sim.SetInputs(quint8(frame[4]) == 0x40 ? 0x80 : 0x00, 0);
    };
    EXPECT_FALSE(f->TestOutputsAndSolenoid());
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Output line 7 error"});
    EXPECT_EQ(Stored(0x0730, 8), record);
    EXPECT_EQ(sim.ReadMemory(0x0730, 8), record);
    EXPECT_EQ(sim.StoreCount(), 2); // the test record, then the kept one
    EXPECT_EQ(sim.SolenoidPulses(), QList<quint8>{0x01});
}

TEST_F(FactoryTestWindow, OutputsPassAndOutput7IsRestored) {
    const QByteArray record = QByteArray::fromHex("0102030405060708");
    sim.SetMemory(0x0730, record);
    QByteArray during;
    onFrame = [&](const QByteArray& frame) {
        if (quint8(frame[3]) == 233 && quint8(frame[4]) == 0x40) during = sim.ReadMemory(0x0730, 8);
    };
    EXPECT_TRUE(f->TestOutputsAndSolenoid());
    EXPECT_EQ(during, Output7TestRecord);
    EXPECT_EQ(Stored(0x0730, 8), record);
    QList<quint8> latched;
    for (const QByteArray& frame : sim.Frames())
        if (quint8(frame[3]) == 233) latched << quint8(frame[4]);
    EXPECT_EQ(latched, (QList<quint8>{0x01, 0x00, 0x02, 0x00, 0x04, 0x00, 0x08, 0x00, 0x10, 0x00,
                                      0x20, 0x00, 0x40, 0x00}));
}

// A write of the test record that failed changed nothing: one box, and
// nothing is written back or stored.
TEST_F(FactoryTestWindow, AFailedWriteOfOutput7sTestRecordIsNotWrittenBack) {
    for (SimFault fault : {SimFault::Nak, SimFault::NoAnswer}) {
        SCOPED_TRACE(int(fault));
        const QByteArray record = QByteArray::fromHex("0102030405060708");
        sim.SetMemory(0x0730, record);
        sim.ClearRecords();
        MessageScript::Clear();
        sim.InjectFault(fault, false, 255, 3);
        EXPECT_FALSE(f->TestOutputsAndSolenoid());
        EXPECT_EQ(MessageScript::Shown(), QStringList{"Communication error"});
        EXPECT_EQ(Headers(sim).count("255/3"), 1);
        EXPECT_EQ(sim.StoreCount(), 0);
        EXPECT_EQ(Stored(0x0730, 8), record);
        EXPECT_EQ(Headers(sim).count("240"), 1); // the solenoid fires all the same
    }
}

TEST_F(FactoryTestWindow, AnUnreadableOutput7RecordFailsWithoutAChange) {
    const QByteArray record = QByteArray::fromHex("0102030405060708");
    sim.SetMemory(0x0730, record);
    sim.InjectFault(SimFault::Nak, false, 255, 2);
    EXPECT_FALSE(f->TestOutputsAndSolenoid());
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Communication error"});
    EXPECT_EQ(sim.ReadMemory(0x0730, 8), record);
    EXPECT_EQ(sim.StoreCount(), 0);
    EXPECT_FALSE(Headers(sim).contains("255/3"));
    EXPECT_EQ(sim.SolenoidPulses(), QList<quint8>{0x01});
}

TEST_F(FactoryTestWindow, AnalogLimitsAndAverages) {
    ASSERT_TRUE(f->LoadTestLimits());
    EXPECT_TRUE(f->TestAnalogCircuit());
    EXPECT_EQ(Headers(sim).count("255/4"), 5);
    sim.SetAnalog(QByteArray::fromHex("05C202E10A0D0809057800")); // PH1 0D > 0C
    EXPECT_FALSE(f->TestAnalogCircuit());
    EXPECT_EQ(MessageScript::Last(), "PH1 error, value = 0D");
}

TEST_F(FactoryTestWindow, AMissingAveragingReadingFailsTheAnalogStep) {
    ASSERT_TRUE(f->LoadTestLimits());
    sim.SetMemory(0x0750, QByteArray(10, char(0x77)));
    sim.InjectFault(SimFault::NoAnswer, false, 255, 4);
    EXPECT_FALSE(f->TestAnalogCircuit());
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Communication error"});
    EXPECT_EQ(sim.ReadMemory(0x0750, 10), QByteArray(10, char(0x77)));
}

TEST_F(FactoryTestWindow, CalibrationWithAnOutlierPairAndASingleOutlier) {
    WriteProduction(QByteArray(kLimits).replace("MIN_INSERTION=02", "MIN_INSERTION=03") +
                    "AM1_ERR=01\r\n");
    ASSERT_TRUE(f->LoadTestLimits());
    // 100, 104: both dropped; 100, 101 kept; 160 dropped alone; 100 kept.
    coins = {Coin(100), Coin(104), Coin(100), Coin(101), Coin(160), Coin(100)};
    EXPECT_TRUE(f->CalibrateByInsertion());
    EXPECT_TRUE(coins.isEmpty());
    EXPECT_EQ(f->ListBox1->count(), 3);
    EXPECT_EQ(f->ListBox1->item(1)->text(), "65 64 64 64 64 64 ");
    EXPECT_EQ(f->ListBox1->palette().color(QPalette::Text), TFtFrm::Passed);
    // AM1: 100 - 301 / 3 = -0.33, rounds to 0.
    EXPECT_EQ(Stored(0x075C, 6).toHex().toUpper(), "000000000000");
    EXPECT_EQ(sim.StoreCount(), 1);
}

TEST_F(FactoryTestWindow, CalibrationBytesAll00OrFFAskNothing) {
    for (char fill : {char(0x00), char(0xFF)}) {
        sim.SetMemory(0x075C, QByteArray(6, fill));
        ASSERT_TRUE(f->LoadTestLimits());
        coins = {Coin(0x64), Coin(0x64)};
        insertionReads = 0;
        MessageScript::Clear();
        EXPECT_TRUE(f->CalibrateByInsertion());
        EXPECT_EQ(MessageScript::Shown(), QStringList());
        EXPECT_EQ(Stored(0x075C, 6).toHex(), "000000000000");
    }
}

TEST_F(FactoryTestWindow, NoToAllreadyCalibratedKeepsTheCalibration) {
    const QByteArray present = QByteArray::fromHex("0302FF000181");
    sim.SetMemory(0x075C, present);
    ASSERT_TRUE(f->LoadTestLimits());
    MessageScript::Push(QMessageBox::No);
    EXPECT_TRUE(f->CalibrateByInsertion());
    EXPECT_EQ(MessageScript::Shown(),
              QStringList{"Allready calibrated. Continue with calibration?"});
    EXPECT_EQ(Stored(0x075C, 6), present);
    EXPECT_FALSE(Headers(sim).contains("226"));
}

TEST_F(FactoryTestWindow, ACalibrationBeyondMaxErrorNamesTheParameter) {
    ASSERT_TRUE(f->LoadTestLimits());
    coins = {Coin(0x64, 0x70), Coin(0x64, 0x70)}; // PH1 mean 112, offset -12 > 10
    EXPECT_FALSE(f->CalibrateByInsertion());
    EXPECT_EQ(MessageScript::Last(), "Calibration error, parameter PH1");
    EXPECT_EQ(Stored(0x075C, 6), QByteArray(6, char(0xFF)));
}

TEST_F(FactoryTestWindow, CloseDuringTheWaitForACoinEndsTheStep) {
    ASSERT_TRUE(f->LoadTestLimits());
    int reads = 0;
    onFrame = [&](const QByteArray& frame) {
        if (quint8(frame[3]) == 226 && ++reads == 3)
            QTimer::singleShot(0, f, [this] { f->Button1Click(); });
    };
    EXPECT_FALSE(f->CalibrateByInsertion());
    EXPECT_FALSE(f->TestRunning);
    EXPECT_FALSE(f->Timer84->isActive());
    EXPECT_EQ(sim.StoreCount(), 0);
}

// Close clicked while a cycle waits: the window stays until the cycle has
// returned, no step goes on and no box of the cycle appears (the analog step
// would fail with one), and output 7's record is back in the selector.
TEST_F(FactoryTestWindow, CloseDuringACycleWaitsForItToReturn) {
    struct Case {
        const char* name;
        int header;        // Close is clicked after this request (with this
        int data;          // first data byte, -1: any) ...
        int delayMs;       // ... this much later ...
        QStringList after; // ... and these are all the requests that follow
    };
    const Case cases[] = {
        // The output goes off again before the loop ends.
        {"output 3 latched", 233, 0x04, 0, {"237", "233"}},
        {"output 7's test record stored", 1, -1, 30, {"255/3", "255/3", "1"}},
        {"the analog step's first wait", 240, -1, 30, {}},
    };
    const QByteArray record = QByteArray::fromHex("0102030405060708");
    removeAtHeader = 254; // a cycle that is not closed ends all the same
    removeAfter = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearRecords();
        sim.ClearFaults();
        removeCount = 0;
        MessageScript::Clear();
        sim.SetMemory(0x0730, record);
        sim.SetAnalog(QByteArray::fromHex("05C202E10A0D0809057800")); // PH1 0D > 0C
        int clickedAt = -1;
        bool openAfterClose = false;
        // A click that never came leaves the window open: it is ended after
        // the generous bound, and the expectations say what is missing.
        ModalProbe watchdog;
        watchdog.end = [this] { EndStation(f); };
        watchdog.Arm(
            f, [] { return false; }, [] {}, "Close to be clicked during the cycle");
        onFrame = [&](const QByteArray& frame) {
            if (clickedAt >= 0 || quint8(frame[3]) != c.header) return;
            if (c.data >= 0 && (frame.size() < 6 || quint8(frame[4]) != c.data)) return;
            clickedAt = 0;
            QTimer::singleShot(c.delayMs, f, [&] {
                clickedAt = int(sim.Frames().size());
                QTest::mouseClick(f->Button1, Qt::LeftButton);
                openAfterClose = f->isVisible();
            });
        };
        m->SpeedButton7Click();
        EXPECT_GT(clickedAt, 0);
        EXPECT_TRUE(openAfterClose);
        EXPECT_EQ(MessageScript::Shown(), QStringList());
        EXPECT_EQ(Headers(sim).mid(clickedAt), c.after);
        if (c.data >= 0) { // the last latch switches every output off
            EXPECT_EQ(sim.Frames().last().mid(4, 1), QByteArray(1, '\0'));
        }
        EXPECT_EQ(Stored(0x0730, 8), record);
        EXPECT_EQ(f->Label2->text(), "Wait a moment please");
        EXPECT_TRUE(f->isHidden());
        EXPECT_FALSE(f->TestRunning);
        EXPECT_FALSE(f->Timer84->isActive());
        // Nothing follows: there is no event to wait for, so a stretch of
        // time in which a request still on its way would arrive.
        const qsizetype frames = sim.Frames().size();
        QTest::qWait(100);
        EXPECT_EQ(sim.Frames().size(), frames);
    }
}

TEST_F(FactoryTestWindow, TheLauncherAsksForFactoryAccess) {
    m->AccessMasks = {0xFB, 0xFB, 0xFF, 0xFF}; // the factory area is protected
    FactoryModeOn = false;
    m->SpeedButton7Click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{"This operation is not allowed!"});
    EXPECT_TRUE(f->isHidden());
    EXPECT_TRUE(sim.Frames().isEmpty());

    // In factory mode the factory password unlocks it and the window opens.
    FactoryModeOn = true;
    MessageScript::Clear();
    TPasswordDlg::ScriptAnswers({QStringLiteral("123456ABCDEF")});
    sim.InjectFault(SimFault::NoAnswer, true, 254); // no selector on the station
    // Close is clicked once the window is shown and its station runs (its
    // cycle timer started), whenever that is.
    bool opened = false;
    ModalProbe probe;
    probe.end = [this] { EndStation(f); };
    probe.Arm(
        f, [&] { return f->TestRunning && f->Timer84->isActive(); },
        [&] {
            opened = f->isVisible() && f->TestRunning;
            QTest::mouseClick(f->Button1, Qt::LeftButton);
        },
        "the station to run");
    m->SpeedButton7Click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(TPasswordDlg::ShownCount(), 1);
    EXPECT_EQ(Headers(sim).mid(0, 2), (QStringList{"255/0", "255/1"}));
    EXPECT_TRUE(f->isHidden());
    EXPECT_FALSE(f->Timer84->isActive());
    EXPECT_EQ(f->Label2->text(), "Wait a moment please");
}

// A Close that the user clicks as the window appears, before the window
// has started its station, ends it: the station never starts behind the
// closed window.
TEST_F(FactoryTestWindow, ACloseAsTheWindowAppearsLeavesTheStationStopped) {
    m->AccessMasks = {0xFB, 0xFB, 0xFF, 0xFF};
    FactoryModeOn = true;
    TPasswordDlg::ScriptAnswers({QStringLiteral("123456ABCDEF")});
    sim.InjectFault(SimFault::NoAnswer, true, 254);
    // The click is queued when the window is shown, ahead of the window's
    // own start, as a click of a quick user reaches it.
    struct TCloseOnShow : QObject {
        TFtFrm* f = nullptr;
        bool shown = false;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == f && event->type() == QEvent::Show && !shown) {
                shown = true;
                const QPointF at(f->Button1->width() / 2.0, f->Button1->height() / 2.0);
                const QPointF global = f->Button1->mapToGlobal(at);
                QCoreApplication::postEvent(
                    f->Button1, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
                QCoreApplication::postEvent(
                    f->Button1, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            }
            return false;
        }
    } closeOnShow;
    closeOnShow.f = f;
    f->installEventFilter(&closeOnShow);
    // Should the window stay open, it is ended after a generous bound.
    ModalProbe probe;
    probe.end = [this] { EndStation(f); };
    probe.Arm(
        f, [] { return true; }, [] {}, "the window to be shown");
    m->SpeedButton7Click();
    f->removeEventFilter(&closeOnShow);
    EXPECT_TRUE(closeOnShow.shown);
    EXPECT_TRUE(f->isHidden());
    EXPECT_FALSE(f->TestRunning);
    EXPECT_FALSE(f->Timer84->isActive()) << "the station runs behind the closed window";
}

} // namespace
