#pragma once
// Polling wait for tests that watch other processes or files.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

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

// What makes every wait of the running test end at once (empty: nothing),
// such as the end of the program whose windows and lines the test waits
// for: nothing it waits for can come any more, and a wait that ran to its
// bound would only hold up the failure.
inline std::function<bool()>& TestGivesUp() {
    static std::function<bool()> givesUp;
    return givesUp;
}

// Waits until pred() holds or ms milliseconds have passed (or the test's
// time is up, or it gives up); true when it held. A wait that gives up
// looks once more, so that what came just before the end (the last window
// of a program that ended) is seen.
template <class Pred> bool WaitFor(Pred pred, int ms) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms || TestTimeLeft().hasExpired()) return false;
        if (TestGivesUp() && TestGivesUp()()) return pred();
        QThread::msleep(50);
    }
    return true;
}
