#pragma once
// Acts on a modal window from inside the event loop that its exec runs.
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "tests/support/WaitFor.h"

// Runs the step once the modal window is up and ready; the step must close
// it. Records whether the window was shown at all. The check repeats every
// 20 ms while the window is visible and not ready. A window that does not
// get ready, or stays open after the step, within kGenerousWaitMs is a
// failure naming what was waited for, and the window is ended (end, or
// done(Rejected) for a dialog), so that its exec returns and the test goes
// on to its expectations instead of running until CTest ends it.
struct ModalProbe {
    bool shown = false;
    bool stepped = false;
    QTimer timer;
    // What the window is ended with after a failed wait; none: done(Rejected)
    // for a dialog, close() for other windows.
    std::function<void()> end;

    void Arm(QWidget* window, std::function<bool()> ready, std::function<void()> step,
             std::string what = "the window to get ready") {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, window, ready, step, what] {
            if (!window->isVisible()) {
                if (stepped) timer.stop();
                return;
            }
            if (!shown) clock.start();
            shown = true;
            if (stepped) {
                if (clock.elapsed() < kGenerousWaitMs) return;
                ADD_FAILURE() << "the window " << window->objectName().toStdString()
                              << " stayed open after the step, " << kGenerousWaitMs << " ms";
                End(window);
                return;
            }
            if (!ready()) {
                if (clock.elapsed() < kGenerousWaitMs) return;
                ADD_FAILURE() << "waited " << kGenerousWaitMs << " ms for " << what << " ("
                              << window->objectName().toStdString() << ")";
                End(window);
                return;
            }
            stepped = true;
            clock.restart();
            step();
        });
        timer.start();
    }

private:
    void End(QWidget* window) {
        timer.stop();
        if (end)
            end();
        else if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->done(QDialog::Rejected);
        else
            window->close();
    }
    QElapsedTimer clock;
};
