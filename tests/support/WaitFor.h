#pragma once
// Polling wait for tests that watch other processes or files.
#include <QElapsedTimer>
#include <QThread>

// Waits until pred() holds or ms milliseconds have passed; true when it held.
template <class Pred> bool WaitFor(Pred pred, int ms) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QThread::msleep(50);
    }
    return true;
}
