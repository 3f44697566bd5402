#pragma once
// Writing a coin selector XML file from the lines of template.xml: the tail
// shared by File Save and the dump converter, and the file helpers both use.
#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

// The bytes of a file. A file that cannot be opened raises EFileError "File
// not found" (or "File access denied" when it exists), a failed read "Read
// error".
QByteArray ReadWholeFile(const QString& FileName);

// The lines of a text file, as bytes, without their line ends (LF, CR LF).
// An empty file gives one empty line. A file that cannot be opened raises
// EFileError "File not found" (or "File access denied" when it exists).
QByteArrayList ReadTextFileLines(const QString& FileName);

// Four passes; each deletes every "<Group caption" line directly followed by
// a "</Group>" line (the lines closing up around a removed pair are compared
// in the next pass only).
void RemoveEmptyGroups(QByteArrayList& Lines);

// The file contents for the lines: none gives nothing, exactly three give the
// third line alone, otherwise every line; each written line ends in CR LF.
QByteArray FilledTemplateBytes(const QByteArrayList& Lines);

// Removes the empty groups from Lines, then writes the file through
// WriteWholeFile: the whole new file replaces the old one, or, on any
// failure, the old file stays as it was and EFileError is raised ("Path not
// found", "File access denied" or "Write error").
void WriteFilledTemplate(QByteArrayList& Lines, const QString& FileName);

// Raises EFileError when Output is one of the existing files in Kept (the
// template, the chosen input), which a writer must never write over.
void RefuseToOverwrite(const QString& Output, const QStringList& Kept);

// FileName with its extension replaced by ".xml" (added when it has none).
QString XmlFileNameFor(const QString& FileName);

// Folder and file name joined with the platform's separator.
QString JoinDirFile(const QString& Dir, const QString& Name);
