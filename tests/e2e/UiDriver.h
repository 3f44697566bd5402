#pragma once
// Drives the real programs as a user would: a virtual X display, the program
// and the simulated selector as separate processes, and xdotool for the
// mouse and keyboard. Windows are found by their titles; controls are
// reached at their fixed places in their windows.
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <optional>
#include <unistd.h>

#include "support/WaitFor.h"

namespace e2e {

inline bool ToolsPresent() {
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

// One virtual display for the lifetime of the object.
class TVirtualDisplay {
public:
    ~TVirtualDisplay() { Stop(); }

    // Each display is taken at a number of this process's own, far from the
    // ones other tests running side by side take, and never the lowest free
    // one: a server that ends removes its socket after its lock, and a new
    // server that took the same number in between would lose its socket.
    // Nor is a number taken twice by one process (a repeated test): the
    // display of the earlier run may still be on its way out.
    // Xvfb writes the number to its standard output once it takes clients.
    bool Start() {
        static int started = 0;
        for (int attempt = 0; attempt < 20; ++attempt) {
            const int number =
                100 + int((quint64(::getpid()) * 37 + quint64(started++) * 977) % 30000);
            if (StartAt(number)) return true;
            Stop();
        }
        return false;
    }
    void Stop() {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(3000)) m_server.kill();
            m_server.waitForFinished(3000);
        }
    }
    QString Name() const { return QStringLiteral(":%1").arg(m_number); }

private:
    bool StartAt(int number) {
        // Its messages go nowhere: a pipe that nobody reads would stop the
        // server once it is full.
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral(":%1").arg(number), QStringLiteral("-displayfd"),
                        QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-noreset")});
        // No reset when the last client leaves: each of the test's short
        // calls before the program connects would reset the server, a
        // quarter of a second of its work each, and a program that connects
        // meanwhile can be turned away.
        if (!m_server.waitForStarted(5000)) return false;
        QByteArray out;
        const bool got = WaitFor(
            [&] {
                m_server.waitForReadyRead(50);
                out += m_server.readAllStandardOutput();
                // A number that is taken makes the server end at once.
                return out.contains('\n') || m_server.state() == QProcess::NotRunning;
            },
            15000);
        bool ok = false;
        m_number = out.trimmed().toInt(&ok);
        return got && ok && m_server.state() == QProcess::Running;
    }
    QString Socket() const { return QStringLiteral("/tmp/.X11-unix/X%1").arg(m_number); }
    QProcess m_server;
    int m_number = 0;
};

// Mouse, keyboard and windows of one display.
class TUser {
public:
    explicit TUser(QString display) : m_display(std::move(display)) {}

    QString Xdo(const QStringList& args, int ms = 30000) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), args);
        if (!p.waitForFinished(ms)) {
            p.kill();
            p.waitForFinished(1000);
            return QString();
        }
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }

    // The visible windows whose title matches the pattern (a regular
    // expression as xdotool takes it).
    QStringList Windows(const QString& title) const {
        const QString out = Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), title});
        return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
    }
    // Waits for a visible window with the title; empty when none came.
    QString WaitWindow(const QString& title, int ms = kGenerousWaitMs) const {
        QString id;
        WaitFor(
            [&] {
                const QStringList w = Windows(title);
                if (!w.isEmpty()) id = w.last();
                return !id.isEmpty();
            },
            ms);
        return id;
    }
    bool WaitGone(const QString& title, int ms = kGenerousWaitMs) const {
        return WaitFor([&] { return Windows(title).isEmpty(); }, ms);
    }
    // A left click at a place inside the window.
    void Click(const QString& window, int x, int y) const {
        Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
             QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(150);
    }
    // Keys to the window, which gets the keyboard focus first.
    void Key(const QString& window, const QStringList& keys) const {
        Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} +
            keys);
        QThread::msleep(150);
    }
    void Type(const QString& window, const QString& text) const {
        Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
        QThread::msleep(150);
    }
    // Keys to whatever has the keyboard now (an open drop-down list).
    void KeyToFocus(const QStringList& keys) const {
        Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} +
            keys);
        QThread::msleep(150);
    }
    // Takes a picture of the whole screen (ImageMagick's import, when there).
    bool Screenshot(const QString& path) const {
        if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("import"),
                {QStringLiteral("-window"), QStringLiteral("root"), path});
        return p.waitForFinished(20000) && p.exitCode() == 0;
    }
    const QString& Display() const { return m_display; }

private:
    QString m_display;
};

} // namespace e2e
