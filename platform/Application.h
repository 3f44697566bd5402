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
// shows it, so no exception unwinds through Qt's own code. The call operator
// takes only the arguments the handler takes, so Qt drops extra signal
// arguments as it does for a plain lambda.
template <class F> struct TGuardedHandler {
    F handler;
    template <class... A>
    auto operator()(A&&... args) -> decltype(this->handler(std::forward<A>(args)...), void()) {
        try {
            handler(std::forward<A>(args)...);
        } catch (const std::exception& e) {
            TApplication::HandleException(e);
        } catch (...) {
            TApplication::HandleException(std::runtime_error("An unknown error occurred"));
        }
    }
};
template <class F> TGuardedHandler<F> Guarded(F handler) { return {std::move(handler)}; }
