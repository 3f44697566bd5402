// How a test program ends: the windows its tests made with new and never
// deleted are gone, with the threads of their file dialogs, before the
// program's statics; and a test that crashes prints where. Each case runs
// itself once more in a copy of this test program and reads what it printed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

#include "editor/MainFrm.h"
#include "exchange/ParsFrm.h"
#include "link/PasswordDlg.h"
#include "link/ccTfrm.h"
#include "tests/support/ThreadsLeft.h"
#include "tests/support/WaitFor.h"
#include "tools/DwnlFrm.h"
#include "widgets/ResourceLocalizer.core.h"

// Where the copy of the crash case crashes: a name of its own, which the
// backtrace shows.
void CrashReportTestCrashesHere() {
    int* volatile nowhere = nullptr;
    *nowhere = 1;
}

namespace {

const char* const CopyVariable = "QV_TEST_PROGRAM_END_COPY";

bool InCopy() {
    return qEnvironmentVariableIsSet(CopyVariable);
}

struct TCopyRun {
    bool Ended = false;
    QProcess::ExitStatus Status = QProcess::NormalExit;
    int Code = -1;
    std::string Output;
};

// Runs the current test in a copy of this test program (no core file), and
// gives how the copy ended and what it printed.
TCopyRun RunCurrentTestInCopy() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') +
                         QString::fromLatin1(info->name());
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(CopyVariable), QStringLiteral("1"));
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.setChildProcessModifier([] {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
    });
    copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    TCopyRun run;
    run.Ended = copy.waitForFinished(kGenerousWaitMs);
    if (!run.Ended) {
        copy.kill();
        copy.waitForFinished(5000);
    }
    run.Status = copy.exitStatus();
    run.Code = copy.exitCode();
    run.Output = copy.readAll().toStdString();
    return run;
}

// In the copy: the threads that still run when the program calls exit,
// before the statics are destroyed.
void PrintThreadsAtExit() {
    const QStringList left = ThreadsLeft();
    std::printf("threads at exit: %s\n",
                left.isEmpty() ? "none" : qPrintable(left.join(QStringLiteral(", "))));
    std::fflush(stdout);
}

TEST(TestProgramEnd, WindowsMadeWithNewAndTheirThreadsEndBeforeExit) {
    if (InCopy()) {
        // As the fixtures make them: once for the program, never deleted;
        // a dialog without a parent that has the main window as its host.
        LanguageBase = 1000;
        if (!MainFrm) MainFrm = new TMainFrm;
        if (!ccTfrm) ccTfrm = new TccTfrm;
        if (!PasswordDlg) PasswordDlg = new TPasswordDlg;
        if (!ParsFrm) ParsFrm = new TParsFrm(MainFrm);
        if (!DwnlFrm) DwnlFrm = new TDwnlFrm(*MainFrm);
        ASSERT_FALSE(ThreadsLeft().isEmpty()) << "the file dialogs start their threads";
        std::atexit(PrintThreadsAtExit);
        return;
    }
    const TCopyRun run = RunCurrentTestInCopy();
    ASSERT_TRUE(run.Ended) << run.Output;
    EXPECT_EQ(run.Status, QProcess::NormalExit) << run.Output;
    EXPECT_EQ(run.Code, 0) << run.Output;
    EXPECT_NE(run.Output.find("[  PASSED  ] 1 test."), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("threads at exit: none"), std::string::npos) << run.Output;
}

TEST(CrashReport, CrashingTestPrintsTheSignalTheTestAndTheBacktrace) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under the address sanitizer its own report of a bad access stands";
#endif
    if (InCopy()) {
        CrashReportTestCrashesHere();
        return;
    }
    const TCopyRun run = RunCurrentTestInCopy();
    ASSERT_TRUE(run.Ended) << run.Output;
    EXPECT_EQ(run.Status, QProcess::CrashExit) << run.Output;
    EXPECT_NE(run.Output.find("*** SIGSEGV in "
                              "CrashReport.CrashingTestPrintsTheSignalTheTestAndTheBacktrace; "
                              "backtrace of the thread that received it:"),
              std::string::npos)
        << run.Output;
    EXPECT_NE(run.Output.find("CrashReportTestCrashesHere"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("*** end of backtrace"), std::string::npos) << run.Output;
}

} // namespace
