#include "platform/Wait.core.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

// Each call runs its own local event loop, so waits nest: a handler that
// waits while an outer wait runs ends after its own time, and the outer wait
// returns once the inner one has and its own time is over.
void WaitProcessingEvents(unsigned ms) {
    if (!QCoreApplication::instance()) {
        // No event loop to run (a tool without an application object).
        QThread::msleep(ms);
        return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (ms == 0) return;
    QDeadlineTimer deadline(static_cast<qint64>(ms), Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) break;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(static_cast<int>(qMin<qint64>(left, 1 << 30)));
        loop.exec(QEventLoop::AllEvents);
    }
}
