#pragma once
// The one writer for every file the programs write (settings file, coin
// selector XML files, temporary.xml, converted dumps, the statistics
// workbook, the communication log excepted, which is appended line by line).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class QFile;

// Writes Bytes as the whole new content of FileName. The bytes go to a
// temporary file beside the target, which is flushed and checked for the
// device's error before it replaces the target; on any failure the temporary
// file is removed, the old file stays exactly as it was, and EFileError is
// raised naming the file ("Path not found", "File access denied" or "Write
// error", then the file name).
void WriteWholeFile(const QString& FileName, const QByteArray& Bytes);

// True when both names lead to the same existing file: the same path, a
// symbolic link to it (links resolved) or another hard link of it.
bool SameFile(const QString& A, const QString& B);

// Raises EFileError ("The file "<Output>" cannot be written over") when
// Output leads to one of the existing files in Kept (SameFile: links
// resolved), which a writer must never write over.
void RefuseToOverwrite(const QString& Output, const QStringList& Kept);

// The data files the program reads from its folder Dir: qv36.ini, io.ini,
// Production.ini and template.xml. The program's own working files
// (log.txt, temporary.xml) never replace them.
QStringList DataFiles(const QString& Dir);

// Raises EFileError "File access denied" naming the file when FileName
// exists but is no regular file (a folder, a FIFO, a device, a socket; links
// followed): a folder holds no content to read, and opening or reading the
// others would block or never end. A missing file is left to the caller.
void RefuseIrregularFile(const QString& FileName);

// Opens File on FileName for reading; false when there is no such file (a
// link that leads nowhere counts as none). A file that exists but is no
// regular file is refused as RefuseIrregularFile does, and one that exists
// but cannot be opened (no permission, or any other failure) raises
// EFileError "File access denied" naming it: it is never taken for a
// missing file.
bool OpenExistingToRead(QFile& File, const QString& FileName);

// The whole content of FileName, or nothing when there is no such file. The
// refusals of OpenExistingToRead, and EFileError "Read error" naming the
// file when the reading fails.
std::optional<QByteArray> ReadExistingFile(const QString& FileName);

// Raises EFileError "File access denied" naming the file when FileName is a
// symbolic link (to anything, or leading nowhere) or a file of more than one
// name (a hard link): a file the program writes on its own would otherwise
// replace or empty a file of someone else's. A missing file is left to the
// caller.
void RefuseLinkedFile(const QString& FileName);
