// Test main: one application object for the whole test program, on the
// offscreen platform so that no display is needed.
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "tests/support/BusyIndication.h"

namespace {

// Every test begins as a user's action does, from an event loop that ran
// after the last exchange: the busy indication of an earlier test has ended.
class TBusyIndicationEnds : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { LetBusyIndicationEnd(); }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TBusyIndicationEnds);
    return RUN_ALL_TESTS();
}
