#pragma once
// The one writer for every file the programs write (settings file, coin
// selector XML files, temporary.xml, converted dumps, the statistics
// workbook, the communication log excepted, which is appended line by line).
#include <QByteArray>
#include <QString>
#include <QStringList>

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
