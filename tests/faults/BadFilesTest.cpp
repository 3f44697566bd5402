// Bad files: every file the program reads or writes, missing, empty, binary
// junk, with a very long line, very large, unreadable (a folder in its place,
// or a file its user may not read), or in a folder that
// cannot be written. Nothing crashes or hangs, an error names its file, and
// no existing file is left changed or half-written.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <fcntl.h>
#include <linux/fs.h>
#include <random>
#include <sys/ioctl.h>
#include <unistd.h>

#include "BadFileKinds.h"
#include "FaultFixture.h"
#include "editor/Program.h"
#include "editor/Settings.core.h"
#include "exchange/DumpConvert.core.h"
#include "exchange/ParsFrm.h"
#include "platform/Errors.core.h"
#include "platform/SpinEdit.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UserInput.h"

namespace {

// ------------------------------------------------------------------ start-up

// The whole program's windows, started in a folder with the example data.
class StartupFiles : public ::testing::TestWithParam<Bad>, protected TProgramFolder {
protected:
    void SetUp() override {
        Enter(); // the Search finds nothing
        CopyExampleData({"qv36.ini", "io.ini", "template.xml", "Production.ini"});
        CreateAllWindows();
        m = MainFrm;
    }
    void TearDown() override { Leave(); }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Start-up; the boxes it showed, apart from the Search's "not found".
    QStringList Start() {
        m->FormActivate();
        EXPECT_TRUE(m->StartupDone());
        EXPECT_TRUE(ProgramIdle());
        QStringList boxes = MessageScript::Shown();
        boxes.removeAll(LoadText(179)); // the resolution hint of the small offscreen screen
        boxes.removeAll(LoadText(99));
        return boxes;
    }

    // The boxes of a start-up with the data file in the bad form: none, or
    // for a folder in its place or a file that cannot be read the file error
    // naming it.
    QStringList Refusal(Bad bad, const char* name) const {
        if (!CannotBeRead(bad)) return {};
        return {QStringLiteral("File access denied: \"%1\"").arg(Path(name))};
    }

    TMainFrm* m = nullptr;
};

std::string BadCaseName(const ::testing::TestParamInfo<Bad>& info) {
    return BadName(info.param);
}

TEST_P(StartupFiles, SettingsFile) {
    const Bad bad = GetParam();
    if (bad == Bad::NoPermission && RunsAsUnprivilegedUserOnly()) return;
    MakeBad(Path("qv36.ini"), bad, Example("qv36.ini"));
    const QByteArray before = ReadAll(Path("qv36.ini"));
    // A missing settings file gives the defaults; a folder in its place, or
    // a file that cannot be read, is no settings file to go by: the start-up
    // ends at the first read with the file error naming it, before the
    // catalog lists and the stop time are set.
    EXPECT_EQ(Start(), Refusal(bad, "qv36.ini"));
    const bool sound = bad == Bad::LongLine || bad == Bad::Large;
    const TSettingsFile example(QStringLiteral(QV_SOURCE_DIR "/data/qv36.ini"));
    EXPECT_EQ(m->ComboBox[65]->count(), sound ? example.PresetNames().size() : 0);
    EXPECT_EQ(m->ComboBox[67]->count(), sound ? example.DisplayTypes().size() : 0);
    if (!CannotBeRead(bad)) {
        EXPECT_EQ(m->SpinEdit[8]->MinValue(), 5);
    }
    // Reading writes nothing.
    EXPECT_EQ(ReadAll(Path("qv36.ini")), before);
    EXPECT_EQ(QFileInfo(Path("qv36.ini")).isDir(), bad == Bad::Unreadable);
}

TEST_P(StartupFiles, LineFunctionCatalog) {
    const Bad bad = GetParam();
    if (bad == Bad::NoPermission && RunsAsUnprivilegedUserOnly()) return;
    MakeBad(Path("io.ini"), bad, Example("io.ini"));
    const QByteArray before = ReadAll(Path("io.ini"));
    EXPECT_EQ(Start(), Refusal(bad, "io.ini"));
    const bool sound = bad == Bad::LongLine || bad == Bad::Large;
    const TIniFile example(QStringLiteral(QV_SOURCE_DIR "/data/io.ini"));
    EXPECT_EQ(m->ComboBox[100]->count(),
              sound ? example.ReadSection(QStringLiteral("OUTPUTS")).size() : 0);
    EXPECT_EQ(m->ComboBox[107]->count(),
              sound ? example.ReadSection(QStringLiteral("INPUTS")).size() : 0);
    EXPECT_EQ(ReadAll(Path("io.ini")), before);
}

TEST_P(StartupFiles, Template) {
    const Bad bad = GetParam();
    if (bad == Bad::NoPermission && RunsAsUnprivilegedUserOnly()) return;
    MakeBad(Path("template.xml"), bad, Example("template.xml"));
    const QByteArray before = ReadAll(Path("template.xml"));
    const QStringList boxes = Start();
    // Junk and an empty file load as a document without sections, silently
    // (the start-up checks no marker in the template).
    if (bad == Bad::Missing || CannotBeRead(bad)) {
        // One box, and it names the file.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains(Path("template.xml"))) << boxes[0].toStdString();
    } else {
        EXPECT_LE(boxes.size(), 1);
    }
    EXPECT_EQ(ReadAll(Path("template.xml")), before);
}

INSTANTIATE_TEST_SUITE_P(Files, StartupFiles, ::testing::ValuesIn(AllBad), BadCaseName);

// ------------------------------------------------------------------ writers

class WrittenFiles : public FaultTest {};

// The identification writes the port and the address into the settings file.
TEST_F(WrittenFiles, SettingsFileInAFolderThatCannotBeWritten) {
    EXPECT_TRUE(RunCurrentTestAsUnprivilegedUser());
    const QByteArray before = ReadAll(SettingsPath);
    const quint64 inode = InodeOf(SettingsPath);
    TReadOnlyFolder folder(dir.path());
    if (!folder.Effective()) GTEST_SKIP() << "the folder stays writable here";
    try {
        m->SpeedButton11Click();
        ADD_FAILURE() << "the failed write was not reported";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Text().contains(SettingsPath)) << e.what();
    }
    EXPECT_TRUE(ProgramIdle());
    EXPECT_TRUE(m->TabbedNotebook1->isEnabled());
    EXPECT_EQ(ReadAll(SettingsPath), before);
    EXPECT_EQ(InodeOf(SettingsPath), inode);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("qv36.ini")});
}

TEST_F(WrittenFiles, SettingsFileThatIsAFolder) {
    QFile::remove(SettingsPath);
    ASSERT_TRUE(QDir().mkpath(SettingsPath));
    // No settings file to read the supported device types from: the Search
    // ends with the file error naming it, and writes nothing.
    try {
        m->SpeedButton11Click();
        ADD_FAILURE() << "the folder was read as a settings file";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Text(), QStringLiteral("File access denied: \"%1\"").arg(SettingsPath));
    }
    EXPECT_TRUE(ProgramIdle());
    // The write itself names the file and leaves the folder as it is.
    try {
        TSettingsFile(SettingsPath).WriteLinkSettings(2, QStringLiteral("COM3"));
        ADD_FAILURE() << "the failed write was not reported";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Text().contains(SettingsPath)) << e.what();
    }
    EXPECT_TRUE(QFileInfo(SettingsPath).isDir());
}

// The Search with a settings file that its user may not read: the device
// types it accepts are unknown, which is no selector's fault. The click ends
// with the file error naming the file, and the file is not written.
TEST_F(WrittenFiles, SettingsFileThatCannotBeRead) {
    if (RunsAsUnprivilegedUserOnly()) return;
    const quint64 inode = InodeOf(SettingsPath);
    const qint64 size = QFileInfo(SettingsPath).size();
    ASSERT_TRUE(QFile::setPermissions(SettingsPath, QFileDevice::Permissions()));
    MessageScript::Clear();
    ::Click(static_cast<QWidget*>(m->SpeedButton11));
    EXPECT_TRUE(ProgramIdle());
    EXPECT_EQ(MessageScript::Shown(),
              QStringList{QStringLiteral("File access denied: \"%1\"").arg(SettingsPath)});
    EXPECT_EQ(InodeOf(SettingsPath), inode);
    EXPECT_EQ(QFileInfo(SettingsPath).size(), size);
}

// A settings file whose last line was cut after its CR: a write elsewhere in
// the file leaves that line's value as it was.
TEST_F(WrittenFiles, SettingsFileCutAfterACarriageReturn) {
    WriteAll(SettingsPath, "[SUPPORTED TYPES]\r\nQV36=1\r\n[X]\r\nTime base=00E1\r");
    m->SpeedButton11Click();
    EXPECT_TRUE(MessageScript::Last().startsWith(LoadText(97)))
        << MessageScript::Last().toStdString();
    const TSettingsFile settings(SettingsPath);
    EXPECT_EQ(settings.Value(QStringLiteral("X"), QStringLiteral("Time base"), QString()),
              QStringLiteral("00E1"));
    EXPECT_EQ(settings.ComPort(), QStringLiteral("COM3"));
}

// "Log to file" where log.txt cannot be created: one box naming the file,
// the box unticked, and the log goes on in the list.
TEST_F(WrittenFiles, LogFileThatCannotBeCreated) {
    const QString log = dir.filePath(QStringLiteral("log.txt"));
    for (int variant = 0; variant < 2; ++variant) {
        std::unique_ptr<TReadOnlyFolder> folder;
        if (variant == 0) {
            ASSERT_TRUE(QDir().mkpath(log)); // a folder in its place
        } else {
            QDir(log).removeRecursively(); // no log.txt in a folder that cannot be written
            folder = std::make_unique<TReadOnlyFolder>(dir.path());
            if (!folder->Effective())
                GTEST_SKIP() << "no read-only folder can be made here for this user";
        }
        MessageScript::Clear();
        m->ProgramDir = dir.path();
        m->CheckBox162->setChecked(true);
        ASSERT_EQ(MessageScript::Shown().size(), 1) << variant;
        EXPECT_TRUE(MessageScript::Last().contains(QDir::toNativeSeparators(log)))
            << MessageScript::Last().toStdString();
        EXPECT_FALSE(m->CheckBox162->isChecked());
        QByteArray reply;
        EXPECT_EQ(ccTfrm->Transaction(2, QByteArray(1, char(254)), true, true, 5, reply), 0);
        EXPECT_GE(m->ListBox2->count(), 2);
        m->CheckBox162->setChecked(false);
    }
}

// ------------------------------------------------------------------ converter

class DumpFiles : public ::testing::TestWithParam<Bad> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        WriteAll(dir.filePath(QStringLiteral("template.xml")), Example("template.xml"));
    }
    QTemporaryDir dir;
};

TEST_P(DumpFiles, DumpFile) {
    const Bad bad = GetParam();
    if (bad == Bad::Missing) GTEST_SKIP() << "the file dialog offers existing files only";
    if (bad == Bad::NoPermission && RunsAsUnprivilegedUserOnly()) return;
    const QString dump = dir.filePath(QStringLiteral("bad.csd"));
    MakeBad(dump, bad, Example("example.csd"));
    const QString xml = dir.filePath(QStringLiteral("bad.xml"));
    WriteAll(xml, "an older conversion\r\n");
    if (CannotBeRead(bad)) {
        // A dump that cannot be read is an error naming it; nothing is written.
        try {
            ConvertDumpFile(dir.path(), dump);
            ADD_FAILURE() << "an unreadable dump was converted";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Text().contains(dump)) << e.what();
        }
        EXPECT_EQ(ReadAll(xml), QByteArray("an older conversion\r\n"));
        return;
    }
    const TDumpConversion done = ConvertDumpFile(dir.path(), dump);
    EXPECT_EQ(done.OutputFile, xml);
    const QByteArray out = ReadAll(xml);
    EXPECT_TRUE(out.contains("format=\"QV24/QV36\"")) << out.left(200).toStdString();
    // A dump that is no INI text fills nothing.
    if (bad != Bad::LongLine && bad != Bad::Large) {
        EXPECT_FALSE(out.contains("</Data>"));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DumpFiles, ::testing::ValuesIn(AllBad), BadCaseName);

TEST(DumpFolder, OutputFolderThatCannotBeWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteAll(dir.filePath(QStringLiteral("template.xml")), Example("template.xml"));
    const QString dump = dir.filePath(QStringLiteral("a.csd"));
    const QString xml = dir.filePath(QStringLiteral("a.xml"));
    WriteAll(dump, Example("example.csd"));
    WriteAll(xml, "an older conversion\r\n");
    const quint64 inode = InodeOf(xml);
    EXPECT_TRUE(RunCurrentTestAsUnprivilegedUser());
    TReadOnlyFolder folder(dir.path());
    if (!folder.Effective()) GTEST_SKIP() << "the folder stays writable here";
    EXPECT_THROW(ConvertDumpFile(dir.path(), dump), EFileError);
    EXPECT_EQ(ReadAll(xml), QByteArray("an older conversion\r\n"));
    EXPECT_EQ(InodeOf(xml), inode);
}

} // namespace
