#pragma once
// The threads of the test process that still run besides the main one.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <unistd.h>

// Their names (the task number where a thread has none): every thread but
// the main one and Qt's pooled threads, whose pools end with the application
// object.
inline QStringList ThreadsLeft() {
    QStringList names;
    const QString main = QString::number(::getpid());
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task == main) continue;
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        const QString name = comm.open(QIODevice::ReadOnly)
                                 ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                                 : QString();
        if (name == QLatin1String("Thread (pooled)")) continue;
        names << (name.isEmpty() ? task : name);
    }
    return names;
}
