// Benchmark, not run by default: the selector test window polls selector-sim
// on a pseudo-terminal for 30 s; the program's processor time over its wall
// time is printed and expected below 5 %. Run with
//   QT_QPA_PLATFORM=offscreen build/tests/test_checks --gtest_also_run_disabled_tests
//       --gtest_filter='SelectorTestBenchmark.*'
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <ctime>

#include "ChecksFixture.h"
#include "tests/support/SimProcess.h"

using namespace checks;

TEST(SelectorTestBenchmark, DISABLED_CpuShareWhileThePollsRunFor30s) {
    EnsureWindows();
    if (!CheckFrm) CheckFrm = new TCheckFrm(*MainFrm, MainFrm);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString frameLog = dir.filePath(QStringLiteral("frames.log"));
    QProcess sim;
    const QString pty =
        StartSelectorSim(sim, {QStringLiteral("--pace"), QStringLiteral("--frame-log"), frameLog,
                               QStringLiteral("--inputs"), QStringLiteral("0581")});
    ASSERT_FALSE(pty.isEmpty());

    // The program as it runs: log lines on, the selector found at address 2.
    MainFrm->TerminalOn = 1;
    MainFrm->AccessMasks = {0xFF, 0xFF, 0xFF, 0xFF};
    DeviceAddress = 2;
    ccTfrm->ComPort1->Close();
    ccTfrm->ComPort1->SetPort(pty);
    ccTfrm->ComPort1->Open();
    ASSERT_TRUE(ccTfrm->ComPort1->Connected());

    CheckFrm->show();
    ASSERT_TRUE(WaitUntil([&] { return CheckFrm->Timer1->isActive(); }, 5000));
    WaitProcessingEvents(1000); // first paints and fonts are not waiting
    const std::clock_t cpu0 = std::clock();
    QElapsedTimer wall;
    wall.start();
    WaitProcessingEvents(30000);
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    const double cpuMs = double(std::clock() - cpu0) * 1000.0 / CLOCKS_PER_SEC;
    CheckFrm->Button1Click();
    ccTfrm->ComPort1->Close();
    sim.terminate();
    sim.waitForFinished(5000);

    QFile log(frameLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const int latches = int(log.readAll().count("020101E900"));
    const double share = 100.0 * cpuMs / wallMs;
    std::printf("selector test polling selector-sim: wall %.0f ms, CPU %.0f ms, %.2f %% of one "
                "core, %d ticks\n",
                wallMs, cpuMs, share, latches);
    EXPECT_GT(latches, 50); // it did poll
    EXPECT_LT(share, 5.0);
}
