#include "exchange/TemplateFill.core.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "exchange/AddressMap.core.h"
#include "platform/Errors.core.h"
#include "platform/FileWriter.core.h"

QByteArray ReadWholeFile(const QString& FileName) {
    RefuseIrregularFile(FileName); // a FIFO or a device would never end
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        const QFileInfo info(FileName);
        if (info.exists() && !info.isDir())
            throw EFileError(QStringLiteral("File access denied"), FileName);
        throw EFileError(QStringLiteral("File not found"), FileName);
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Read error"), FileName);
    return data;
}

QByteArrayList ReadTextFileLines(const QString& FileName) {
    return SplitTextLines(ReadWholeFile(FileName));
}

void CheckTemplateLines(const QByteArrayList& Lines, const QString& FileName) {
    if (!HasFormatMarker(Lines))
        throw EFileError(QStringLiteral("No format=\"QV24/QV36\" marker in the template"),
                         FileName);
    for (const QByteArray& line : Lines)
        if (line.contains("Data caption") && line.contains("address=\"0x")) return;
    throw EFileError(QStringLiteral("No data lines in the template"), FileName);
}

QByteArrayList ReadTemplateLines(const QString& FileName) {
    QByteArrayList lines = ReadTextFileLines(FileName);
    CheckTemplateLines(lines, FileName);
    return lines;
}

QByteArrayList SplitTextLines(const QByteArray& data) {
    QByteArrayList lines;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype lf = data.indexOf('\n', start);
        const qsizetype next = lf < 0 ? data.size() : lf + 1;
        if (lf < 0) lf = data.size();
        qsizetype end = lf;
        if (end > start && data[end - 1] == '\r') --end;
        lines.append(data.mid(start, end - start));
        start = next;
    }
    if (lines.isEmpty()) lines.append(QByteArray());
    return lines;
}

void RemoveEmptyGroups(QByteArrayList& Lines) {
    for (int pass = 0; pass < 4; ++pass) {
        qsizetype i = 0;
        qsizetype last = Lines.size() - 1;
        while (i < last) {
            if (Lines[i].contains("<Group caption") && Lines[i + 1].contains("</Group>")) {
                Lines.remove(i, 2);
                last -= 2;
            }
            ++i;
        }
    }
}

QByteArray FilledTemplateBytes(const QByteArrayList& Lines) {
    QByteArray out;
    if (Lines.isEmpty()) return out;
    if (Lines.size() == 3) return Lines[2] + "\r\n";
    for (const QByteArray& line : Lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

void WriteFilledTemplate(QByteArrayList& Lines, const QString& FileName) {
    RemoveEmptyGroups(Lines);
    WriteWholeFile(FileName, FilledTemplateBytes(Lines));
}

QString XmlFileNameFor(const QString& FileName) {
    qsizetype sep =
        qMax(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QDir::separator()));
    const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
    if (dot > sep) return FileName.left(dot) + QStringLiteral(".xml");
    return FileName + QStringLiteral(".xml");
}

QString JoinDirFile(const QString& Dir, const QString& Name) {
    if (Dir.isEmpty()) return Name;
    if (Dir.endsWith(QLatin1Char('/')) || Dir.endsWith(QDir::separator())) return Dir + Name;
    return Dir + QDir::separator() + Name;
}
