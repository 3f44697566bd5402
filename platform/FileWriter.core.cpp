#include "platform/FileWriter.core.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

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

namespace {

std::filesystem::path NativePath(const QString& name) {
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

} // namespace

bool SameFile(const QString& A, const QString& B) {
    std::error_code error;
    return std::filesystem::equivalent(NativePath(A), NativePath(B), error) && !error;
}

void RefuseToOverwrite(const QString& Output, const QStringList& Kept) {
    for (const QString& kept : Kept)
        if (SameFile(Output, kept))
            throw EFileError(QStringLiteral("The file \"%1\" cannot be written over").arg(Output));
}

QStringList DataFiles(const QString& Dir) {
    const QDir dir(Dir);
    QStringList files;
    for (const char* name : {"qv36.ini", "io.ini", "Production.ini", "template.xml"})
        files << dir.filePath(QString::fromLatin1(name));
    return files;
}

void RefuseIrregularFile(const QString& FileName) {
    const QFileInfo info(FileName);
    if (info.exists() && !info.isFile())
        throw EFileError(QStringLiteral("File access denied"), FileName);
}
