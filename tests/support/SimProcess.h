#pragma once
// selector-sim as a process of its own: it opens a pseudo-terminal and
// prints the device path on its first line.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "tests/support/WaitFor.h"

// Starts selector-sim with the options and returns the device path it
// prints, or an empty string when it did not start or printed none within ms.
inline QString StartSelectorSim(QProcess& sim, const QStringList& options = {},
                                int ms = kGenerousWaitMs) {
    sim.start(QStringLiteral(SELECTOR_SIM_EXE), options);
    if (!sim.waitForStarted(ms)) return QString();
    QElapsedTimer t;
    t.start();
    while (!sim.canReadLine() && t.elapsed() < ms)
        sim.waitForReadyRead(50);
    if (!sim.canReadLine()) return QString();
    return QString::fromLocal8Bit(sim.readLine()).trimmed();
}
