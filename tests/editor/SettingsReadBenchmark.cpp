// How often the start-up reads the settings and catalog files, and how long
// its catalog steps take with a big settings file: each lookup reading the
// file (the steps run outside an action) against one reading per action.
// Disabled: run with --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "editor/MainFrm.h"
#include "editor/Program.h"
#include "platform/IniFile.core.h"
#include "tests/support/ProgramFolder.h"

namespace {

class SettingsReads : public ::testing::Test, protected TProgramFolder {
protected:
    void SetUp() override {
        Enter();
        CopyExampleData();
        CreateAllWindows();
    }
    void TearDown() override { Leave(); }

    // The catalog steps of the start-up and the first preset.
    void CatalogSteps() {
        MainFrm->StartupCatalogs();
        MainFrm->StartupLinkSettings();
        MainFrm->StartupWarnings();
        MainFrm->StartupLineFunctions();
        MainFrm->StartupFirstPreset();
    }
    void Measure(const char* what) {
        int parses = TIniReadScope::ParseCount();
        QElapsedTimer t;
        t.start();
        CatalogSteps();
        const qint64 each = t.elapsed();
        const int eachParses = TIniReadScope::ParseCount() - parses;
        parses = TIniReadScope::ParseCount();
        t.restart();
        {
            const TIniReadScope action;
            CatalogSteps();
        }
        const qint64 once = t.elapsed();
        std::printf("%s: each lookup reads the file: %d parses, %lld ms; "
                    "one reading per action: %d parses, %lld ms\n",
                    what, eachParses, static_cast<long long>(each),
                    TIniReadScope::ParseCount() - parses, static_cast<long long>(once));
    }
};

TEST_F(SettingsReads, DISABLED_StartupWithTheExampleFiles) {
    const int before = TIniReadScope::ParseCount();
    MainFrm->FormActivate();
    std::printf("whole start-up (one action): %d parses (goal: 1 per file read)\n",
                TIniReadScope::ParseCount() - before);
    Measure("catalog steps, example files");
}

TEST_F(SettingsReads, DISABLED_StartupWithABigSettingsFile) {
    // About 20 MB of further sections behind the example's.
    QFile f(dir.filePath(QStringLiteral("qv36.ini")));
    ASSERT_TRUE(f.open(QIODevice::Append));
    QByteArray pad;
    for (int s = 0; s < 20000; ++s) {
        pad += "[Pad " + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 40; ++k)
            pad += "Key " + QByteArray::number(k) + "=" + QByteArray(16, 'F') + "\r\n";
    }
    f.write(pad);
    f.close();
    std::printf("settings file: %lld bytes\n", static_cast<long long>(f.size()));
    Measure("catalog steps, big settings file");
}

} // namespace
