/*
 * Builds and edits a tree of TXMLItem nodes from a token stream. Parse walks the tokens, going
 * down into a new child on each start tag and back up to the parent on each end tag. Along the way
 * it stores each item's name, decoded text, CDATA and attributes, with the attributes packed by
 * TXMLParamLines into one byte block per item. TECXMLParser owns the root and gives every item its
 * pointer, so edits can report through XMLItemChanged. Loading is wrapped by BeforeLoad and
 * OnLoaded with per-item reports muted, and a pass that fails with EParserError is retried with
 * the whole-stream tokenizer when the stream can seek back.
 */
#include "exchange/XMLParser.core.h"

#include <QBuffer>
#include <QFile>
#include <QSet>

#include "exchange/FileWork.core.h"
#include "exchange/XMLTokenizer.core.h"

namespace {

// Every byte up to 32 counts as blank, so an empty string is blank too.
bool IsBlankText(const QByteArray& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) > 32) return false;
    return true;
}

// Cuts bytes up to 32 from both ends; an all-blank view becomes empty.
QByteArrayView Trim32(QByteArrayView s) {
    qsizetype a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= 32)
        ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= 32)
        --b;
    return s.sliced(a, b - a);
}

// The tag's name: behind the "<" up to the first blank; with no blank up to
// the first "/"; with neither up to the closing ">".
QByteArrayView TagName(const QByteArray& s) {
    // Example: "<item id=1>" stops at the blank at 5 and gives "item"; "<br/>" stops at the "/" at
    // 3 and gives "br"; an empty string gives an empty view.
    qsizetype end = s.indexOf(' ', 1);
    if (end < 0) end = s.indexOf('/', 1);
    if (end < 0) end = s.indexOf('>', 1);
    if (end < 0) end = s.size();
    return QByteArrayView(s).sliced(qMin<qsizetype>(1, s.size()), qMax<qsizetype>(0, end - 1));
}

// One attribute line "name=value" of a tag: the value trimmed, unquoted,
// trimmed again and decoded; false when it has no "=" or the value ends up
// empty (the line is dropped).
bool TagParam(QByteArrayView line, QByteArray& out) {
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) return false;
    QByteArrayView value = Trim32(line.sliced(eq + 1));
    // A value of two bytes or fewer keeps its quotes; "\"7\"" becomes "7".
    if (value.size() > 2) {
        if (value.startsWith('"')) value = value.sliced(1);
        if (value.endsWith('"')) value.chop(1);
    }
    value = Trim32(value);
    if (value.isEmpty()) return false;
    // A value that decodes to nothing drops the line, just as an empty raw value does.
    if (value.contains('&')) {
        const QByteArray decoded = XMLDecode(value.toByteArray());
        if (decoded.isEmpty()) return false;
        out = line.first(eq).toByteArray() + '=' + decoded;
        return true;
    }
    // Appends to out, which the caller empties after each line, so the buffer is reused.
    out.append(line.first(eq)).append('=').append(value);
    return true;
}

// The attributes of a tag, cut at the blanks outside double quotes, packed
// one after the other (TXMLParamLines).
QByteArray TagParams(const QByteArray& s) {
    QByteArray packed;
    const qsizetype blank = s.indexOf(' ');
    if (blank < 0) return packed;
    qsizetype end = s.indexOf('>', blank);
    if (end < 0) end = s.size();
    // Drops the "/" of an empty tag, so "<a x=1/>" yields "x=1", not "x=1/".
    if (end > blank + 1 && s[end - 1] == '/') --end;
    const QByteArrayView tag(s);
    QByteArray line;
    auto take = [&](qsizetype from, qsizetype to) {
        if (TagParam(tag.sliced(from, to - from), line)) TXMLParamLines::Append(packed, line);
        line.resize(0); // empty, its buffer kept for the next line
    };
    bool inside = false;
    qsizetype start = blank + 1;
    for (qsizetype i = start; i < end; ++i) {
        const char c = s[i];
        // Blanks between quotes do not cut the tag: x="1 2" stays one line, x=1 2.
        if (c == '"') {
            inside = !inside;
        } else if (c == ' ' && !inside) {
            take(start, i);
            start = i + 1;
        }
    }
    take(start, qMax(start, end));
    packed.squeeze();
    return packed;
}

bool EqualsCI(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Counts calls to LoadWith across all parsers, including passes that throw.
quint64 g_parsePasses = 0;

} // namespace

QByteArray XMLDecode(const QByteArray& S) {
    if (!S.contains('&')) return S; // nothing to decode: the bytes are shared
    QByteArray r = S;
    r.replace("&lt;", "<");
    r.replace("&gt;", ">");
    r.replace("&quot;", "\"");
    // "&amp;" comes last so that "&amp;lt;" becomes "&lt;" and is not decoded twice into "<".
    r.replace("&amp;", "&");
    return r;
}

// ---------------------------------------------------------------- TXMLParamLines

// Each line: its length in bytes, seven bits a byte from the lowest (the top
// bit set on every byte but the last), then the line's bytes.
void TXMLParamLines::Append(QByteArray& Packed, QByteArrayView Line) {
    auto size = quint64(Line.size());
    do {
        // Example: length 300 is written as 0xAC (44 with the top bit set) then 0x02, since 300 =
        // 2 × 128 + 44.
        const auto low = char(size & 0x7F);
        size >>= 7;
        Packed.append(size ? char(low | 0x80) : low);
    } while (size);
    Packed.append(Line);
}

bool TXMLParamLines::Next(QByteArrayView& Line) {
    if (m_rest.isEmpty()) return false;
    quint64 size = 0;
    qsizetype at = 0;
    for (int shift = 0; at < m_rest.size(); shift += 7) {
        const auto byte = quint8(m_rest[at++]);
        size |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
    }
    // The length is capped at what remains, so bad packing yields a shorter last line and never
    // reads past the end.
    const auto length = qsizetype(qMin<quint64>(size, quint64(m_rest.size() - at)));
    Line = m_rest.sliced(at, length);
    m_rest = m_rest.sliced(at + length);
    return true;
}

// ---------------------------------------------------------------- TXMLItem

TXMLItem::~TXMLItem() {
    FreeSubtree(m_items);
}

// Frees a subtree without recursion, so that deeply nested data cannot
// exhaust the stack.
void TXMLItem::FreeSubtree(QList<TXMLItem*>& items) {
    QList<TXMLItem*> pending;
    // The swap leaves items empty before any deletion starts.
    pending.swap(items);
    while (!pending.isEmpty()) {
        TXMLItem* item = pending.takeLast();
        pending.append(item->m_items);
        // Emptying the child list before the delete means the item's destructor finds nothing to
        // free, so each item is deleted exactly once.
        item->m_items.clear();
        delete item;
    }
}

void TXMLItem::Changed() {
    if (ChangeEvents && m_parser && m_parser->XMLItemChanged)
        m_parser->XMLItemChanged(m_parser, this);
}

void TXMLItem::SetName(const QByteArray& Value) {
    m_name = Value;
    Changed();
}
void TXMLItem::SetText(const QByteArray& Value) {
    m_text = Value;
    Changed();
}
void TXMLItem::SetCData(const QByteArray& Value) {
    m_cdata = Value;
}
QByteArrayList TXMLItem::Params() const {
    QByteArrayList lines;
    TXMLParamLines packed = ParamLines();
    for (QByteArrayView line; packed.Next(line);)
        lines.append(line.toByteArray());
    return lines;
}

void TXMLItem::SetParams(const QByteArrayList& Value) {
    m_params.clear();
    for (const QByteArray& line : Value)
        TXMLParamLines::Append(m_params, line);
    Changed();
}

void TXMLItem::SetParent(TXMLItem* NewParent) {
    // The loop refuses a new parent inside this item's own subtree, which would create a cycle;
    // with null the item only leaves its parent's list and keeps its parser.
    if (NewParent == m_parent) return;
    // An item cannot become a child of itself or of its own subtree.
    for (TXMLItem* p = NewParent; p; p = p->m_parent)
        if (p == this) return;
    if (m_parent) m_parent->m_items.removeOne(this);
    m_parent = NewParent;
    if (m_parent) {
        m_parent->m_items.append(this);
        // Only this item takes the new parent's parser; its descendants keep theirs.
        m_parser = m_parent->m_parser;
    }
}

QByteArray TXMLItem::FullName() const {
    QByteArray r;
    // Example: a root "a" with a child "b" gives "a/b/" for the child.
    for (const TXMLItem* p = this; p; p = p->m_parent)
        r.prepend(p->m_name + '/');
    return r;
}

TXMLItem* TXMLItem::New() {
    auto* child = new TXMLItem;
    child->m_parent = this;
    child->m_parser = m_parser;
    m_items.append(child);
    // The change is reported on this item, the parent, not on the new child.
    Changed();
    return child;
}

void TXMLItem::Delete(int Index) {
    if (Index < 0 || Index >= m_items.size()) return;
    TXMLItem* child = m_items.takeAt(Index);
    // Deleting the child frees its whole subtree through the destructor.
    delete child;
    Changed();
}

void TXMLItem::Clear() {
    const bool events = ChangeEvents;
    // Events are muted while clearing and the caller's setting is then restored; Clear reports no
    // change itself.
    ChangeEvents = false;
    FreeSubtree(m_items);
    m_params.clear();
    m_name.clear();
    m_text.clear();
    m_cdata.clear();
    ChangeEvents = events;
}

void TXMLItem::Move(TXMLItem* Item, int NewIndex) {
    const int from = IndexOf(Item);
    // NewIndex must be an existing position; otherwise nothing moves.
    if (from < 0 || NewIndex < 0 || NewIndex >= m_items.size()) return;
    m_items.move(from, NewIndex);
}

int TXMLItem::IndexOf(const TXMLItem* Item) const {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i] == Item) return i;
    return -1;
}

int TXMLItem::IndexOfName(const QByteArray& Name, int StartIndex) const {
    // A negative StartIndex is treated as 0.
    for (int i = qMax(0, StartIndex); i < m_items.size(); ++i)
        if (EqualsCI(m_items[i]->m_name, Name)) return i;
    return -1;
}

void TXMLItem::LoadFromStream(QIODevice& Stream) {
    LoadWith(Stream, false);
}
void TXMLItem::LoadFromStreamLarge(QIODevice& Stream) {
    LoadWith(Stream, true);
}

void TXMLItem::LoadWith(QIODevice& Stream, bool large) {
    bool allow = true;
    if (m_parser && m_parser->BeforeLoad) m_parser->BeforeLoad(m_parser, allow);
    if (!allow) return;
    TECXMLParser::TXMLItemChanged saved;
    // The handler is moved out for the pass, so items created by New during parsing report
    // nothing; both exits swap it back.
    if (m_parser) saved.swap(m_parser->XMLItemChanged);
    ++g_parsePasses;
    try {
        if (large) {
            TXMLLargeTokenizer tokenizer(&Stream);
            Parse(tokenizer);
        } else {
            TXMLTokenizer tokenizer(&Stream);
            Parse(tokenizer);
        }
    } catch (...) {
        if (m_parser) m_parser->XMLItemChanged.swap(saved);
        throw;
    }
    if (m_parser) {
        m_parser->XMLItemChanged.swap(saved);
        if (m_parser->OnLoaded) m_parser->OnLoaded(m_parser);
    }
}

void TXMLItem::TakeTag(const QByteArray& S, QSet<QByteArray>& Seen) {
    // Equal names and equal sets of attributes share one copy of their
    // bytes: a large document takes memory for what differs.
    auto shared = [&Seen](QByteArray text) {
        const auto found = Seen.constFind(text);
        // Returning the stored copy shares its bytes through Qt's implicit sharing.
        if (found != Seen.constEnd()) return *found;
        Seen.insert(text);
        return text;
    };
    m_name = shared(TagName(S).toByteArray());
    m_params = shared(TagParams(S));
}

void TXMLItem::Parse(TXMLTokenizer& Tokenizer) {
    // The item's old content and subtree go first; the set shares bytes only within this pass.
    Clear();
    TXMLItem* current = this;
    QSet<QByteArray> seen; // for TakeTag, during this pass
    while (Tokenizer.Token != TokenEnd) {
        const QByteArray s = Tokenizer.TokenString();
        switch (Tokenizer.Token) {
        case TokenDeclaration: {
            const QByteArray upper = s.toUpper();
            if (upper.contains("XML-STYLESHEET") && m_parser) {
                const qsizetype href = upper.indexOf("HREF=");
                if (href >= 0) {
                    qsizetype start = href + 5;
                    // Example: <?xml-stylesheet href="s.xsl"?> gives "s.xsl". The position is
                    // found in the upper-case copy and the bytes are taken from s, which has the
                    // same length.
                    if (start < s.size() && s[start] == '"') ++start;
                    qsizetype end = s.indexOf('"', start);
                    if (end < 0) end = s.size();
                    m_parser->StyleSheet = s.mid(start, end - start);
                }
            }
            break;
        }
        case TokenComment:
            break;
        case TokenText: {
            const QByteArray text = XMLDecode(s);
            // Text that arrives after non-blank text is added on a new CRLF line.
            if (IsBlankText(current->m_text))
                current->m_text = text;
            else
                current->m_text += "\r\n" + text;
            break;
        }
        case TokenStartTag:
            // The first start tag names the item being loaded; later tags open children.
            if (IsBlankText(current->m_name)) {
                current->TakeTag(s, seen);
            } else {
                current = current->New();
                current->TakeTag(s, seen);
            }
            break;
        case TokenEndTag:
            // End tags are not matched by name; each one closes the current item.
            if (current == this) return; // the loaded item has closed: the rest is ignored
            current = current->m_parent;
            break;
        case TokenEmptyTag:
            // An empty tag adds a child without going down into it; "<br/>" in any letter case is
            // skipped.
            if (!EqualsCI(s, "<br/>")) current->New()->TakeTag(s, seen);
            break;
        case TokenCData:
            // 9 is the length of "<![CDATA[" and 12 adds the 3 bytes of "]]>": "<![CDATA[x]]>" (13
            // bytes) gives "x"; without the closing marker the rest is kept.
            if (s.size() >= 12 && s.endsWith("]]>"))
                current->m_cdata = s.mid(9, s.size() - 12);
            else
                current->m_cdata = s.mid(9);
            break;
        default:
            break;
        }
        FileWorkStep();
        Tokenizer.NextToken();
    }
}

// ---------------------------------------------------------------- TECXMLParser

TECXMLParser::TECXMLParser() : m_root(new TXMLItem) {
    m_root->m_parser = this;
}

TECXMLParser::~TECXMLParser() {
    delete m_root;
}

void TECXMLParser::LoadFromFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    // Everything is read before the tree is touched, and the in-memory buffer can seek, so a retry
    // is always possible.
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFileError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, file.errorString()));
    file.close();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
}

void TECXMLParser::LoadFromStream(QIODevice& Stream) {
    const qint64 start = Stream.isSequential() ? -1 : Stream.pos();
    if (DefaultLargeTokenizer) {
        m_root->LoadFromStreamLarge(Stream);
        return;
    }
    try {
        m_root->LoadFromStream(Stream);
    } catch (const EParserError&) {
        // Any EParserError leads to the retry, not only one kind.
        if (start < 0) throw; // a sequential stream cannot be read again
        Stream.seek(start);
        m_root->LoadFromStreamLarge(Stream);
    }
}

void TECXMLParser::AdoptDocument(TECXMLParser& Other) {
    if (&Other == this) return;
    std::swap(m_root, Other.m_root);
    std::swap(StyleSheet, Other.StyleSheet);
    // The roots' items still point to their old parsers, so each subtree is reassigned as a whole.
    Own(m_root, this);
    Own(Other.m_root, &Other);
    if (OnLoaded) OnLoaded(this);
}

// Every item of the subtree (without recursion) belongs to Parser.
void TECXMLParser::Own(TXMLItem* Root, TECXMLParser* Parser) {
    QList<TXMLItem*> pending{Root};
    while (!pending.isEmpty()) {
        TXMLItem* item = pending.takeLast();
        item->m_parser = Parser;
        pending.append(item->m_items);
    }
}

quint64 TECXMLParser::ParsePasses() {
    return g_parsePasses;
}

void TECXMLParser::Clear() {
    bool allow = true;
    // BeforeClear can veto by setting allow to false; OnCleared follows only a clear that
    // happened.
    if (BeforeClear) BeforeClear(this, allow);
    if (!allow) return;
    m_root->Clear();
    if (OnCleared) OnCleared(this);
}
