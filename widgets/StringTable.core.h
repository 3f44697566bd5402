#pragma once
// Parsing and lookup behind TResourceLocalizer: the compiled-in table text
// (resources/strings.txt) becomes a map from entry number to text.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace StringTable {

// Longest text a lookup returns (the loader's 256-character buffer less its
// terminating zero).
constexpr int MaxEntryLength = 255;

struct TTable {
    QHash<int, QString> Entries;
    QStringList Errors; // one line per malformed or repeated line, with its line number
};

// Parses the table text. Format (UTF-8): "<number>\t<text>" per line, the text
// verbatim up to the end of the line (blanks kept, no escapes, a CR before the
// line feed dropped); empty lines and lines starting with '#' are comments.
// Malformed lines and repeated numbers are skipped (the first entry stays) and
// listed in Errors.
TTable Parse(const QByteArray& Data);

// Entry Ident of Table, cut to MaxEntryLength characters; empty when missing.
QString Lookup(const TTable& Table, int Ident);

// The table compiled into the program, parsed once on first use.
const TTable& Compiled();

} // namespace StringTable
