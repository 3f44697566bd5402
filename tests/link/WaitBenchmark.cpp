// Benchmark, not run by default: a Transaction that runs into its 100-poll
// time-out waits in the event loop, so it costs almost no CPU. Run with
//   QT_QPA_PLATFORM=offscreen tests/test_link --gtest_also_run_disabled_tests
//       --gtest_filter='LinkTest.DISABLED_Benchmark*'
// It prints the process CPU time over the wall time and expects under 5 %.
#include <QElapsedTimer>
#include <ctime>

#include "LinkFixture.h"

using namespace linktest;

TEST_F(LinkTest, DISABLED_BenchmarkTimeOutCpuShare) {
    sim->InjectFault(SimFault::NoAnswer, true);
    MainFrm->TerminalOn = 0;
    QByteArray reply;
    // Warm-up: first-time costs (the busy picture's decoder, fonts) are not waiting.
    ccTfrm->Transaction(2, "FE", false, true, 2, reply);
    const std::clock_t cpu0 = std::clock();
    QElapsedTimer wall;
    wall.start();
    EXPECT_EQ(ccTfrm->Transaction(2, "FE", false, true, 100, reply), 2);
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    const double cpuMs = double(std::clock() - cpu0) * 1000.0 / CLOCKS_PER_SEC;
    const double share = 100.0 * cpuMs / wallMs;
    std::printf("100-poll time-out: wall %.1f ms, CPU %.2f ms, %.2f %% of one core\n", wallMs,
                cpuMs, share);
    EXPECT_GE(wallMs, 1000.0);
    EXPECT_LT(share, 5.0);
}
