// Benchmark of the link's waiting, a program of its own (ctest does not run
// it). The whole program's windows talk to selector-sim on a pseudo-terminal,
// its bytes paced like a 9600 baud line. It measures
//   1. the start-up identification (11 requests) beside its floor: the bytes
//      of every request and reply at 960 bytes per second, each request's
//      10 ms pre-delay, the reply read on the 10 ms poll grid (goal: within
//      1.05 times the floor);
//   2. the processor time while the program waits for replies: 30 commands
//      typed into the command terminal that get no answer, measured inside
//      the exchanges (goal: below 5 % of one core); beside it the share of
//      the whole run of commands sent back to back, which adds enabling the
//      page again after each one.
// Run: build/bench/link-bench [runs]   (runs of the identification, default 9)
// It exits with 0 when both goals are met, 1 when one is missed, 2 when the
// measurement itself failed.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#include "editor/MainFrm.h"
#include "editor/Program.h"
#include "link/ccTfrm.h"
#include "platform/Application.h"
#include "platform/ComPort.h"
#include "platform/Globals.core.h"
#include "platform/Messages.h"
#include "platform/Wait.core.h"
#include "tests/support/SimProcess.h"

namespace {

double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec)) * 1000.0 +
           (double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec)) / 1000.0;
}

// The floor of the exchanges logged since the list was emptied: for each
// request its 10 ms pre-delay, and the bytes of request (heard back as the
// echo) and reply at 960 bytes per second, rounded up to the 10 ms poll grid.
double FloorMs(const QListWidget* log, int* requests) {
    double floor = 0;
    *requests = 0;
    for (int i = 0; i < log->count(); ++i) {
        const QString line = log->item(i)->text();
        if (!line.startsWith(QLatin1String("-> "))) continue;
        int bytes = int(line.size() - 3) / 2;
        if (i + 1 < log->count() && log->item(i + 1)->text().startsWith(QLatin1String("<- ")))
            bytes += int(log->item(i + 1)->text().size() - 3) / 2;
        floor += 10.0 + 10.0 * std::ceil(bytes * 1000.0 / 960.0 / 10.0 - 1e-9);
        ++*requests;
    }
    return floor;
}

bool CopyExampleData(const QDir& to, const QString& port) {
    const QDir data(QStringLiteral(QV_SOURCE_DIR "/data"));
    for (const QString& name : data.entryList(QDir::Files))
        if (!QFile::copy(data.filePath(name), to.filePath(name))) return false;
    // The example settings name a Windows port: this run's port instead.
    QFile ini(to.filePath(QStringLiteral("qv36.ini")));
    if (!ini.open(QIODevice::ReadOnly)) return false;
    QByteArray text = ini.readAll();
    ini.close();
    const qsizetype at = text.indexOf("ComPort=");
    if (at < 0) return false;
    const qsizetype end = text.indexOf('\n', at);
    text.replace(at, end - at, "ComPort=" + port.toLocal8Bit() + "\r");
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return ini.write(text) == text.size();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    MessageScript::SetAutoAnswer(true);

    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The floor knows no reply delay of the selector: the simulated one
    // answers at once, and its bytes leave on their times.
    const QString pty = StartSelectorSim(sim,
                                         {QStringLiteral("--pace"), QStringLiteral("--precise"),
                                          QStringLiteral("--response-ms"), QStringLiteral("0")},
                                         10000);
    if (pty.isEmpty()) {
        std::fprintf(stderr, "link-bench: selector-sim did not start\n");
        return 2;
    }

    QTemporaryDir dir;
    if (!dir.isValid() || !CopyExampleData(QDir(dir.path()), pty)) {
        std::fprintf(stderr, "link-bench: cannot prepare the data files\n");
        return 2;
    }
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    TComPort::SetPortListForTests(QStringList{pty}); // the Search looks at this port only

    // The program as it starts: every window, the main window shown, the
    // start-up sequence with its Search and identification.
    CreateAllWindows();
    TMainFrm* m = MainFrm;
    m->show();
    m->FormActivate();
    WaitProcessingEvents(200);
    if (!ccTfrm->ComPort1->Connected() || DeviceAddress != 2) {
        std::fprintf(stderr, "link-bench: the start-up did not find the simulated selector\n");
        return 2;
    }

    // 1. The identification.
    std::vector<double> ratios;
    double floor = 0;
    int requests = 0;
    for (int run = 0; run < runs; ++run) {
        m->ListBox2->clear();
        WaitProcessingEvents(20);
        QElapsedTimer wall;
        wall.start();
        const bool ok = m->IdentifySelector();
        const double ms = double(wall.nsecsElapsed()) / 1e6;
        floor = FloorMs(m->ListBox2, &requests);
        if (!ok || floor <= 0) {
            std::fprintf(stderr, "link-bench: the identification failed\n");
            return 2;
        }
        ratios.push_back(ms / floor);
    }
    const double ratio = Median(ratios);
    const double best = *std::min_element(ratios.begin(), ratios.end());
    std::printf("identification (%d requests): %.1f ms, floor %.0f ms, %.3f times the floor "
                "(median of %d runs, best %.3f); goal 1.05: %s\n",
                requests, ratio * floor, floor, ratio, runs, best,
                ratio <= 1.05 ? "met" : "MISSED");

    // 2. Waiting for replies that do not come, typed as a user would: the
    // event loop runs between two commands.
    // The user types on the page of the terminal.
    QWidget* page = m->Edit1;
    while (page && m->TabbedNotebook1->indexOf(page) < 0)
        page = page->parentWidget();
    if (page) m->TabbedNotebook1->setCurrentWidget(page);
    sim.write("fault no-answer:always\n");
    sim.waitForBytesWritten(1000);
    WaitProcessingEvents(200);
    // Each round: 30 commands, each sent from the page as the Send button
    // sends it, the event loop running between two of them (the page is
    // enabled again there). The goal is judged on the time inside the
    // exchanges, from the click until the exchange has given up; the whole
    // round, commands back to back with no time for typing, is shown beside.
    constexpr int Rounds = 5;
    std::vector<double> waiting, loop;
    double waitingMs = 0;
    for (int round = 0; round < Rounds; ++round) {
        double inCpu = 0, inMs = 0;
        const double cpu0 = CpuMs();
        QElapsedTimer wall;
        wall.start();
        for (int i = 0; i < 30; ++i) {
            WaitProcessingEvents(0);
            m->Edit1->setText(QStringLiteral("FE"));
            const double c = CpuMs();
            QElapsedTimer exchange;
            exchange.start();
            m->Button2->click();
            inCpu += CpuMs() - c;
            inMs += double(exchange.nsecsElapsed()) / 1e6;
        }
        WaitProcessingEvents(0);
        const double wallMs = double(wall.nsecsElapsed()) / 1e6;
        const bool sent = m->ListBox2->count() > 0 && m->ListBox2->item(m->ListBox2->count() - 1)
                                                          ->text()
                                                          .startsWith(QLatin1String("-> 0200"));
        if (!sent || inMs < 30 * 100.0) {
            std::fprintf(stderr, "link-bench: the typed commands were not sent\n");
            return 2;
        }
        waiting.push_back(100.0 * inCpu / inMs);
        loop.push_back(100.0 * (CpuMs() - cpu0) / wallMs);
        waitingMs = inMs;
    }
    const double share = Median(waiting);
    std::printf("waiting (30 typed commands without answer, %.0f ms inside the exchanges): "
                "%.2f %% of one core (median of %d rounds); goal below 5 %%: %s\n",
                waitingMs, share, Rounds, share < 5.0 ? "met" : "MISSED");
    std::printf("waiting and enabling again (the same rounds, commands back to back, the "
                "page enabled again between them): %.2f %% of one core (median)\n",
                Median(loop));

    sim.write("quit\n");
    sim.closeWriteChannel();
    if (!sim.waitForFinished(3000)) sim.kill();
    DestroyAllWindows();
    QDir::setCurrent(oldDir);
    return ratio <= 1.05 && share < 5.0 ? 0 : 1;
}
