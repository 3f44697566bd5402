#include "platform/IniFile.core.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <atomic>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "platform/Errors.core.h"
#include "platform/FileWriter.core.h"

// The file is kept as a list of raw lines (terminator included) so that a
// write changes only the line it must and keeps every other byte.
namespace {

constexpr qsizetype MaxValueLength = 2047;

enum class LineKind { Other, Section, Key };

struct Line {
    QByteArray raw; // the bytes of the line including its terminator
    LineKind kind = LineKind::Other;
    QString name;              // section or key name
    qsizetype valueStart = -1; // byte offset of the value (key lines with '=')
    qsizetype contentEnd = 0;  // byte offset where the terminator starts
    int section = -1;          // index of the section line the line belongs to
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QString decode(const QByteArray& bytes) {
    // Texts written by this program are UTF-8; bytes that are no valid UTF-8
    // (files from elsewhere) are taken one byte per character.
    QString text = QString::fromUtf8(bytes);
    if (text.contains(QChar::ReplacementCharacter) && !bytes.contains("\xEF\xBF\xBD"))
        return QString::fromLatin1(bytes);
    return text;
}

// The text without the blanks (spaces and tabs) in front and behind.
template <class Text> Text trimmed(const Text& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

// A section or key name as the file gives it: decoded, then without its
// blanks, so that blanks behind a byte order mark (which the decoding drops)
// are no part of it either, as they are no part of a name asked for.
QString nameOf(const QByteArray& bytes) {
    return trimmed(decode(trimmed(bytes)));
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

class Document {
public:
    explicit Document(const QString& fileName) {
        // A folder holds no settings, a FIFO or a device would block or
        // never end, and a file that cannot be read holds settings nobody
        // knows: none of them reads as a missing file.
        if (const std::optional<QByteArray> data = ReadExistingFile(fileName)) parse(*data);
        ++parseCount;
    }

    QByteArray bytes() const {
        QByteArray out;
        for (const Line& l : lines)
            out += l.raw;
        return out;
    }

    // Index of the first line of the given section's header, -1 when absent.
    // The names asked for are taken as the file holds names (IniName); the
    // names of the lines are held that way already. Lookups go through an
    // index of the lines built on the first one, keyed by the case-folded
    // names, so a lookup does not walk the file.
    int findSection(const QString& section) const {
        return index().sectionFirst.value(fold(IniName(section)), -1);
    }

    int findKey(const QString& section, const QString& key) const {
        return index().keyFirst.value(keyOf(IniName(section), IniName(key)), -1);
    }

    // The key lines of the section (all headers of that name) in file order.
    QList<int> sectionKeys(const QString& section) const {
        return index().sectionKeys.value(fold(IniName(section)));
    }

    static QString fold(const QString& name) { return name.toCaseFolded(); }
    static QString keyOf(const QString& section, const QString& key) {
        return fold(section) + QChar(u'\n') + fold(key);
    }

    QString value(int index) const {
        const Line& l = lines[index];
        // A present key never reads as a null text, even when it has no value.
        if (l.valueStart < 0) return QStringLiteral("");
        QString v = decode(
            DropEnclosingQuotes(trimmed(l.raw.mid(l.valueStart, l.contentEnd - l.valueStart))));
        if (v.size() > MaxValueLength) v.truncate(MaxValueLength);
        return v.isNull() ? QStringLiteral("") : v;
    }

    QByteArray newline() const {
        for (const Line& l : lines) {
            if (l.raw.endsWith("\r\n")) return "\r\n";
            if (l.raw.endsWith('\n')) return "\n";
        }
        return "\r\n";
    }

    // Makes sure the last line ends with a line break before text is added.
    void terminateLastLine() {
        if (!lines.isEmpty() && !lines.last().raw.endsWith('\n')) {
            Line& l = lines.last();
            // A line cut after its CR only lacks the LF: another CR would
            // become part of its value.
            l.raw += l.raw.endsWith('\r') ? QByteArray("\n") : newline();
        }
    }

    void insertLine(int at, const QByteArray& content) {
        QByteArray raw = content + newline();
        lines.insert(at, Line{});
        lines[at].raw = raw;
        reparse();
    }

    void removeLines(int from, int count) {
        lines.remove(from, count);
        reparse();
    }

    // Index after the last key of the section starting at header (after the
    // header when it has none), so blank lines and comments in front of the
    // next section stay in front of it.
    int sectionInsertPoint(int header) const {
        int last = header;
        for (int i = header + 1; i < lines.size() && lines[i].kind != LineKind::Section; ++i)
            if (lines[i].kind == LineKind::Key) last = i;
        return last + 1;
    }

    QList<Line> lines;
    static inline std::atomic<int> parseCount{0};

private:
    struct Index {
        QHash<QString, int> sectionFirst;       // first header of a name
        QHash<QString, QList<int>> sectionKeys; // key lines under the name
        QHash<QString, int> keyFirst;           // first key line of section + key
    };
    mutable std::unique_ptr<Index> m_index;

    const Index& index() const {
        if (m_index) return *m_index;
        auto idx = std::make_unique<Index>();
        QList<QString> folded(lines.size());
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].kind == LineKind::Section) folded[i] = fold(lines[i].name);
        for (int i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            if (l.kind == LineKind::Section) {
                if (!idx->sectionFirst.contains(folded[i])) idx->sectionFirst.insert(folded[i], i);
            } else if (l.kind == LineKind::Key && l.section >= 0) {
                const QString& sec = folded[l.section];
                idx->sectionKeys[sec].append(i);
                const QString k = sec + QChar(u'\n') + fold(l.name);
                if (!idx->keyFirst.contains(k)) idx->keyFirst.insert(k, i);
            }
        }
        m_index = std::move(idx);
        return *m_index;
    }

    void parse(const QByteArray& data) {
        qsizetype pos = 0;
        while (pos < data.size()) {
            qsizetype nl = data.indexOf('\n', pos);
            qsizetype end = nl < 0 ? data.size() : nl + 1;
            Line l;
            l.raw = data.mid(pos, end - pos);
            lines.append(l);
            pos = end;
        }
        reparse();
    }

    void reparse() {
        m_index.reset();
        int current = -1;
        for (int i = 0; i < lines.size(); ++i) {
            Line& l = lines[i];
            qsizetype end = l.raw.size();
            if (end > 0 && l.raw[end - 1] == '\n') --end;
            if (end > 0 && l.raw[end - 1] == '\r') --end;
            l.contentEnd = end;
            l.kind = LineKind::Other;
            l.valueStart = -1;
            l.name.clear();
            const QByteArray content = l.raw.left(end);
            // A byte order mark in front of the first line is no part of it.
            qsizetype b = i == 0 && content.startsWith("\xEF\xBB\xBF") ? 3 : 0;
            while (b < end && isBlank(content[b]))
                ++b;
            if (b < end && content[b] == '[') {
                qsizetype close = content.indexOf(']', b + 1);
                if (close < 0) close = end;
                l.kind = LineKind::Section;
                l.name = nameOf(content.mid(b + 1, close - b - 1));
                current = i;
                l.section = i;
                continue;
            }
            l.section = current;
            if (b >= end || content[b] == ';') continue;
            const qsizetype eq = content.indexOf('=', b);
            // A name of nothing but a byte order mark (and blanks) decodes to
            // nothing: no key.
            const QString decoded = nameOf(eq < 0 ? content.mid(b) : content.mid(b, eq - b));
            if (decoded.isEmpty()) continue;
            l.kind = LineKind::Key;
            l.name = decoded;
            l.valueStart = eq < 0 ? -1 : eq + 1;
        }
    }
};

// What identifies one state of a file on disk: an atomic replace gives a new
// file (inode), an edit in place a new modification time or size.
struct Stamp {
    bool exists = false;
    qint64 size = 0, modified = 0, changed = 0;
    quint64 inode = 0, device = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const QString& fileName) {
    Stamp st;
#ifdef Q_OS_UNIX
    struct stat sb;
    if (::stat(QFile::encodeName(fileName).constData(), &sb) != 0) return st;
    st.exists = true;
    st.size = qint64(sb.st_size);
    st.modified = qint64(sb.st_mtim.tv_sec) * 1000000000 + sb.st_mtim.tv_nsec;
    st.changed = qint64(sb.st_ctim.tv_sec) * 1000000000 + sb.st_ctim.tv_nsec;
    st.inode = quint64(sb.st_ino);
    st.device = quint64(sb.st_dev);
#else
    const QFileInfo info(fileName);
    if (!info.exists()) return st;
    st.exists = true;
    st.size = info.size();
    st.modified = info.lastModified().toMSecsSinceEpoch();
    st.changed = info.metadataChangeTime().toMSecsSinceEpoch();
#endif
    return st;
}

// The files read during the action that runs now (while a TIniReadScope
// lives): each is parsed once and its lookups answered from that reading as
// long as the file on disk is the one read. Outside any action every read
// parses the file anew.
struct ReadCache {
    int depth = 0;
    QHash<QString, std::pair<Stamp, std::shared_ptr<const Document>>> files;
    QHash<QString, int> held; // files whose reading stands (TIniHeldReadings)
};
thread_local ReadCache cache;

std::shared_ptr<const Document> reading(const QString& fileName) {
    if (cache.depth == 0) return std::make_shared<const Document>(fileName);
    auto it = cache.files.constFind(fileName);
    if (it != cache.files.constEnd() && cache.held.contains(fileName)) return it->second;
    const Stamp st = stampOf(fileName);
    if (it != cache.files.constEnd() && it->first == st) return it->second;
    auto doc = std::make_shared<const Document>(fileName);
    cache.files.insert(fileName, {st, doc});
    return doc;
}

void forget(const QString& fileName) {
    cache.files.remove(fileName);
}

void checkName(const QString& what, const QString& name, bool section) {
    if (IniName(name).isEmpty())
        throw EFileError(QStringLiteral("The %1 name of a settings entry is empty").arg(what));
    if (!IsWritableIniName(name, section))
        throw EFileError(QStringLiteral("The %1 name \"%2\" cannot be written to a settings file")
                             .arg(what, name));
}

// The whole file is written anew: either it is replaced completely or it
// stays as it was and the file error, naming the file, is raised.
void save(const QString& fileName, const Document& doc) {
    forget(fileName);
    WriteWholeFile(fileName, doc.bytes());
}

} // namespace

QString IniName(const QString& name) {
    return trimmed(name);
}

bool SameIniName(const QString& a, const QString& b) {
    return sameName(IniName(a), IniName(b));
}

bool IsWritableIniName(const QString& name, bool section) {
    const QString n = IniName(name);
    if (n.isEmpty() || n.contains(u'\r') || n.contains(u'\n')) return false;
    if (section) return !n.contains(u']');
    // A key line that opens with ';' is a comment and one that opens with '['
    // a section header: such a name would not read back.
    return !n.contains(u'=') && !n.startsWith(u';') && !n.startsWith(u'[');
}

QByteArray DropEnclosingQuotes(const QByteArray& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

TIniFile::TIniFile(const QString& fileName) : m_fileName(fileName) {}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const auto doc = reading(m_fileName);
    const int i = doc->findKey(section, key);
    return i < 0 ? def : doc->value(i);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    QString text = ReadString(section, key, QString());
    if (text.isEmpty()) return def;
    try {
        return StrToInt(text);
    } catch (const EConvertError&) {
        return def;
    }
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    const QString text = ReadString(section, key, QString());
    static const QStringList yes{"true", "yes", "on"};
    static const QStringList no{"false", "no", "off"};
    for (const QString& y : yes)
        if (sameName(text, y)) return true;
    for (const QString& n : no)
        if (sameName(text, n)) return false;
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

namespace {

// Replaces the value in place or adds the key at the end of its section (or
// the section at the end of the file).
void setValue(Document& doc, const QString& section, const QString& key, const QString& value) {
    checkName(QStringLiteral("section"), section, true);
    checkName(QStringLiteral("key"), key, false);
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        throw EFileError(QStringLiteral("The value of \"%1\" holds a line break and cannot be "
                                        "written to a settings file")
                             .arg(key));
    const QByteArray v = value.toUtf8();
    const int i = doc.findKey(section, key);
    if (i >= 0) {
        Line& l = doc.lines[i];
        qsizetype start = l.valueStart;
        if (start < 0) {
            // "key" without '=': becomes "key=value".
            l.raw = l.raw.left(l.contentEnd) + '=' + v + l.raw.mid(l.contentEnd);
        } else {
            while (start < l.contentEnd && isBlank(l.raw[start]))
                ++start;
            l.raw = l.raw.left(start) + v + l.raw.mid(l.contentEnd);
        }
    } else {
        const QByteArray line = IniName(key).toUtf8() + '=' + v;
        const int header = doc.findSection(section);
        doc.terminateLastLine();
        if (header >= 0) {
            doc.insertLine(doc.sectionInsertPoint(header), line);
        } else {
            const int n = doc.lines.size();
            doc.insertLine(n, '[' + IniName(section).toUtf8() + ']');
            doc.insertLine(n + 1, line);
        }
    }
}

} // namespace

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    WriteStrings({{section, key, value}});
}

void TIniFile::WriteStrings(const QList<TIniEntry>& entries) {
    Document doc(m_fileName);
    for (const TIniEntry& e : entries)
        setValue(doc, e.Section, e.Key, e.Value);
    save(m_fileName, doc);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

QStringList TIniFile::ReadSection(const QString& section) const {
    const auto doc = reading(m_fileName);
    QStringList keys;
    QSet<QString> seen;
    for (int i : doc->sectionKeys(section)) {
        const QString& name = doc->lines[i].name;
        if (!seen.contains(Document::fold(name))) {
            seen.insert(Document::fold(name));
            keys.append(name);
        }
    }
    return keys;
}

QStringList TIniFile::ReadSections() const {
    const auto doc = reading(m_fileName);
    QStringList names;
    QSet<QString> seen;
    for (const Line& l : doc->lines) {
        if (l.kind != LineKind::Section || seen.contains(Document::fold(l.name))) continue;
        seen.insert(Document::fold(l.name));
        names.append(l.name);
    }
    return names;
}

bool TIniFile::SectionExists(const QString& section) const {
    return reading(m_fileName)->findSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    return reading(m_fileName)->findKey(section, key) >= 0;
}

TIniReadScope::TIniReadScope() {
    ++cache.depth;
}

TIniReadScope::~TIniReadScope() {
    if (--cache.depth == 0) cache.files.clear();
}

int TIniReadScope::ParseCount() {
    return Document::parseCount.load();
}

TIniHeldReadings::TIniHeldReadings(const QStringList& fileNames) {
    // Every file is read before any is held, so a file error leaves none held.
    for (const QString& name : fileNames)
        reading(name);
    for (const QString& name : fileNames)
        ++cache.held[name];
    m_fileNames = fileNames;
}

TIniHeldReadings::~TIniHeldReadings() {
    for (const QString& name : m_fileNames)
        if (--cache.held[name] <= 0) cache.held.remove(name);
}

void TIniFile::EraseSection(const QString& section) {
    Document doc(m_fileName);
    bool changed = false;
    for (int h = doc.findSection(section); h >= 0; h = doc.findSection(section)) {
        int end = h + 1;
        while (end < doc.lines.size() && doc.lines[end].kind != LineKind::Section)
            ++end;
        doc.removeLines(h, end - h);
        changed = true;
    }
    if (changed) save(m_fileName, doc);
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    Document doc(m_fileName);
    bool changed = false;
    for (int i = doc.findKey(section, key); i >= 0; i = doc.findKey(section, key)) {
        doc.removeLines(i, 1);
        changed = true;
    }
    if (changed) save(m_fileName, doc);
}
