// Benchmark, not run by default: a full Upload and a full Download of the
// example template against selector-sim, paced like a 9600 baud line, each
// time printed beside its floor: every frame's bytes at 960 bytes per second,
// each request's 10 ms pre-delay, replies read on the 10 ms poll grid (and
// the 100 ms that Download waits before the store). The floor knows no reply
// delay of the selector, so the simulated one answers at once and sends its
// bytes on their times (--response-ms 0 --precise). Goal: within 1.05 times
// the floor. Run with
//   QT_QPA_PLATFORM=offscreen build/tests/test_exchange --gtest_also_run_disabled_tests
//       --gtest_filter='TransferBenchmark.*'
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <cmath>
#include <cstdio>

#include "platform/Messages.h"
#include "platform/Wait.core.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/SimProcess.h"

namespace {

// The floor of the exchanges in the communication log, in milliseconds.
double FloorMs(const QListWidget* log) {
    double floor = 0;
    int sent = -1;
    auto close = [&](int replyBytes) {
        if (sent < 0) return;
        const double lineMs = (sent + replyBytes) * 1000.0 / 960.0;
        floor += 10.0 + std::ceil(lineMs / 10.0 - 1e-9) * 10.0;
        sent = -1;
    };
    for (int i = 0; i < log->count(); ++i) {
        const QString line = log->item(i)->text();
        const int bytes = int(line.size() - 3) / 2;
        if (line.startsWith(QStringLiteral("-> "))) {
            close(0);
            sent = bytes;
        } else if (line.startsWith(QStringLiteral("<- "))) {
            close(bytes);
        }
    }
    close(0);
    return floor;
}

} // namespace

class TransferBenchmark : public ExchangeTest {};

TEST_F(TransferBenchmark, DISABLED_FullUploadAndDownloadOfTheExampleTemplate) {
    const QString image = Path(QStringLiteral("memory.bin"));
    WriteAll(image, ExampleMemory());
    QProcess simulator;
    const QString pty =
        StartSelectorSim(simulator, {QStringLiteral("--pace"), QStringLiteral("--precise"),
                                     QStringLiteral("--response-ms"), QStringLiteral("0"),
                                     QStringLiteral("--memory"), image});
    ASSERT_FALSE(pty.isEmpty());
    ccTfrm->ComPort1->Close();
    ccTfrm->ComPort1->SetPort(pty);
    ccTfrm->ComPort1->Open();
    ASSERT_TRUE(ccTfrm->ComPort1->Connected());
    m->TerminalOn = 1;

    struct Run {
        const char* name;
        std::function<void()> click;
        double extraFloorMs;
    };
    const Run runs[] = {{"Upload", [this] { m->SpeedButton10Click(); }, 0.0},
                        {"Download", [this] { m->SpeedButton9Click(); }, 100.0}};
    for (const Run& run : runs) {
        m->ListBox2->clear();
        MessageScript::Clear();
        answers.Then(ChooserOk());
        QElapsedTimer t;
        t.start();
        run.click();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        ASSERT_EQ(MessageScript::Last(), Text(192)) << run.name;
        ASSERT_LT(m->ListBox2->count(), 2000) << "the log must hold every frame";
        const double floor = FloorMs(m->ListBox2) + run.extraFloorMs;
        std::printf("%-8s %8.0f ms  floor %8.0f ms  ratio %.3f  (%d log lines)\n", run.name, ms,
                    floor, ms / floor, m->ListBox2->count());
        EXPECT_LE(ms / floor, 1.05) << run.name;
    }
    m->TerminalOn = 0;
    ccTfrm->ComPort1->Close();
    simulator.terminate();
    simulator.waitForFinished(5000);
}
