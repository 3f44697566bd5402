#pragma once
// Writing a coin selector XML file from the lines of template.xml: the tail
// shared by File Save and the dump converter, and the file helpers both use.
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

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

// Removes the empty groups from Lines, then writes the file (created or
// replaced; an existing file stays untouched when the write fails). A file
// that cannot be created raises EFileError "File access denied" (or "Path not
// found" when its folder does not exist).
void WriteFilledTemplate(QByteArrayList& Lines, const QString& FileName);

// FileName with its extension replaced by ".xml" (added when it has none).
QString XmlFileNameFor(const QString& FileName);

// Folder and file name joined with the platform's separator.
QString JoinDirFile(const QString& Dir, const QString& Name);
