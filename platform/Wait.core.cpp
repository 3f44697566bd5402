#include "platform/Wait.core.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The event loop's timers count whole milliseconds and wake up to about a
// millisecond late; the loop is left this much before the deadline and the
// rest is slept, so a wait ends within a fraction of a millisecond of it.
constexpr auto TimerSlack = std::chrono::microseconds(1500);

} // namespace

// Each call runs its own local event loop, so waits nest: a handler that
// waits while an outer wait runs ends after its own time, and the outer wait
// returns once the inner one has and its own time is over.
void WaitProcessingEventsUntil(Clock::time_point deadline) {
    using namespace std::chrono;
    if (!QCoreApplication::instance()) {
        // No event loop to run (a tool without an application object).
        std::this_thread::sleep_until(deadline);
        return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (;;) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return;
        const qint64 ms = duration_cast<milliseconds>(left - TimerSlack).count();
        if (ms < 1) break;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int(qMin<qint64>(ms, 1 << 30)));
        loop.exec(QEventLoop::AllEvents);
    }
    // Less than a millisecond beyond the timers' slack is left: sleep it, then handle what
    // arrived meanwhile, so the caller sees it.
    std::this_thread::sleep_until(deadline);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitProcessingEvents(unsigned ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    if (ms == 0) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    WaitProcessingEventsUntil(deadline);
}
