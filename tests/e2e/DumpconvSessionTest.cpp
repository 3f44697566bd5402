// The real dump converter driven as a user drives it: its window, a dump
// chosen through its file dialog, the coin selector XML file it writes, and
// a second run over a dump that cannot be read.
#include <unistd.h>

#include "ToolsDriver.h"

namespace e2e {
namespace {

const QString kConverterTitle = QStringLiteral("^Corvanti CSD to XML dump converter ver 1.2$");
const QString kConverterBox = QStringLiteral("^dumpconv$");
const QPoint kOpenFiles(62, 70);
const QPoint kExit(496, 70);
const QRect kStatusLine(130, 56, 300, 29);
const QColor kStatusColour(0, 128, 0);

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DumpconvSession : public ToolsTest {
protected:
    // The converter in its own folder (its template is looked up in the
    // working folder). The super-user reads every file; it runs the
    // converter without that right, as a technician would run it, when
    // setpriv is there to drop it.
    void StartConverter(const QString& folder) {
        program.setProcessEnvironment(ProgramEnvironment());
        program.setWorkingDirectory(folder);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        const QStringList dropRead = {QStringLiteral("--bounding-set"),
                                      QStringLiteral("-dac_override,-dac_read_search"),
                                      QStringLiteral("--")};
        if (::geteuid() == 0 && !setpriv.isEmpty() &&
            QProcess::execute(setpriv, dropRead + QStringList{QStringLiteral("true")}) == 0) {
            program.start(setpriv, dropRead + QStringList{QStringLiteral(DUMPCONV_EXE)});
            unreadableWorks = true;
        } else {
            program.start(QStringLiteral(DUMPCONV_EXE), QStringList());
            unreadableWorks = ::geteuid() != 0;
        }
        ASSERT_TRUE(program.waitForStarted(5000));
        programStarted = true;
        main = user->WaitWindow(kConverterTitle);
        ASSERT_FALSE(main.isEmpty()) << "the converter's window did not appear";
    }

    bool StatusShown(const QString& shot) const {
        const QImage picture = Picture(main, shot);
        return !picture.isNull() && PixelsOf(picture, kStatusLine, kStatusColour) > 0;
    }

    bool unreadableWorks = false;
};

TEST_F(DumpconvSession, ConvertsAChosenDumpAndKeepsItWhenTheNextCannotBeRead) {
    const QDir source(QStringLiteral(QV_SOURCE_DIR "/tests/e2e/dumpconv-session"));
    const QString folder = Path(QStringLiteral("dumps"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"template.xml", "dump.csd"})
        ASSERT_TRUE(QFile::copy(source.filePath(QLatin1String(name)),
                                folder + QLatin1Char('/') + QLatin1String(name)));
    const QString dump = folder + QStringLiteral("/dump.csd");
    const QString xml = folder + QStringLiteral("/dump.xml");
    const QByteArray expected = ReadAll(source.filePath(QStringLiteral("expected.xml")));
    ASSERT_FALSE(expected.isEmpty());

    StartConverter(folder);
    ASSERT_FALSE(HasFatalFailure());
    Step(QStringLiteral("dumpconv-opened"));
    EXPECT_FALSE(StatusShown(QStringLiteral("dumpconv-window")));

    // Open file(s): the dump is chosen, converted, and "Finished" shown.
    ChooseFile(main, kOpenFiles, dump, QStringLiteral("dumpconv-file-dialog"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitFor([&] { return ReadAll(xml) == expected; }, kGenerousWaitMs))
        << "written:\n"
        << ReadAll(xml).toStdString();
    EXPECT_TRUE(
        WaitFor([&] { return StatusShown(QStringLiteral("dumpconv-finished")); }, kGenerousWaitMs))
        << "the status line does not show the end of the run";
    Step(QStringLiteral("dumpconv-converted"));
    if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xml});
        ASSERT_TRUE(lint.waitForFinished(20000));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    }

    // The same dump made unreadable: the error is shown, the earlier
    // conversion stays as it was and the status line stays empty.
    if (unreadableWorks) {
        ASSERT_TRUE(QFile::setPermissions(dump, QFileDevice::WriteOwner));
        ChooseFile(main, kOpenFiles, dump, QStringLiteral("dumpconv-file-dialog-2"));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(user->WaitWindow(kConverterBox).isEmpty())
            << "no error was shown; windows: " << Titles();
        Step(QStringLiteral("dumpconv-unreadable"));
        EXPECT_FALSE(StatusShown(QStringLiteral("dumpconv-unreadable-window")));
        ASSERT_NO_FATAL_FAILURE(Answer(QStringLiteral("File access denied: \"%1\"").arg(dump),
                                       QStringLiteral("Return"), kGenerousWaitMs, kConverterBox));
        EXPECT_EQ(ReadAll(xml), expected);
        QFile::setPermissions(dump, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Exit ends the program normally.
    ClickAt(main, kExit);
    ASSERT_TRUE(program.waitForFinished(kGenerousWaitMs)) << "Exit did not end the converter";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    if (!unreadableWorks)
        GTEST_SKIP() << "the super-user reads every file and setpriv is not there: the run over "
                        "an unreadable dump was left out";
}

} // namespace
} // namespace e2e
