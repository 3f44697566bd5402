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

// A section or key name as the file holds it and as every lookup and write
// takes it: blanks (spaces and tabs) in front and behind are no part of it.
QString IniName(const QString& name);
// True when both names stand for the same section or key: the same IniName
// without regard to case.
bool SameIniName(const QString& a, const QString& b);
// True when a write under the name puts it into the file so that it reads
// back as that name: not empty, no line break, no ']' in a section name; a
// key name holds no '=' and does not open with ';' (a comment) or '['.
bool IsWritableIniName(const QString& name, bool section);

struct TIniEntry {
    QString Section, Key, Value;
};

// One action of the program (a handler, the start-up): while a scope lives,
// each settings file is read and parsed once and the lookups of every
// TIniFile on it are answered from that reading, as long as the file on disk
// stays the one read (same file, size and times); a write through TIniFile
// reads it anew. Scopes nest; the readings are dropped when the outermost
// ends. Without a scope every lookup reads the file.
class TIniReadScope {
public:
    TIniReadScope();
    ~TIniReadScope();
    TIniReadScope(const TIniReadScope&) = delete;
    TIniReadScope& operator=(const TIniReadScope&) = delete;
    // How many times a settings file has been read and parsed (for measuring).
    static int ParseCount();
};

// The readings of some settings files held for one step of an action that
// must see each file as the step found it: the files are read when the
// object is made (the file error of one that cannot be read is raised then,
// before the step changes anything), and while it lives every lookup on them
// is answered from that reading, whatever happens to the files on disk
// meanwhile. After a write through TIniFile the next lookup reads the file
// anew, and that reading is held from then on.
class TIniHeldReadings {
public:
    explicit TIniHeldReadings(const QStringList& fileNames);
    ~TIniHeldReadings();
    TIniHeldReadings(const TIniHeldReadings&) = delete;
    TIniHeldReadings& operator=(const TIniHeldReadings&) = delete;

private:
    TIniReadScope m_scope;
    QStringList m_fileNames;
};

// A file that exists but is no regular file (a folder, a FIFO, a device) or
// cannot be read (no permission, a failed open or read) is refused: every
// read and write raises EFileError naming it (ReadExistingFile). A missing
// file reads as empty.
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
