#include "platform/Guarded.core.h"

#include <atomic>
#include <cstdio>

namespace {

void StandardReporter(const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
}

std::atomic<TExceptionReporter> g_reporter{&StandardReporter};

} // namespace

TExceptionReporter SetExceptionReporter(TExceptionReporter reporter) {
    return g_reporter.exchange(reporter ? reporter : &StandardReporter);
}

void ReportException(const std::exception& e) noexcept {
    try {
        g_reporter.load()(e);
    } catch (...) {
        // The report itself failed; nothing more can be shown.
    }
}
