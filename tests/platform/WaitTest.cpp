/*
 * Tests WaitProcessingEvents and WaitProcessingEventsUntil. Both keep handling events while they
 * wait and end no earlier than asked. Both still handle pending events once when the time is zero
 * or already past. They can also be nested from inside a handler, and they sleep in the event loop
 * rather than spinning.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <ctime>

#include "platform/Wait.core.h"

namespace {

// This is the CPU time of the whole process, not wall time.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

TEST(WaitProcessingEvents, WaitsAtLeastTheTimeAndHandlesEvents) {
    int fired = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
    timer.start(10);
    QElapsedTimer clock;
    clock.start();
    WaitProcessingEvents(100);
    EXPECT_GE(clock.elapsed(), 100);
    // A 10 ms timer over at least 100 ms would fire about ten times, so a minimum of 3 leaves room
    // for a slow machine.
    EXPECT_GE(fired, 3);
}

TEST(WaitProcessingEvents, ZeroHandlesPendingEventsOnce) {
    bool done = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { done = true; }, Qt::QueuedConnection);
    WaitProcessingEvents(0);
    EXPECT_TRUE(done);
}

TEST(WaitProcessingEvents, NestedWaitsEachLastTheirTime) {
    qint64 inner = -1;
    // The inner wait starts about 10 ms into the 30 ms outer wait and lasts 60 ms, so the outer
    // call cannot return until the inner one has. Each wait is checked against its own time.
    QTimer::singleShot(10, [&] {
        QElapsedTimer c;
        c.start();
        WaitProcessingEvents(60);
        inner = c.elapsed();
    });
    QElapsedTimer clock;
    clock.start();
    WaitProcessingEvents(30);
    const qint64 outer = clock.elapsed();
    EXPECT_GE(inner, 60);
    EXPECT_GE(outer, 30);
}

TEST(WaitProcessingEventsUntil, EndsNoEarlierThanTheDeadline) {
    using namespace std::chrono;
    // The deadlines are in microseconds, so the cases include waits shorter than a millisecond and
    // waits with a fractional number of milliseconds.
    for (const auto wait : {microseconds(300), microseconds(2500), microseconds(30'000)}) {
        const auto deadline = steady_clock::now() + wait;
        WaitProcessingEventsUntil(deadline);
        EXPECT_GE(steady_clock::now(), deadline) << wait.count() << " us";
    }
}

TEST(WaitProcessingEventsUntil, PastDeadlineHandlesPendingEventsOnce) {
    bool done = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { done = true; }, Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    WaitProcessingEventsUntil(std::chrono::steady_clock::now() - std::chrono::milliseconds(5));
    EXPECT_TRUE(done);
    // A past deadline returns at once after handling the pending events, well within 50 ms.
    EXPECT_LT(clock.elapsed(), 50);
}

TEST(WaitProcessingEvents, BlocksRatherThanSpins) {
    const double cpu0 = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    WaitProcessingEvents(300);
    const double wall = clock.elapsed() / 1000.0;
    // Over a 300 ms wait, less than half the wall time, about 0.15 s, may be spent on the CPU.
    EXPECT_LT(cpuSeconds() - cpu0, wall * 0.5);
}

} // namespace
