#pragma once
// The application object: whatever an event handler throws ends that handler
// and its text is shown in an error box; the program goes on.
#include <QApplication>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // Shows the text of the exception in an error box (used by notify and by
    // code that calls a handler directly).
    static void HandleException(const std::exception& e);
};
