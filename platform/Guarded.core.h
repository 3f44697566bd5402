#pragma once
// The boundary wrapper for every handler the programs connect (signals,
// timers, events): whatever the handler throws is caught here and shown by
// the program's error reporter, so no exception unwinds through Qt's code.
// It needs no widget, so the dump converter uses it as well; each program
// installs its reporter at start (TApplication does so for the main program).
#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

#include "platform/IniFile.core.h"

using TExceptionReporter = void (*)(const std::exception& e);

// Installs the reporter (nullptr: the standard one, which writes the text to
// standard error) and returns the one before.
TExceptionReporter SetExceptionReporter(TExceptionReporter reporter);
// Shows the exception through the installed reporter; never throws.
void ReportException(const std::exception& e) noexcept;

// The handlers running now: more than one while a handler's wait or modal
// window runs others in its event loop; 0 in the program's main event loop.
int RunningHandlers();
// Runs the action once no handler runs any more: at once when none runs,
// else right after the outermost one has returned. Main thread only.
void WhenHandlersReturn(std::function<void()> action);

// Counts a handler as running for its lifetime (used by TGuardedHandler).
class THandlerRuns {
public:
    THandlerRuns();
    ~THandlerRuns();
    THandlerRuns(const THandlerRuns&) = delete;
    THandlerRuns& operator=(const THandlerRuns&) = delete;
};

// Wraps a handler: the call operator takes only the arguments the handler
// takes, so Qt drops extra signal arguments as it does for a plain lambda.
// Each call is one action: the settings files it reads are read once
// (TIniReadScope).
template <class F> struct TGuardedHandler {
    F handler;
    template <class... A>
    auto operator()(A&&... args) -> decltype(this->handler(std::forward<A>(args)...), void()) {
        const THandlerRuns running;
        try {
            const TIniReadScope reading;
            handler(std::forward<A>(args)...);
        } catch (const std::exception& e) {
            ReportException(e);
        } catch (...) {
            ReportException(std::runtime_error("An unknown error occurred"));
        }
    }
};
template <class F> TGuardedHandler<F> Guarded(F handler) {
    return {std::move(handler)};
}
