// Test main: one application object for the whole test program, on the
// offscreen platform so that no display is needed. The windows the tests
// made go before the application object; a test process that crashes prints
// where.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

#include "editor/Program.h"
#include "platform/Application.h"
#include "tests/support/BusyIndication.h"
#include "tests/support/ThreadsLeft.h"
#include "tests/support/WaitFor.h"

namespace {

// Every test begins as a user's action does, from an event loop that ran
// after the last exchange: the busy indication of an earlier test has ended.
class TBusyIndicationEnds : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { LetBusyIndicationEnd(); }
};

// ------------------------------------------------------------ crash report

// Where the program is, for the report of a fatal signal: the test that
// runs, or the part of the program between tests. Written by the listener,
// read by the handler.
char g_place[512] = "the start of the program";

void SetPlace(const char* before, const char* suite = "", const char* name = "") {
    std::snprintf(g_place, sizeof g_place, "%s%s%s%s", before, suite, *name ? "." : "", name);
}

class TCrashReportPlace : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override {
        SetPlace("", info.test_suite_name(), info.name());
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        SetPlace("the end of ", info.test_suite_name(), info.name());
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        SetPlace("the end of the program, after the tests");
    }
};

// Only what is safe in a signal handler: write, backtrace_symbols_fd, raise.
void Put(const char* text) {
    const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)written;
}

const char* SignalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "a fatal signal";
    }
}

void OnFatalSignal(int sig) {
    Put("\n*** ");
    Put(SignalName(sig));
    Put(" in ");
    Put(g_place);
    Put("; backtrace of the thread that received it:\n");
    void* frames[128];
    const int count = ::backtrace(frames, 128);
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
    Put("*** end of backtrace\n");
    // The action is the default again (SA_RESETHAND) and the signal is not
    // blocked (SA_NODEFER): the process ends by it as it would have.
    ::raise(sig);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The handler runs on a stack of its own, so that a stack overflow is
// reported too.
alignas(16) char g_signalStack[1 << 16];

void InstallCrashReport() {
    // The first backtrace loads what it needs; in the handler nothing is
    // loaded any more.
    void* frame[1];
    ::backtrace(frame, 1);
    stack_t stack{};
    stack.ss_sp = g_signalStack;
    stack.ss_size = sizeof g_signalStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        // Under the address sanitizer its own report of a bad access stands.
        if (kAddressSanitizer && sig != SIGILL && sig != SIGABRT) continue;
        ::sigaction(sig, &action, nullptr);
    }
}

} // namespace

int main(int argc, char** argv) {
    InstallCrashReport();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new TBusyIndicationEnds);
    listeners.Append(new TCrashReportPlace);
    const int result = RUN_ALL_TESTS();
    // The windows that tests and fixtures made, and what they started (the
    // file dialogs' gatherer threads and file-system watchers), end while
    // the application object still exists.
    DestroyAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Nothing the tests started outlives them: a thread still running while
    // the application object and the program's statics are destroyed may
    // use what is already gone.
    QStringList left;
    if (!WaitFor([&] { return (left = ThreadsLeft()).isEmpty(); }, 10000)) {
        std::fprintf(stderr, "*** threads still running at the end of the test program: %s\n",
                     qPrintable(left.join(QStringLiteral(", "))));
        return 1;
    }
    return result;
}
