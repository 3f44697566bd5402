// A technician's session with the real program, from start-up to Exit.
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
