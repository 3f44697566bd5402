// The real program finds and identifies the simulated selector at start-up.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "platform/IniFile.core.h"
#include "support/WaitFor.h"
#include "tests/support/FrameHeader.h"
#include "tests/support/SimProcess.h"

namespace {

QStringList ReadLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.trimmed().isEmpty()) lines << QString::fromLatin1(l.trimmed());
    return lines;
}

// Header of a logged request frame in hex ("255/2" for sub-command 2).
QString HeaderOf(const QString& hexFrame) {
    return FrameHeaderName(QByteArray::fromHex(hexFrame.toLatin1()));
}

class StartupSearch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The example data files of the program.
        const QDir data(QStringLiteral(QV_SOURCE_DIR "/data"));
        for (const QString& name : data.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(data.filePath(name), dir.filePath(name))) << name.toStdString();
    }

    void TearDown() override {
        for (QProcess* p : {&program, &sim}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    // Starts selector-sim with the options and returns its pseudo-terminal.
    QString StartSim(const QStringList& options) {
        return StartSelectorSim(
            sim, QStringList{QStringLiteral("--frame-log"), FrameLog()} + options, kGenerousWaitMs);
    }

    void StartProgram() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // An offscreen screen of 1024 x 768, so that no resolution hint
        // stops the start-up before the Search.
        const QString screen = dir.filePath(QStringLiteral("screen.json"));
        QFile json(screen);
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(
            R"({"screens": [{"name": "S1", "x": 0, "y": 0, "width": 1024, "height": 768}]})");
        json.close();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   QStringLiteral("offscreen:configfile=") + screen);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(dir.path());
        program.start(QStringLiteral(QV36_EXE), QStringList());
        ASSERT_TRUE(program.waitForStarted(kGenerousWaitMs));
    }

    QString FrameLog() const { return dir.filePath(QStringLiteral("frames.log")); }
    QString Ini() const { return dir.filePath(QStringLiteral("qv36.ini")); }
    QStringList Frames() const { return ReadLines(FrameLog()); }

    QTemporaryDir dir;
    QProcess sim;
    QProcess program;
};

TEST_F(StartupSearch, FindsAndIdentifiesTheSelectorOnTheConfiguredPort) {
    const QString pty = StartSim({QStringLiteral("--masks"), QStringLiteral("FBFBFFFE")});
    ASSERT_FALSE(pty.isEmpty());
    {
        TIniFile ini(Ini());
        ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("ComPort"), pty);
        ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("ccTalkAddr"),
                        QStringLiteral("0A"));
        if (!ini.ValueExists(QStringLiteral("SUPPORTED TYPES"), QStringLiteral("QV36")))
            ini.WriteString(QStringLiteral("SUPPORTED TYPES"), QStringLiteral("QV36"),
                            QStringLiteral("1"));
    }
    StartProgram();

    // The identification ends with the read of the four access-mask bytes.
    const QString maskRead = QStringLiteral("020401FF0207740479");
    ASSERT_TRUE(WaitFor([&] { return Frames().contains(maskRead); }, kGenerousWaitMs))
        << Frames().join(QLatin1Char(' ')).toStdString();

    QStringList headers;
    for (const QString& f : Frames())
        headers << HeaderOf(f);
    EXPECT_EQ(headers, (QStringList{"246", "255/8", "244", "242", "192", "241", "196", "170", "195",
                                    "170", "255/2"}));
    // Every request went to address 2, although the settings said 0A.
    for (const QString& f : Frames())
        EXPECT_TRUE(f.startsWith(QLatin1String("02"))) << f.toStdString();

    // The identification wrote the port and the address back.
    ASSERT_TRUE(WaitFor(
        [&] {
            return TIniFile(Ini()).ReadString(QStringLiteral("SETTINGS"),
                                              QStringLiteral("ccTalkAddr"),
                                              QString()) == QLatin1String("02");
        },
        kGenerousWaitMs))
        << "the identification did not write the address";
    EXPECT_EQ(TIniFile(Ini()).ReadString(QStringLiteral("SETTINGS"), QStringLiteral("ComPort"),
                                         QString()),
              pty);

    // The found box now waits for the user: the program runs on and sends
    // nothing more meanwhile: nothing to wait for, so a stretch of time.
    QThread::msleep(1000);
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_EQ(Frames().last(), maskRead);
}

} // namespace
