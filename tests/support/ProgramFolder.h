#pragma once
// The program as it starts: a fresh working folder with the example data
// files, the fourteen windows, every message box answered, and a Search that
// scans only the ports a test gives. End() puts everything back.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "editor/Globals.h"
#include "editor/Program.h"
#include "platform/ComPort.h"
#include "platform/Messages.h"
#include "widgets/ResourceLocalizer.core.h"

struct TProgramFolder {
    QTemporaryDir dir;
    QString oldDir;
    QList<QWidget*> windows;

    // Call with ASSERT_NO_FATAL_FAILURE.
    void Begin(const QStringList& ports = QStringList()) {
        ASSERT_TRUE(dir.isValid());
        oldDir = QDir::currentPath();
        const QDir data(QStringLiteral(QV_SOURCE_DIR "/data"));
        for (const QString& name : data.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(data.filePath(name), dir.filePath(name)));
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        TComPort::SetPortListForTests(ports);
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(true);
        windows = CreateAllWindows();
    }

    void End() {
        DestroyAllWindows();
        QDir::setCurrent(oldDir);
        TComPort::SetPortListForTests(std::nullopt);
        MessageScript::SetAutoAnswer(false);
        MessageScript::Clear();
        LanguageBase = 1000;
    }
};
