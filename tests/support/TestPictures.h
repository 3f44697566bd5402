#pragma once
// Where a test saves a picture for a look by eye: a folder of the test
// program's own, removed when the program ends; with QV_PICTURES_DIR set,
// that folder, which is kept.
#include <QDir>
#include <QString>
#include <QTemporaryDir>

inline QString PicturePath(const QString& name) {
    const QString keep = qEnvironmentVariable("QV_PICTURES_DIR");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        return QDir(keep).filePath(name);
    }
    static QTemporaryDir dir;
    return dir.filePath(name);
}
