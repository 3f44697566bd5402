#pragma once
// Polling wait for tests that watch other processes or files.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

// The bound of a wait for something that comes in every sound run (a window,
// a frame, a state): a wait ends as soon as it holds, so the bound costs
// nothing then; it is long because on a machine whose every core is busy with
// other work a program or a step can take many times its usual time, and
// short enough that a test ends with its failure long before CTest's limit.
constexpr int kGenerousWaitMs = 60000;

// The time the running test has for all its waits together (none: no limit).
// A test of many steps sets it, so that however many of its waits run to
// their bounds, it ends with a failure before CTest ends its program.
inline QDeadlineTimer& TestTimeLeft() {
    static QDeadlineTimer left(QDeadlineTimer::Forever);
    return left;
}

// Waits until pred() holds or ms milliseconds have passed (or the test's
// time is up); true when it held.
template <class Pred> bool WaitFor(Pred pred, int ms) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms || TestTimeLeft().hasExpired()) return false;
        QThread::msleep(50);
    }
    return true;
}
