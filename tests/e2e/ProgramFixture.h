#pragma once
// The real QV36 in a working folder with the example data files, talking to
// selector-sim on a pseudo-terminal, shown on a virtual display.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>

#include "UiDriver.h"
#include "platform/IniFile.core.h"
#include "tests/support/SimProcess.h"

namespace e2e {

// Title of the program's message boxes (the application's name).
inline const QString kBoxTitle = QStringLiteral("^QV36$");
inline const QString kMainTitle =
    QStringLiteral("^QV24/QV36 programming and configuration utility");

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every wait of the session together ends well inside CTest's limit
        // of 300 s for the program: a session that waits in vain fails with
        // what it waited for instead of being killed.
        TestTimeLeft() = QDeadlineTimer(kSessionMs);
        if (!ToolsPresent()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(dir.isValid());
        const QDir data(QStringLiteral(QV_SOURCE_DIR "/data"));
        for (const QString& name : data.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(data.filePath(name), dir.filePath(name)));
        ASSERT_TRUE(display.Start()) << "no virtual display";
        user.emplace(display.Name());
        // Once a step has failed fatally or the program has ended, nothing a
        // later wait of the session waits for can come: every wait ends at
        // once, and the test ends with its first failure.
        TestGivesUp() = [this] { return HasFatalFailure() || ProgramEnded(); };
    }

    void TearDown() override {
        TestGivesUp() = nullptr;
        if (HasFailure() && ProgramEnded())
            ADD_FAILURE() << QFileInfo(program.program()).fileName().toStdString()
                          << " had ended when the test failed ("
                          << (program.exitStatus() == QProcess::CrashExit ? "signal "
                                                                          : "exit code ")
                          << program.exitCode()
                          << "); its messages are on the standard error above";
        for (QProcess* p : {&program, &sim}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        TestTimeLeft() = QDeadlineTimer(QDeadlineTimer::Forever);
    }

    // True once the started program has ended (and reaped: the test runs
    // no event loop that would notice it otherwise).
    bool ProgramEnded() {
        if (!programStarted) return false;
        return program.state() == QProcess::NotRunning || program.waitForFinished(0);
    }

    // The time of one session's waits: CTest's 300 s less the time the
    // set-up and the tear-down may take.
    static constexpr int kSessionMs = 240000;

    // What shows that a click was taken while what it started has not ended
    // yet: none, or a frame that went out on the line since the click.
    enum Sign { kNoSign = 0, kFrameSent = 1 };

    // Does act() (clicks) until done() holds; false when it did not within
    // the generous bound. The program refuses the user's input while an
    // exchange is held, and until its event loop has run after the last one
    // (the Search at start-up still ends after its box has gone; a tool
    // window that polls drops a click while a request waits), so a click
    // can be lost; it is given again after eachMs without done() and without
    // any of the signs that it was taken. Once a sign shows, the clicks stop
    // and the wait for done() goes on to the generous bound: a second click
    // would start what the first one started a second time.
    template <class Act, class Pred>
    bool ActUntil(Act act, Pred done, int eachMs, int signs, const std::string& what) const {
        QElapsedTimer clock;
        clock.start();
        do {
            const qsizetype frames = (signs & kFrameSent) ? Frames().size() : 0;
            QString sign;
            const auto taken = [&] {
                if ((signs & kFrameSent) && Frames().size() > frames)
                    sign = QStringLiteral("a frame went out");
                return !sign.isEmpty();
            };
            act();
            if (WaitFor([&] { return done() || taken(); }, eachMs)) {
                if (sign.isEmpty() || WaitFor(done, kGenerousWaitMs)) return true;
                ADD_FAILURE() << what << " was taken (" << sign.toStdString()
                              << ") but did not end within " << kGenerousWaitMs << " ms";
                return false;
            }
        } while (clock.elapsed() < kGenerousWaitMs && !TestTimeLeft().hasExpired());
        return false;
    }

    // Clicks the place in the window until done() holds (see ActUntil).
    template <class Pred>
    bool ClickUntil(const QString& window, QPoint place, Pred done, int eachMs = 5000,
                    int signs = kNoSign) const {
        return ActUntil([&] { user->Click(window, place.x(), place.y()); }, done, eachMs, signs,
                        "the click at (" + std::to_string(place.x()) + ", " +
                            std::to_string(place.y()) + ")");
    }
    // Every visible window, named or not (a completion list has no name of
    // its own that a search by name finds).
    QStringList AllWindows() const {
        const QString out = user->Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), QString()});
        return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
    }

    // The visible windows that are not among the earlier ones.
    QStringList NewWindows(const QStringList& earlier) const {
        QStringList fresh;
        for (const QString& w : AllWindows())
            if (!earlier.contains(w)) fresh << w;
        return fresh;
    }

    // Clicks the place until a window with the title shows; its id, or empty.
    // A click that starts an exchange (signs: kFrameSent) is not given again
    // once the exchange has begun.
    QString ClickForWindow(const QString& window, QPoint place, const QString& title,
                           int signs = kNoSign) const {
        QString shown;
        ClickUntil(
            window, place,
            [&] {
                const QStringList w = user->Windows(title);
                if (!w.isEmpty()) shown = w.last();
                return !shown.isEmpty();
            },
            5000, signs);
        return shown;
    }

    bool AllGone(const QStringList& windows, int ms) const {
        return WaitFor(
            [&] {
                const QStringList now = AllWindows();
                for (const QString& w : windows)
                    if (now.contains(w)) return false;
                return true;
            },
            ms);
    }

    // The windows that a click opens; empty when none came in time. A click
    // that opened nothing within 10 s (it came while an exchange was held) is
    // given again.
    QStringList OpenedBy(const QString& window, QPoint place) const {
        const QStringList before = AllWindows();
        QStringList opened;
        ClickUntil(
            window, place, [&] { return !(opened = NewWindows(before)).isEmpty(); }, 10000);
        return opened;
    }

    // Picks an item of a drop-down list: a click opens its list (a window of
    // its own, which then gets every key the program is given), the keys move
    // to the item and Return takes it, which closes the list. A list seen
    // only while it closed (a click given again shut it) or one that is
    // still open after the keys took no choice: Escape closes an open one
    // without a choice, and the list is opened and the keys given again.
    void ChooseFromList(const QString& window, QPoint list, const QStringList& keys) {
        constexpr int kAttempts = 3;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const QStringList popup = OpenedBy(window, list);
            ASSERT_FALSE(popup.isEmpty()) << "the list did not open";
            // The list has settled when it is still there a moment later.
            QThread::msleep(400);
            if (AllGone(popup, 0)) continue;
            user->KeyToFocus(keys + QStringList{QStringLiteral("Return")});
            if (AllGone(popup, 10000)) return;
            user->KeyToFocus({QStringLiteral("Escape")});
            ASSERT_TRUE(AllGone(popup, kGenerousWaitMs)) << "the list stayed open after Escape";
        }
        FAIL() << "the list took no choice in " << kAttempts
               << " attempts (it closed before the keys or stayed open after Return)";
    }

    // Starts selector-sim with the options and points the settings file at it.
    void StartSim(const QStringList& options = {}) {
        sim.setProcessChannelMode(QProcess::SeparateChannels);
        pty = StartSelectorSim(
            sim, QStringList{QStringLiteral("--frame-log"), FrameLog()} + options, kGenerousWaitMs);
        ASSERT_FALSE(pty.isEmpty()) << "selector-sim gave no pseudo-terminal";
        TIniFile ini(Path(QStringLiteral("qv36.ini")));
        ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("ComPort"), pty);
    }

    // The selector (selector-sim with the options), the program, the box of
    // the Search at start-up answered and that Search's frames all sent.
    void StartFound(const QStringList& simOptions = {}) {
        ASSERT_NO_FATAL_FAILURE(StartSim(simOptions));
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        ASSERT_NO_FATAL_FAILURE(Answer(FoundText())) << "the Search at start-up; " << Seen();
        ASSERT_TRUE(WaitFor([&] { return Frames().size() >= 11; }, kGenerousWaitMs))
            << "the Search at start-up did not finish; " << Seen();
    }
    // What the Search says when it finds the simulated selector.
    QString FoundText() const {
        return QStringLiteral("Coin selector with address 2 found at  ") + pty;
    }

    void StartProgram() {
        program.setProcessEnvironment(ProgramEnvironment());
        program.setWorkingDirectory(dir.path());
        // Both channels go to the test's own: a pipe that nobody reads (the
        // test runs no event loop) would stop the program once it is full.
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(QV36_EXE), QStringList());
        ASSERT_TRUE(program.waitForStarted(kGenerousWaitMs));
        programStarted = true;
        main = user->WaitWindow(kMainTitle);
        ASSERT_FALSE(main.isEmpty()) << "the main window did not appear";
    }

    // Waits for a message box (a window titled `title`) that says `expected`
    // (its whole text) and answers it with a key (Return: the default
    // button, OK or Yes; Escape: Cancel or No). A box that says anything
    // else fails the step at once with its text and is left unanswered: an
    // error is never taken for the box the step waited for.
    void Answer(const QString& expected, const QString& key = QStringLiteral("Return"),
                int ms = kGenerousWaitMs, const QString& title = kBoxTitle) {
        AnswerIf([&](const QString& text) { return text == expected; },
                 "\"" + expected.toStdString() + "\"", key, ms, title);
    }
    // The same for a box whose whole text matches the regular expression.
    void Answer(const QRegularExpression& expected, const QString& key = QStringLiteral("Return"),
                int ms = kGenerousWaitMs, const QString& title = kBoxTitle) {
        const QRegularExpression whole(QRegularExpression::anchoredPattern(expected.pattern()));
        AnswerIf([&](const QString& text) { return whole.match(text).hasMatch(); },
                 "a text that matches /" + expected.pattern().toStdString() + "/", key, ms, title);
    }
    template <class Fits>
    void AnswerIf(Fits fits, const std::string& expected, const QString& key, int ms,
                  const QString& title) {
        const QString box = user->WaitWindow(title, ms);
        ASSERT_FALSE(box.isEmpty()) << "no message box came; it was to say " << expected;
        const QString text = BoxText(box);
        ASSERT_FALSE(text.isNull()) << "the text of the message box could not be read; it was "
                                       "to say "
                                    << expected;
        boxes << text;
        ASSERT_TRUE(fits(text)) << "the message box says \"" << text.toStdString()
                                << "\"; it was to say " << expected;
        user->Key(box, {key});
        ASSERT_TRUE(WaitFor([&] { return !user->Windows(title).contains(box); }, kGenerousWaitMs))
            << "the message box \"" << text.toStdString() << "\" stayed open";
    }

    // The environment of a program the test starts on its display: the
    // program writes what each of its message boxes says to BoxLog().
    QProcessEnvironment ProgramEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display.Name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        const QString preload = env.value(QStringLiteral("LD_PRELOAD"));
        env.insert(QStringLiteral("LD_PRELOAD"),
                   QStringLiteral(E2E_BOXLOG_LIB) +
                       (preload.isEmpty() ? QString() : QLatin1Char(':') + preload));
        // A sanitized build runs with the log's library loaded before its
        // runtime.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) +
                       QStringLiteral("verify_asan_link_order=0"));
        env.insert(QStringLiteral("QV_E2E_BOX_LOG"), BoxLog());
        return env;
    }
    QString BoxLog() const { return dir.filePath(QStringLiteral("boxes.log")); }

    // What the message box in the window says (the program wrote it to
    // BoxLog() when it showed the box); a null string when the window is
    // none of its boxes.
    QString BoxText(const QString& window) const {
        QString text;
        WaitFor(
            [&] {
                QFile f(BoxLog());
                if (!f.open(QIODevice::ReadOnly)) return false;
                const QByteArray id = window.toLatin1() + ' ';
                for (const QByteArray& line : f.readAll().split('\n'))
                    if (line.startsWith(id))
                        text =
                            QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(id.size())));
                return !text.isNull();
            },
            10000);
        return text;
    }

    // What the session saw, for failure messages: the frames on the line and
    // the texts of the message boxes read so far.
    std::string Seen() const {
        return "frames on the line: [" + Frames().join(QLatin1Char(' ')).toStdString() +
               "]; message boxes: [\"" + boxes.join(QStringLiteral("\", \"")).toStdString() + "\"]";
    }

    QStringList Frames() const {
        QFile f(FrameLog());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines;
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.trimmed().isEmpty()) lines << QString::fromLatin1(l.trimmed());
        return lines;
    }
    QString FrameLog() const { return dir.filePath(QStringLiteral("frames.log")); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    void Shot(const QString& name) const {
        const QString path =
            QStringLiteral(QV_BINARY_DIR "/screenshots/") + name + QStringLiteral(".png");
        QDir().mkpath(QFileInfo(path).path());
        user->Screenshot(path);
    }

    QTemporaryDir dir;
    TVirtualDisplay display;
    std::optional<TUser> user;
    QProcess sim;
    QProcess program;
    bool programStarted = false;
    QString pty;
    QStringList boxes; // the texts of the message boxes read, in order
    QString main;
};

// Places of the tool-bar buttons in the main window (centre of each).
enum class Tool {
    FileOpen = 0,
    FileSave,
    Upload,
    Download,
    Erase,
    CoinsProg,
    Upgrade,
    Test,
    FactoryTest,
    Search
};
inline QPoint ToolButton(Tool tool) {
    return QPoint(12 + 82 * int(tool) + 39, 79 + 40);
}
inline QPoint ExitButton() {
    return QPoint(938 - 12 - 39, 79 + 40);
}

// The notebook's tabs (centre of each) and a place on a page, given in the
// page's own coordinates, in the main window.
enum class Page { Configuration = 0, Channels1, Channels2, Statistics, CommLog, About };
inline QPoint PageTab(Page page) {
    static const int x[] = {52, 162, 273, 369, 453, 528};
    return QPoint(x[int(page)], 170);
}
inline QPoint OnPage(int x, int y) {
    return QPoint(x + 1, y + 181);
}

} // namespace e2e
