#include "platform/FileWriter.core.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/Errors.core.h"

void WriteWholeFile(const QString& FileName, const QByteArray& Bytes) {
    const QFileInfo info(FileName);
    if (!info.absoluteDir().exists()) throw EFileError(QStringLiteral("Path not found"), FileName);
    if (info.isDir()) throw EFileError(QStringLiteral("File access denied"), FileName);
    QSaveFile file(FileName);
    // No direct-write fallback: a folder that cannot hold the temporary file
    // refuses the write instead of truncating the old file in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("File access denied"), FileName);
    const bool written =
        file.write(Bytes) == Bytes.size() && file.flush() && file.error() == QFileDevice::NoError;
    if (!written) {
        file.cancelWriting();
        throw EFileError(QStringLiteral("Write error"), FileName);
    }
    if (!file.commit()) throw EFileError(QStringLiteral("Write error"), FileName);
}
