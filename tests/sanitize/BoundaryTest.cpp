// Errors raised inside handlers that Qt calls: each is caught at the handler's
// boundary and shown, so nothing unwinds through Qt's code. Meant to run in
// the sanitizer build (-DQV_SANITIZE=ON), where an exception that crossed
// Qt's frames, a leak or undefined behaviour ends the program with a report.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "editor/MainFrm.h"
#include "tests/support/BusyIndication.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/SimSelector.h"

// Undefined behaviour counts as a finding: it ends the program.
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

namespace {

// The program started in a folder with the shipped data files and a
// simulated selector on its configured port.
class Sanitized : public ::testing::Test, protected TProgramFolder {
protected:
    void SetUp() override {
        Enter();
        CopyExampleData();
        TComPort::RegisterVirtualPort(QStringLiteral("COM3"), &sim);
        TComPort::SetPortListForTests(QStringList{QStringLiteral("COM3")});
        CreateAllWindows();
        MainFrm->FormActivate();
        ASSERT_TRUE(MainFrm->StartupDone());
        LetBusyIndicationEnd();
        MessageScript::Clear();
    }
    void TearDown() override {
        Leave();
        TComPort::RegisterVirtualPort(QStringLiteral("COM3"), nullptr);
    }
    SimSelector sim;
};

TEST_F(Sanitized, TypedCommandThatIsNotHexadecimal) {
    MainFrm->Edit1->setText(QStringLiteral("ZZ"));
    MainFrm->Button2->click();
    EXPECT_EQ(MessageScript::Shown(),
              QStringList{QStringLiteral("'$ZZ' is not a valid integer value")});
    LetBusyIndicationEnd();
    EXPECT_TRUE(MainFrm->TabbedNotebook1->isEnabled());
}

TEST_F(Sanitized, SettingsFileThatCannotBeWritten) {
    const QString settings = dir.filePath(QStringLiteral("qv36.ini"));
    const QByteArray before = ReadAll(settings);
    {
        TFileSizeLimit limit(16); // the disk is full
        ASSERT_TRUE(limit.Active());
        MainFrm->SpeedButton11->click(); // the Search, then the identification writes the file
    }
    EXPECT_EQ(MessageScript::Shown(),
              QStringList{QStringLiteral("Write error: \"%1\"").arg(settings)});
    EXPECT_EQ(ReadAll(settings), before);
    LetBusyIndicationEnd();
    EXPECT_TRUE(MainFrm->TabbedNotebook1->isEnabled());
}

} // namespace
