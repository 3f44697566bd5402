#pragma once
// The application object: whatever an event handler throws ends that handler
// and its text is shown in an error box; the program goes on.
#include <QApplication>
#include <exception>

// Guarded(...): the boundary wrapper for connected handlers.
#include "platform/Guarded.core.h"

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // Shows the text of the exception in an error box: the reporter of
    // Guarded handlers, and notify's last resort.
    static void HandleException(const std::exception& e);
};
