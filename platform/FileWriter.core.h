#pragma once
// The one writer for every file the programs write (settings file, coin
// selector XML files, temporary.xml, converted dumps, the statistics
// workbook, the communication log excepted, which is appended line by line).
#include <QByteArray>
#include <QString>

// Writes Bytes as the whole new content of FileName. The bytes go to a
// temporary file beside the target, which is flushed and checked for the
// device's error before it replaces the target; on any failure the temporary
// file is removed, the old file stays exactly as it was, and EFileError is
// raised naming the file ("Path not found", "File access denied" or "Write
// error", then the file name).
void WriteWholeFile(const QString& FileName, const QByteArray& Bytes);
