/*
 * Reads text files whole or line by line, cuts text into lines, checks that a template holds the
 * format marker and a data line, and writes the filled template back. ReadFileLines streams the
 * file in 1 MiB pieces and gives each line to a callback, producing the same lines
 * SplitTextLineViews gives for the whole text. WriteFilledTemplate runs RemoveEmptyGroups and then
 * writes FilledTemplateBytes.
 */
#include "exchange/TemplateFill.core.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <optional>

#include "exchange/AddressMap.core.h"
#include "exchange/FileWork.core.h"
#include "platform/Errors.core.h"
#include "platform/FileWriter.core.h"

namespace {

// Opens FileName for reading, or raises the error ReadWholeFile names.
void OpenToRead(QFile& File, const QString& FileName) {
    if (!OpenExistingToRead(File, FileName))
        throw EFileError(QStringLiteral("File not found"), FileName);
}

[[noreturn]] void ReadError(const QString& FileName) {
    throw EFileError(QStringLiteral("Read error"), FileName);
}

// A line up to End (a line feed or the text's end), without a CR before it.
QByteArrayView LineBefore(const QByteArray& Data, qsizetype Start, qsizetype End) {
    // Only one CR is dropped, so "ab\r\r" gives "ab\r".
    if (End > Start && Data[End - 1] == '\r') --End;
    return QByteArrayView(Data).sliced(Start, End - Start);
}

} // namespace

QByteArray ReadWholeFile(const QString& FileName) {
    std::optional<QByteArray> data = ReadExistingFile(FileName);
    if (!data) throw EFileError(QStringLiteral("File not found"), FileName);
    return std::move(*data);
}

void ReadFileLines(const QString& FileName, const std::function<void(QByteArrayView)>& Line) {
    QFile file;
    OpenToRead(file, FileName);
    // One buffer, reused: the unfinished line of the last piece, then the
    // next piece behind it.
    constexpr qsizetype Piece = qsizetype(1) << 20;
    QByteArray buffer;
    bool any = false;
    for (;;) {
        const qsizetype kept = buffer.size();
        // Makes room for a whole piece behind the kept tail, then cuts the buffer back to what was
        // read. A kept tail of 10 bytes and 300 read bytes leave a size of 310.
        buffer.resize(kept + Piece);
        const qint64 got = file.read(buffer.data() + kept, Piece);
        if (got < 0) ReadError(FileName);
        buffer.resize(kept + qsizetype(got));
        // At the end of the file, the unfinished tail stays in buffer to become the last line
        // below.
        if (got == 0) break;
        qsizetype start = 0;
        // The search starts at kept because the kept tail holds no line feed; each one was handed
        // on in the previous pass.
        for (qsizetype lf = buffer.indexOf('\n', kept); lf >= 0; lf = buffer.indexOf('\n', start)) {
            FileWorkStep();
            // The view points into buffer, which is moved and resized below, so Line must copy
            // anything it keeps before it returns.
            Line(LineBefore(buffer, start, lf));
            any = true;
            start = lf + 1;
        }
        const qsizetype rest = buffer.size() - start;
        // memmove is used because the tail and its new place at the front may overlap.
        std::memmove(buffer.data(), buffer.constData() + start, size_t(rest));
        buffer.resize(rest);
    }
    if (file.error() != QFileDevice::NoError) ReadError(FileName);
    // A last line without a line feed is handed on whole. "a\n" gives only "a", and an empty file
    // gives one empty line, as SplitTextLineViews does.
    if (!buffer.isEmpty())
        Line(LineBefore(buffer, 0, buffer.size()));
    else if (!any)
        Line(QByteArrayView("")); // an empty text is one empty line
}

QByteArrayList ReadTextFileLines(const QString& FileName) {
    return SplitTextLines(ReadWholeFile(FileName));
}

namespace {

// A data line of a template: it holds "Data caption" and an address.
bool IsTemplateDataLine(QByteArrayView Line) {
    // Both texts may stand anywhere in the line, in either order.
    return Line.contains("Data caption") && Line.contains("address=\"0x");
}

[[noreturn]] void NoDataLines(const QString& FileName) {
    throw EFileError(QStringLiteral("No data lines in the template"), FileName);
}

[[noreturn]] void NoFormatMarker(const QString& FileName) {
    throw EFileError(QStringLiteral("No format=\"QV24/QV36\" marker in the template"), FileName);
}

} // namespace

void CheckTemplateLines(const QByteArrayList& Lines, const QString& FileName) {
    // A file that lacks both is reported for the missing marker.
    if (!HasFormatMarker(Lines)) NoFormatMarker(FileName);
    for (const QByteArray& line : Lines)
        if (IsTemplateDataLine(line)) return;
    NoDataLines(FileName);
}

void CheckTemplateText(const QByteArray& Data, const QString& FileName) {
    if (!HasFormatMarkerText(Data)) NoFormatMarker(FileName);
    for (qsizetype at = Data.indexOf("Data caption"); at >= 0;) {
        // When there is no line feed before at, lastIndexOf gives -1 and the line starts at 0.
        const qsizetype start = Data.lastIndexOf('\n', at) + 1;
        qsizetype end = Data.indexOf('\n', at);
        if (end < 0) end = Data.size();
        if (IsTemplateDataLine(QByteArrayView(Data).sliced(start, end - start))) return;
        // The search goes on after the tested line, so a second "Data caption" on the same line is
        // not tested again.
        at = Data.indexOf("Data caption", end);
    }
    NoDataLines(FileName);
}

QByteArrayList ReadTemplateLines(const QString& FileName) {
    QByteArrayList lines = ReadTextFileLines(FileName);
    CheckTemplateLines(lines, FileName);
    return lines;
}

QList<QByteArrayView> SplitTextLineViews(const QByteArray& data) {
    QList<QByteArrayView> lines;
    lines.reserve(data.count('\n') + 1);
    const QByteArrayView all(data);
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype lf = data.indexOf('\n', start);
        const qsizetype next = lf < 0 ? data.size() : lf + 1;
        if (lf < 0) lf = data.size();
        qsizetype end = lf;
        if (end > start && data[end - 1] == '\r') --end;
        lines.append(all.sliced(start, end - start));
        start = next;
    }
    // Empty data runs no loop pass, and this still gives it one empty line.
    if (lines.isEmpty()) lines.append(QByteArrayView(""));
    return lines;
}

QByteArrayList SplitTextLines(const QByteArray& data) {
    const QList<QByteArrayView> views = SplitTextLineViews(data);
    QByteArrayList lines;
    lines.reserve(views.size());
    for (QByteArrayView line : views)
        lines.append(line.toByteArray());
    return lines;
}

void RemoveEmptyGroups(QByteArrayList& Lines) {
    // Each pass copies the lines it keeps into a new list, in one sweep: the
    // same lines go as when each pair is deleted in place, where every
    // deletion would move all the lines behind it.
    for (int pass = 0; pass < 4; ++pass) {
        const qsizetype n = Lines.size();
        QByteArrayList kept;
        kept.reserve(n);
        qsizetype r = 0;
        // Using n - 1 keeps r + 1 in range. With fewer than two lines the loop does not run, and
        // the tail copy below keeps them all.
        while (r < n - 1) {
            FileWorkStep();
            if (Lines[r].contains("<Group caption") && Lines[r + 1].contains("</Group>")) {
                // For G, /G, G, /G, the first pass drops the first pair and keeps the third line
                // unchecked along with the fourth. The second pass then drops that pair.
                r += 2;
                // The line that closes up is passed over in this pass.
                if (r < n) kept.append(std::move(Lines[r++]));
            } else {
                kept.append(std::move(Lines[r++]));
            }
        }
        while (r < n)
            kept.append(std::move(Lines[r++]));
        Lines.swap(kept);
    }
}

QByteArray FilledTemplateBytes(const QByteArrayList& Lines) {
    if (Lines.size() == 3) return Lines[2] + "\r\n";
    return JoinCrLf(Lines);
}

void WriteFilledTemplate(QByteArrayList& Lines, const QString& FileName) {
    RemoveEmptyGroups(Lines);
    WriteWholeFile(FileName, FilledTemplateBytes(Lines));
}

QString XmlFileNameFor(const QString& FileName) {
    qsizetype sep =
        qMax(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QDir::separator()));
    const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
    // Only a dot after the last separator counts. "a/b.txt" gives "a/b.xml", and "dir.v2/file"
    // gives "dir.v2/file.xml".
    if (dot > sep) return FileName.left(dot) + QStringLiteral(".xml");
    return FileName + QStringLiteral(".xml");
}

QString JoinDirFile(const QString& Dir, const QString& Name) {
    if (Dir.isEmpty()) return Name;
    // No second separator is added, so "data/" and "x" give "data/x".
    if (Dir.endsWith(QLatin1Char('/')) || Dir.endsWith(QDir::separator())) return Dir + Name;
    return Dir + QDir::separator() + Name;
}
