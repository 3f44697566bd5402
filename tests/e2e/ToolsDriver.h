#pragma once
// What the service-tool and converter sessions need beyond the program
// fixture: commands to the simulated selector's standard input, pictures of
// single windows read back for their colours, memory images of the
// simulated selector, and keys for a window that holds the keyboard grab
// (an open drop-down list).
#include <QColor>
#include <QImage>
#include <QRect>

#include "ProgramFixture.h"
#include "tests/support/FrameHeader.h"

namespace e2e {

// A picture of one window (ImageMagick's import); null when it failed.
inline QImage GrabWindow(const TUser& user, const QString& window, const QString& path) {
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) return QImage();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), user.Display());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("import"), {QStringLiteral("-window"), window, path});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return QImage();
    return QImage(path);
}

// How many pixels of the area are within a small distance of the colour
// (anti-aliased text keeps its exact colour inside the strokes).
inline int PixelsOf(const QImage& image, const QRect& area, const QColor& colour) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= 24 &&
                std::abs(c.green() - colour.green()) <= 24 &&
                std::abs(c.blue() - colour.blue()) <= 24)
                ++n;
        }
    return n;
}

// Memory of the simulated selector as its image file holds it: the raw
// bytes from 0x0600 to 0x083F.
constexpr int SimMemoryStart = 0x0600;
constexpr int SimMemorySize = 0x0240;

inline QByteArray BlankSimMemory() {
    QByteArray m(SimMemorySize, char(0xFF));
    m.replace(0x0800 - SimMemoryStart, 0x0840 - 0x0800, QByteArray(0x40, '\0'));
    return m;
}
inline void PutSimMemory(QByteArray& memory, int address, const QByteArray& bytes) {
    memory.replace(address - SimMemoryStart, bytes.size(), bytes);
}
inline QByteArray SimMemoryAt(const QByteArray& memory, int address, int length) {
    return memory.mid(address - SimMemoryStart, length);
}

// A session with the real program that also commands the simulated selector
// and takes its pictures under screenshots/e2e.
class ToolsTest : public ProgramTest {
protected:
    // Starts selector-sim (writing its stored memory to memory.out), the
    // program, and answers the box of the Search at start-up.
    void StartFound(const QStringList& simOptions = {}) {
        ProgramTest::StartFound(QStringList{QStringLiteral("--memory-out"), MemoryOut()} +
                                simOptions);
    }

    // One command line to selector-sim's standard input.
    void SimSays(const QString& line) {
        sim.write((line + QLatin1Char('\n')).toLatin1());
        sim.waitForBytesWritten(2000);
    }

    void ClickAt(const QString& window, QPoint place) const {
        user->Click(window, place.x(), place.y());
    }

    // Keys to whatever holds the keyboard now (an open drop-down list grabs it).
    void KeysToGrab(const QStringList& keys) const {
        user->Xdo(
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} +
            keys);
        QThread::msleep(200);
    }

    // Answers a file dialog opened by the click: the path is typed into its
    // file name line and taken with Return. The completion list that typing
    // opens (a window of its own) is closed first with Escape, which then
    // goes to the list alone.
    void ChooseFile(const QString& window, QPoint button, const QString& path,
                    const QString& shot) {
        const QStringList dialog = OpenedBy(window, button);
        ASSERT_FALSE(dialog.isEmpty()) << "no file dialog came";
        QThread::msleep(800);
        const QString box = dialog.last();
        const QStringList withDialog = AllWindows();
        // Whatever the name line holds from an earlier choice is replaced.
        user->Key(box, {QStringLiteral("ctrl+a")});
        user->Type(box, path);
        QThread::msleep(600);
        Step(shot);
        const QStringList completion = NewWindows(withDialog);
        if (!completion.isEmpty()) {
            KeysToGrab({QStringLiteral("Escape")});
            ASSERT_TRUE(AllGone(completion, kGenerousWaitMs)) << "the completion list stayed open";
        }
        ASSERT_TRUE(AllWindows().contains(box)) << "the file dialog closed before the choice";
        user->Key(box, {QStringLiteral("Return")});
        ASSERT_TRUE(AllGone({box}, kGenerousWaitMs)) << "the file dialog stayed open";
    }

    // The whole screen as the user sees it at this step.
    void Step(const QString& name) const {
        const QString folder = QStringLiteral(QV_BINARY_DIR "/screenshots/e2e");
        QDir().mkpath(folder);
        user->Screenshot(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // One window's picture, also kept under screenshots/e2e.
    QImage Picture(const QString& window, const QString& name) const {
        const QString folder = QStringLiteral(QV_BINARY_DIR "/screenshots/e2e");
        QDir().mkpath(folder);
        return GrabWindow(*user, window, folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Titles of the visible windows, for failure messages.
    std::string Titles() const {
        QStringList titles;
        for (const QString& w : user->Windows(QStringLiteral(".")))
            titles << user->Xdo({QStringLiteral("getwindowname"), w});
        return titles.join(QStringLiteral(" | ")).toStdString();
    }

    QString MemoryOut() const { return Path(QStringLiteral("memory.out")); }
    QByteArray StoredMemory() const {
        QFile f(MemoryOut());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Writes a memory image into the working folder and gives its path.
    QString MemoryImage(const QByteArray& memory) const {
        const QString path = Path(QStringLiteral("memory.in"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(memory) != memory.size()) return QString();
        return path;
    }
};

// Frames of the log whose request header (and sub-command of 255) is given,
// for instance "228" or "255/3"; boot-loader lines ("BL ...") never match.
inline QStringList FramesWithHeader(const QStringList& frames, const QString& header) {
    QStringList out;
    for (const QString& f : frames) {
        if (f.startsWith(QStringLiteral("BL"))) continue;
        const QByteArray b = QByteArray::fromHex(f.toLatin1());
        if (b.size() >= 5 && FrameHeaderName(b) == header) out << f;
    }
    return out;
}

} // namespace e2e
