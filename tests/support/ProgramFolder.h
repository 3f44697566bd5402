#pragma once
// A fixture part for tests of the whole program: a temporary folder of its
// own as the working directory (where the program finds its data files), no
// serial port for the Search to scan, and message boxes answered and recorded
// by the script. Use it as a base beside ::testing::Test: Enter() in SetUp,
// put the files in place, CreateAllWindows(); Leave() in TearDown. Or as a
// member: Begin() gives the program as it starts with the example data files
// and its windows; End() puts everything back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "editor/Program.h"
#include "platform/ComPort.h"
#include "platform/Messages.h"
#include "tests/support/TestFiles.h"
#include "widgets/ResourceLocalizer.core.h"

// Whether the start-up shows its resolution hint on a screen of this size:
// narrower than 1024 or lower than 768 pixels (the offscreen platform's
// screen is 800 x 600).
inline bool ResolutionHintDue(const QSize& screen) {
    return screen.width() < 1024 || screen.height() < 768;
}

class TProgramFolder {
public:
    void Enter(const QStringList& ports = QStringList()) {
        ASSERT_TRUE(dir.isValid());
        oldDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        TComPort::SetPortListForTests(ports); // the Search scans only these
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(true);
        LanguageBase = 1000;
    }

    // Destroys the program's windows (when there are any) and undoes Enter.
    void Leave() {
        DestroyAllWindows();
        if (!oldDir.isEmpty()) QDir::setCurrent(oldDir);
        TComPort::SetPortListForTests(std::nullopt);
        MessageScript::SetAutoAnswer(false);
        MessageScript::Clear();
        LanguageBase = 1000;
    }

    // Call with ASSERT_NO_FATAL_FAILURE.
    void Begin(const QStringList& ports = QStringList()) {
        ASSERT_NO_FATAL_FAILURE(Enter(ports));
        ASSERT_NO_FATAL_FAILURE(CopyExampleData());
        windows = CreateAllWindows();
    }
    void End() { Leave(); }

    void Write(const QString& name, const QByteArray& text) { WriteAll(dir.filePath(name), text); }

    // The files the program ships (data/), all of them or the named ones.
    void CopyExampleData(const QStringList& names = {}) {
        const QDir data(QStringLiteral(QV_SOURCE_DIR "/data"));
        for (const QString& name : names.isEmpty() ? data.entryList(QDir::Files) : names)
            ASSERT_TRUE(QFile::copy(data.filePath(name), dir.filePath(name))) << name.toStdString();
    }

    QTemporaryDir dir;
    QString oldDir;
    QList<QWidget*> windows;
};
