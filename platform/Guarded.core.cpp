/*
 * Shields handler boundaries: exceptions are passed to a replaceable reporter, and a nesting count
 * of running handlers lets actions wait until the outermost handler has returned. THandlerRuns
 * raises the count while it lives. When its destructor drops the count to zero, it takes the
 * queued actions and runs each through RunAction, which reports whatever they throw instead of
 * letting it escape.
 */
#include "platform/Guarded.core.h"

#include <atomic>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

void StandardReporter(const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
}

std::atomic<TExceptionReporter> g_reporter{&StandardReporter};

int g_running = 0;
std::vector<std::function<void()>>& AfterHandlers() {
    static std::vector<std::function<void()>> actions;
    return actions;
}

void RunAction(const std::function<void()>& action) noexcept {
    try {
        action();
    } catch (const std::exception& e) {
        ReportException(e);
    } catch (...) {
        ReportException(std::runtime_error("An unknown error occurred"));
    }
}

} // namespace

TExceptionReporter SetExceptionReporter(TExceptionReporter reporter) {
    // A null reporter restores StandardReporter, so the stored pointer is never null.
    return g_reporter.exchange(reporter ? reporter : &StandardReporter);
}

void ReportException(const std::exception& e) noexcept {
    try {
        g_reporter.load()(e);
    } catch (...) {
        // The report itself failed; nothing more can be shown.
    }
}

int RunningHandlers() {
    return g_running;
}

void WhenHandlersReturn(std::function<void()> action) {
    if (g_running == 0)
        RunAction(action);
    else
        AfterHandlers().push_back(std::move(action));
}

THandlerRuns::THandlerRuns() {
    ++g_running;
}

THandlerRuns::~THandlerRuns() {
    if (--g_running > 0) return;
    // An action may start a handler of its own; what it leaves runs after it.
    std::vector<std::function<void()>> due = std::exchange(AfterHandlers(), {});
    for (const std::function<void()>& action : due)
        RunAction(action);
}
