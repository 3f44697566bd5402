#include "platform/FileWriter.core.h"

#include <QDir>
#include <QFile>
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

bool OpenExistingToRead(QFile& File, const QString& FileName) {
    RefuseIrregularFile(FileName); // a folder, or a FIFO or a device that would never end
    File.setFileName(FileName);
    if (File.open(QIODevice::ReadOnly)) return true;
    // Only a name that leads to nothing is a missing file; a file that is
    // there but cannot be opened is refused.
    std::error_code error;
    if (std::filesystem::status(NativePath(FileName), error).type() ==
        std::filesystem::file_type::not_found)
        return false;
    throw EFileError(QStringLiteral("File access denied"), FileName);
}

std::optional<QByteArray> ReadExistingFile(const QString& FileName) {
    QFile file;
    if (!OpenExistingToRead(file, FileName)) return std::nullopt;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Read error"), FileName);
    return data;
}

void RefuseLinkedFile(const QString& FileName) {
    const std::filesystem::path path = NativePath(FileName);
    std::error_code error;
    const std::filesystem::file_status own = std::filesystem::symlink_status(path, error);
    bool linked = std::filesystem::is_symlink(own);
    // A folder's count of names counts its subfolders: only a file's tells.
    if (!linked && std::filesystem::is_regular_file(own))
        linked = std::filesystem::hard_link_count(path, error) > 1 && !error;
    if (linked) throw EFileError(QStringLiteral("File access denied"), FileName);
}
