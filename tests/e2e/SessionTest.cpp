// A technician's session with the real program, from start-up to Exit.
#include <gtest/gtest-spi.h>

#include "ProgramFixture.h"
#include "tests/support/FrameHeader.h"

namespace e2e {
namespace {

using Session = ProgramTest;

const QString kCloseText = QStringLiteral("Close application?");

TEST_F(Session, StartsFindsTheSelectorAndExits) {
    // The Search at start-up finds the selector and says so.
    ASSERT_NO_FATAL_FAILURE(StartFound());
    Shot(QStringLiteral("startup"));

    // Exit asks first; No keeps the program running.
    ASSERT_FALSE(ClickForWindow(main, ExitButton(), kBoxTitle).isEmpty()) << "Exit asked nothing";
    ASSERT_NO_FATAL_FAILURE(Answer(kCloseText, QStringLiteral("Escape")));
    // Nothing to wait for: a program that ended would have done so by now.
    QThread::msleep(500);
    EXPECT_EQ(program.state(), QProcess::Running);
    ASSERT_FALSE(ClickForWindow(main, ExitButton(), kBoxTitle).isEmpty()) << "Exit asked nothing";
    ASSERT_NO_FATAL_FAILURE(Answer(kCloseText, QStringLiteral("Return")));
    ASSERT_TRUE(program.waitForFinished(kGenerousWaitMs)) << "Yes to Exit did not end the program";
    EXPECT_EQ(program.exitCode(), 0);
}

// The fatal failures of what fn() does, kept from the running test.
template <class Fn> std::vector<::testing::TestPartResult> FailuresOf(Fn fn) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        fn();
    }
    std::vector<::testing::TestPartResult> fatal;
    for (int i = 0; i < results.size(); ++i)
        if (results.GetTestPartResult(i).fatally_failed())
            fatal.push_back(results.GetTestPartResult(i));
    return fatal;
}

bool Says(const std::vector<::testing::TestPartResult>& failures, const std::string& text) {
    for (const auto& f : failures)
        if (std::string(f.message()).find(text) != std::string::npos) return true;
    return false;
}

TEST_F(Session, AStartUpThatShowsAnotherBoxFailsWithItsTextAndTheFrames) {
    // The selector answers at address 5: the Search finds it there and
    // says so, which is not the box the start-up waits for.
    const auto failures = FailuresOf([&] { StartFound({QStringLiteral("--address"), "5"}); });
    ASSERT_FALSE(failures.empty()) << "the start-up took the box for its own";
    ASSERT_FALSE(pty.isEmpty());
    const std::string shown = "Coin selector with address 5 found at  " + pty.toStdString();
    EXPECT_TRUE(Says(failures, "the message box says \"" + shown + "\"; it was to say \"" +
                                   FoundText().toStdString() + "\""));
    // The frames on the line and the box.
    EXPECT_TRUE(Says(failures, "frames on the line: [" + Frames().first().toStdString()));
    EXPECT_TRUE(Says(failures, "message boxes: [\"" + shown + "\"]"));
    // The box was not answered: it waits for the step that expects it.
    EXPECT_FALSE(user->Windows(kBoxTitle).isEmpty());
    ASSERT_NO_FATAL_FAILURE(Answer(QString::fromStdString(shown)));
}

} // namespace
} // namespace e2e

namespace e2e {
namespace {

// Header of a logged request frame ("255/2" for a sub-command of 255).
QString HeaderOf(const QString& hexFrame) {
    return FrameHeaderName(QByteArray::fromHex(hexFrame.toLatin1()));
}

QStringList HeadersOf(const QStringList& frames) {
    QStringList headers;
    for (const QString& f : frames)
        headers << HeaderOf(f);
    return headers;
}

TEST_F(Session, SelectorTestPollsUntilClosed) {
    ASSERT_NO_FATAL_FAILURE(StartFound());
    const int before = int(Frames().size());

    const QString test = ClickForWindow(main, ToolButton(Tool::Test),
                                        QStringLiteral("^Test coin selector$"), kFrameSent);
    ASSERT_FALSE(test.isEmpty()) << "the selector test did not open";
    // A few ticks of polling.
    ASSERT_TRUE(WaitFor([&] { return Frames().size() >= before + 25; }, kGenerousWaitMs))
        << "the selector test did not poll";
    Shot(QStringLiteral("selector-test"));
    // Close; the window drops a click that comes while one of its requests waits.
    ASSERT_TRUE(ClickUntil(test, QPoint(492 + 50, 358 + 14), [&] {
        return user->Windows(QStringLiteral("^Test coin selector$")).isEmpty();
    })) << "Close did not close the selector test";
    const QStringList polled = HeadersOf(Frames().mid(before));
    // The identification first, then the window's requests.
    EXPECT_EQ(polled.first(), QStringLiteral("246"));
    EXPECT_TRUE(polled.contains(QStringLiteral("229")) || polled.contains(QStringLiteral("237")))
        << polled.join(QLatin1Char(' ')).toStdString();

    // Nothing is sent once the window is closed: nothing to wait for, so
    // two stretches of time, the first for a request already on its way.
    QThread::msleep(800);
    const int after = int(Frames().size());
    QThread::msleep(800);
    EXPECT_EQ(Frames().size(), after);
    EXPECT_EQ(program.state(), QProcess::Running);
}

} // namespace
} // namespace e2e
