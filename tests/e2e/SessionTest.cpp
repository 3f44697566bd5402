// A technician's session with the real program, from start-up to Exit.
#include "ProgramFixture.h"
#include "tests/support/FrameHeader.h"

namespace e2e {
namespace {

using Session = ProgramTest;

TEST_F(Session, StartsFindsTheSelectorAndExits) {
    StartSim();
    StartProgram();
    // The Search at start-up finds the selector and says so.
    Answer();
    Shot(QStringLiteral("startup"));
    ASSERT_TRUE(WaitFor([&] { return Frames().size() >= 11; }, 30000));

    // Exit asks first; No keeps the program running.
    user->Click(main, ExitButton().x(), ExitButton().y());
    Answer(QStringLiteral("Escape"));
    QThread::msleep(500);
    EXPECT_EQ(program.state(), QProcess::Running);
    user->Click(main, ExitButton().x(), ExitButton().y());
    Answer(QStringLiteral("Return"));
    ASSERT_TRUE(program.waitForFinished(15000));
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
    StartSim();
    StartProgram();
    Answer();
    ASSERT_TRUE(WaitFor([&] { return Frames().size() >= 11; }, 30000));
    const int before = int(Frames().size());

    user->Click(main, ToolButton(Tool::Test).x(), ToolButton(Tool::Test).y());
    const QString test = user->WaitWindow(QStringLiteral("^Test coin selector$"));
    ASSERT_FALSE(test.isEmpty()) << "the selector test did not open";
    // A few ticks of polling.
    ASSERT_TRUE(WaitFor([&] { return Frames().size() >= before + 25; }, 30000));
    Shot(QStringLiteral("selector-test"));
    user->Click(test, 492 + 50, 358 + 14); // Close
    ASSERT_TRUE(user->WaitGone(QStringLiteral("^Test coin selector$")));
    const QStringList polled = HeadersOf(Frames().mid(before));
    // The identification first, then the window's requests.
    EXPECT_EQ(polled.first(), QStringLiteral("246"));
    EXPECT_TRUE(polled.contains(QStringLiteral("229")) || polled.contains(QStringLiteral("237")))
        << polled.join(QLatin1Char(' ')).toStdString();

    // Nothing is sent once the window is closed.
    QThread::msleep(800);
    const int after = int(Frames().size());
    QThread::msleep(800);
    EXPECT_EQ(Frames().size(), after);
    EXPECT_EQ(program.state(), QProcess::Running);
}

} // namespace
} // namespace e2e
