/*
 * Parse reads numbered, tab-separated lines into Entries and records a message in Errors for each
 * rejected line. Compiled parses the embedded :/strings.txt once, on first use, and logs those
 * messages. LoadText adds LanguageBase to its number and passes the result to Lookup, which caps
 * the length of the text.
 */
#include "widgets/ResourceLocalizer.core.h"

#include "widgets/StringTable.core.h"

#include <QFile>
#include <QStringDecoder>
#include <QtGlobal>

// Until this is set, LoadText looks up the raw numbers.
int LanguageBase = 0;

// The resource lives in the static core library: register it explicitly so the
// linker keeps it. Q_INIT_RESOURCE must be used outside any namespace.
static void InitStringResource() {
    Q_INIT_RESOURCE(strings);
}

namespace StringTable {

TTable Parse(const QByteArray& Data) {
    TTable table;
    int lineNo = 0;
    qsizetype pos = 0;
    while (pos < Data.size()) {
        qsizetype end = Data.indexOf('\n', pos);
        if (end < 0) end = Data.size();
        QByteArray line = Data.mid(pos, end - pos);
        // A last line without a newline ends at Data.size(), which also ends the loop.
        pos = end + 1;
        ++lineNo;
        // This strips the carriage return of CRLF line ends.
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty() || line.startsWith('#')) continue;
        const qsizetype tab = line.indexOf('\t');
        bool ok = false;
        // tab > 0 requires digits before the tab, so a missing tab (-1) or a leading tab is
        // rejected. For example, "12\tHello" gives entry 12 with "Hello".
        const int number = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        if (!ok || number < 0) {
            table.Errors << QStringLiteral("line %1: expected <number><TAB><text>").arg(lineNo);
            continue;
        }
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(line.mid(tab + 1));
        if (decoder.hasError()) {
            table.Errors << QStringLiteral("line %1: text is not valid UTF-8").arg(lineNo);
            continue;
        }
        // The first occurrence of a number wins, and later ones are only reported.
        if (table.Entries.contains(number)) {
            table.Errors << QStringLiteral("line %1: entry %2 repeated").arg(lineNo).arg(number);
            continue;
        }
        table.Entries.insert(number, text);
    }
    return table;
}

QString Lookup(const TTable& Table, int Ident) {
    const auto it = Table.Entries.constFind(Ident);
    if (it == Table.Entries.constEnd()) return QString();
    QString text = *it;
    // This keeps at most MaxEntryLength UTF-16 units of the text.
    if (text.size() > MaxEntryLength) {
        text.truncate(MaxEntryLength);
        // Never leave half of a surrogate pair at the end.
        if (text.back().isHighSurrogate()) text.chop(1);
    }
    return text;
}

const TTable& Compiled() {
    // The static is initialized once. A missing resource leaves an empty table, so every lookup
    // returns an empty string.
    static const TTable table = [] {
        InitStringResource();
        QFile file(QStringLiteral(":/strings.txt"));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("string table: resource :/strings.txt is missing");
            return TTable();
        }
        TTable parsed = Parse(file.readAll());
        for (const QString& error : parsed.Errors)
            qWarning("string table: %s", qPrintable(error));
        return parsed;
    }();
    return table;
}

} // namespace StringTable

QString TResourceLocalizer::LoadLocalizedString(int Ident) {
    return StringTable::Lookup(StringTable::Compiled(), Ident);
}

QString LoadText(int n) {
    return TResourceLocalizer::LoadLocalizedString(n + LanguageBase);
}
