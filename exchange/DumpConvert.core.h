#pragma once
// Conversion of configuration dump files (.csd, INI text) into coin selector
// XML files: the template's data lines are filled from the dump by address.
#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

// A dump read as INI text, byte for byte: section and key names compare
// without regard to case, the first section and the first key of a name
// count, a value is the text behind the first "=" with blanks trimmed (at most
// 2047 bytes). A file that cannot be read (missing, unreadable) raises
// EFileError naming it.
class TDumpIni {
public:
    TDumpIni() = default;
    explicit TDumpIni(const QByteArray& Data);
    static TDumpIni FromFile(const QString& FileName);

    QByteArrayList ReadSection(const QByteArray& Section) const; // key names in file order
    QByteArray ReadString(const QByteArray& Section, const QByteArray& Key) const; // "" default

private:
    struct Section {
        QByteArray name;
        QList<QPair<QByteArray, QByteArray>> keys;
        QHash<QByteArray, qsizetype> known; // lower-case key name -> position in keys
    };
    const Section* Find(const QByteArray& name) const;
    QList<Section> m_sections;
    QHash<QByteArray, int> m_index; // lower-case section name -> position
};

// What a dump gives to the template lines.
struct TDumpSource {
    explicit TDumpSource(const TDumpIni& Ini);
    const TDumpIni& Ini;
    QByteArrayList ConfigurationKeys; // key names of [Configurations]
    QByteArray ConfigSection;         // the first of them, or "Custom"
};

// The value for a memory address (empty: the address has none).
QByteArray DumpValueForAddress(const TDumpSource& Source, int Address);

// One template line: false when the line is dropped. A line without the
// address marker is kept as it is. A non-hexadecimal address field raises
// EConvertError.
bool FillDumpLine(const QByteArray& Line, const TDumpSource& Source, QByteArray& Out);

// All lines of the template filled from the dump (before the empty groups go).
QByteArrayList FillTemplateFromDump(const QByteArrayList& TemplateLines, const TDumpSource& Source);

struct TDumpConversion {
    QString OutputFile;
    QByteArrayList Lines;             // the lines written
    QByteArrayList ConfigurationKeys; // key names of [Configurations]
};

// Converts one dump: TemplateDir/template.xml filled from DumpFile into the
// file of the same name with ".xml". Errors (missing template, output that
// cannot be written, bad address field) raise; the output is only written
// when everything before succeeded.
TDumpConversion ConvertDumpFile(const QString& TemplateDir, const QString& DumpFile);
