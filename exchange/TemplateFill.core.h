#pragma once
// Writing a coin selector XML file from the lines of template.xml: the tail
// shared by File Save and the dump converter, and the file helpers both use.
#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/FileWriter.core.h" // RefuseToOverwrite

// The bytes of a file. A file that cannot be opened raises EFileError "File
// not found" (or "File access denied" when it exists), a failed read "Read
// error"; each followed by the file name: File not found: "<path>". A file
// that is no regular file (RefuseIrregularFile) is refused before it is opened.
QByteArray ReadWholeFile(const QString& FileName);

// The lines of a file, as SplitTextLineViews gives them of its bytes, handed
// to Line one by one while the file is read in pieces: a large file is never
// held whole. Its faults raise EFileError as ReadWholeFile does.
void ReadFileLines(const QString& FileName, const std::function<void(QByteArrayView)>& Line);

// The lines of text, as bytes, without their line ends (LF, CR LF). An empty
// text gives one empty line.
QByteArrayList SplitTextLines(const QByteArray& Data);
// The same lines as views into Data (valid while Data is), without a copy.
QList<QByteArrayView> SplitTextLineViews(const QByteArray& Data);

// The lines of a text file, as SplitTextLines gives them. A file that cannot
// be read raises EFileError as ReadWholeFile does.
QByteArrayList ReadTextFileLines(const QString& FileName);

// Raises EFileError naming FileName when Lines are no coin selector template:
// without the format marker, or without a single data line (a line holding
// "Data caption" and an address). An empty or unrelated file would otherwise
// give files, uploads and conversions without any data.
void CheckTemplateLines(const QByteArrayList& Lines, const QString& FileName);

// CheckTemplateLines on the whole text of a file, without cutting it into lines.
void CheckTemplateText(const QByteArray& Data, const QString& FileName);

// The lines of template.xml, read and checked by CheckTemplateLines.
QByteArrayList ReadTemplateLines(const QString& FileName);

// Four passes; each deletes every "<Group caption" line directly followed by
// a "</Group>" line (the lines closing up around a removed pair are compared
// in the next pass only).
void RemoveEmptyGroups(QByteArrayList& Lines);

// The file contents for the lines: none gives nothing, exactly three give the
// third line alone, otherwise every line; each written line ends in CR LF.
QByteArray FilledTemplateBytes(const QByteArrayList& Lines);

// Removes the empty groups from Lines, then writes the file through
// WriteWholeFile: the whole new file replaces the old one, or, on any
// failure, the old file stays as it was and EFileError is raised as
// WriteWholeFile raises it.
void WriteFilledTemplate(QByteArrayList& Lines, const QString& FileName);

// FileName with its extension replaced by ".xml" (added when it has none).
QString XmlFileNameFor(const QString& FileName);

// Folder and file name joined with the platform's separator.
QString JoinDirFile(const QString& Dir, const QString& Name);
