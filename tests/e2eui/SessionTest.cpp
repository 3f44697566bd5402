// A technician's session with the real program, from start-up to Exit.
#include "ProgramFixture.h"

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
