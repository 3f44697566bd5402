// The handler wrapper counts the handlers that run, nested ones included,
// and runs what waits for them once the outermost has returned.
#include <gtest/gtest.h>

#include <QStringList>
#include <stdexcept>

#include "platform/Guarded.core.h"

namespace {

QStringList g_reported;

void Report(const std::exception& e) {
    g_reported << QString::fromUtf8(e.what());
}

class GuardedHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        m_old = SetExceptionReporter(&Report);
        g_reported.clear();
    }
    void TearDown() override { SetExceptionReporter(m_old); }
    TExceptionReporter m_old = nullptr;
};

TEST_F(GuardedHandlers, AnActionWaitsForTheOutermostHandler) {
    // How the outer handler ends: returns, or throws.
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "throws" : "returns");
        QStringList steps;
        auto inner = Guarded([&] {
            steps << QStringLiteral("inner %1").arg(RunningHandlers());
            WhenHandlersReturn([&] { steps << QStringLiteral("after %1").arg(RunningHandlers()); });
        });
        auto outer = Guarded([&] {
            steps << QStringLiteral("outer %1").arg(RunningHandlers());
            inner(); // as from a wait's event loop
            steps << QStringLiteral("outer again");
            if (throws) throw std::runtime_error("stop");
        });
        EXPECT_EQ(RunningHandlers(), 0);
        outer();
        EXPECT_EQ(steps, (QStringList{"outer 1", "inner 2", "outer again", "after 0"}));
        EXPECT_EQ(g_reported, throws ? QStringList{"stop"} : QStringList{});
        g_reported.clear();
    }
}

TEST_F(GuardedHandlers, WithNoHandlerRunningTheActionRunsAtOnce) {
    int runs = 0;
    WhenHandlersReturn([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    // An action that throws is reported like a handler.
    WhenHandlersReturn([] { throw std::runtime_error("late"); });
    EXPECT_EQ(g_reported, QStringList{"late"});
}

} // namespace
