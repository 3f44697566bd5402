#pragma once
// Settings file in the manner of the Windows profile functions.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A value as the profile functions give it: one pair of single or double
// quotes that encloses the whole (already trimmed) value is dropped
// ("COM9" and 'COM9' read COM9); every other byte stays as it is.
QByteArray DropEnclosingQuotes(const QByteArray& value);

struct TIniEntry {
    QString Section, Key, Value;
};

// A file that exists but is no regular file (a FIFO, a device) is refused:
// every read and write raises EFileError naming it (RefuseIrregularFile).
class TIniFile {
public:
    explicit TIniFile(const QString& fileName);
    QString FileName() const { return m_fileName; }

    // Default only for a missing key; a present empty value reads as empty.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    // Replaces the value in place or appends the key; the file is replaced atomically.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // Several values in one write of the file: all of them, or, when the
    // write fails, none.
    void WriteStrings(const QList<TIniEntry>& entries);

    QStringList ReadSection(const QString& section) const; // key names in file order
    QStringList ReadSections() const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

private:
    QString m_fileName;
};
