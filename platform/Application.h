#pragma once
// The application object: whatever an event handler throws ends that handler
// and its text is shown in an error box; the program goes on.
#include <QApplication>
#include <exception>
#include <stdexcept>
#include <utility>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // Shows the text of the exception in an error box (used by notify and by
    // code that calls a handler directly).
    static void HandleException(const std::exception& e);
};

// Wraps a handler that the program connects (signal, timer, event): whatever
// it throws is caught here, at the boundary, and shown as the error handler
// shows it, so no exception unwinds through Qt's own code.
template <class F> auto Guarded(F handler) {
    return [handler = std::move(handler)](auto&&... args) mutable {
        try {
            handler(std::forward<decltype(args)>(args)...);
        } catch (const std::exception& e) {
            TApplication::HandleException(e);
        } catch (...) {
            TApplication::HandleException(std::runtime_error("An unknown error occurred"));
        }
    };
}
