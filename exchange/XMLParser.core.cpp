#include "exchange/XMLParser.core.h"

#include <QBuffer>
#include <QFile>

#include "exchange/FileWork.core.h"
#include "exchange/XMLTokenizer.core.h"

namespace {

bool IsBlankText(const QByteArray& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) > 32) return false;
    return true;
}

QByteArray Trim32(const QByteArray& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= 32)
        ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= 32)
        --b;
    return s.mid(a, b - a);
}

// The tag's name: behind the "<" up to the first blank; with no blank up to
// the first "/"; with neither up to the closing ">".
QByteArray TagName(const QByteArray& s) {
    qsizetype end = s.indexOf(' ', 1);
    if (end < 0) end = s.indexOf('/', 1);
    if (end < 0) end = s.indexOf('>', 1);
    if (end < 0) end = s.size();
    return s.mid(1, end - 1);
}

QByteArrayList TagParams(const QByteArray& s) {
    QByteArrayList result;
    const qsizetype blank = s.indexOf(' ');
    if (blank < 0) return result;
    qsizetype end = s.indexOf('>', blank);
    if (end < 0) end = s.size();
    if (end > blank + 1 && s[end - 1] == '/') --end;
    const QByteArray part = s.mid(blank + 1, end - blank - 1);
    QByteArrayList lines;
    QByteArray cur;
    bool inside = false;
    for (char c : part) {
        if (c == '"') inside = !inside;
        if (c == ' ' && !inside) {
            lines.append(cur);
            cur.clear();
        } else {
            cur.append(c);
        }
    }
    lines.append(cur);
    for (const QByteArray& line : lines) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue; // no value: dropped like an empty one
        QByteArray value = Trim32(line.mid(eq + 1));
        if (value.size() > 2) {
            if (value.startsWith('"')) value.remove(0, 1);
            if (value.endsWith('"')) value.chop(1);
        }
        value = XMLDecode(Trim32(value));
        if (value.isEmpty()) continue;
        result.append(line.left(eq) + '=' + value);
    }
    return result;
}

bool EqualsCI(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

quint64 g_parsePasses = 0;

} // namespace

QByteArray XMLDecode(const QByteArray& S) {
    QByteArray r = S;
    r.replace("&lt;", "<");
    r.replace("&gt;", ">");
    r.replace("&quot;", "\"");
    r.replace("&amp;", "&");
    return r;
}

// ---------------------------------------------------------------- TXMLItem

TXMLItem::~TXMLItem() {
    FreeSubtree(m_items);
}

// Frees a subtree without recursion, so that deeply nested data cannot
// exhaust the stack.
void TXMLItem::FreeSubtree(QList<TXMLItem*>& items) {
    QList<TXMLItem*> pending;
    pending.swap(items);
    while (!pending.isEmpty()) {
        TXMLItem* item = pending.takeLast();
        pending.append(item->m_items);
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
void TXMLItem::SetParams(const QByteArrayList& Value) {
    m_params = Value;
    Changed();
}

void TXMLItem::SetParent(TXMLItem* NewParent) {
    if (NewParent == m_parent) return;
    // An item cannot become a child of itself or of its own subtree.
    for (TXMLItem* p = NewParent; p; p = p->m_parent)
        if (p == this) return;
    if (m_parent) m_parent->m_items.removeOne(this);
    m_parent = NewParent;
    if (m_parent) {
        m_parent->m_items.append(this);
        m_parser = m_parent->m_parser;
    }
}

QByteArray TXMLItem::FullName() const {
    QByteArray r;
    for (const TXMLItem* p = this; p; p = p->m_parent)
        r.prepend(p->m_name + '/');
    return r;
}

TXMLItem* TXMLItem::New() {
    auto* child = new TXMLItem;
    child->m_parent = this;
    child->m_parser = m_parser;
    m_items.append(child);
    Changed();
    return child;
}

void TXMLItem::Delete(int Index) {
    if (Index < 0 || Index >= m_items.size()) return;
    TXMLItem* child = m_items.takeAt(Index);
    delete child;
    Changed();
}

void TXMLItem::Clear() {
    const bool events = ChangeEvents;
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
    if (from < 0 || NewIndex < 0 || NewIndex >= m_items.size()) return;
    m_items.move(from, NewIndex);
}

int TXMLItem::IndexOf(const TXMLItem* Item) const {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i] == Item) return i;
    return -1;
}

int TXMLItem::IndexOfName(const QByteArray& Name, int StartIndex) const {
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

void TXMLItem::TakeTag(const QByteArray& S) {
    m_name = TagName(S);
    m_params = TagParams(S);
}

void TXMLItem::Parse(TXMLTokenizer& Tokenizer) {
    Clear();
    TXMLItem* current = this;
    while (Tokenizer.Token != TokenEnd) {
        const QByteArray s = Tokenizer.TokenString();
        switch (Tokenizer.Token) {
        case TokenDeclaration: {
            const QByteArray upper = s.toUpper();
            if (upper.contains("XML-STYLESHEET") && m_parser) {
                const qsizetype href = upper.indexOf("HREF=");
                if (href >= 0) {
                    qsizetype start = href + 5;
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
            if (IsBlankText(current->m_text))
                current->m_text = text;
            else
                current->m_text += "\r\n" + text;
            break;
        }
        case TokenStartTag:
            if (IsBlankText(current->m_name)) {
                current->TakeTag(s);
            } else {
                current = current->New();
                current->TakeTag(s);
            }
            break;
        case TokenEndTag:
            if (current == this) return; // the loaded item has closed: the rest is ignored
            current = current->m_parent;
            break;
        case TokenEmptyTag:
            if (!EqualsCI(s, "<br/>")) current->New()->TakeTag(s);
            break;
        case TokenCData:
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
        if (start < 0) throw; // a sequential stream cannot be read again
        Stream.seek(start);
        m_root->LoadFromStreamLarge(Stream);
    }
}

void TECXMLParser::AdoptDocument(TECXMLParser& Other) {
    if (&Other == this) return;
    std::swap(m_root, Other.m_root);
    std::swap(StyleSheet, Other.StyleSheet);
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
    if (BeforeClear) BeforeClear(this, allow);
    if (!allow) return;
    m_root->Clear();
    if (OnCleared) OnCleared(this);
}
