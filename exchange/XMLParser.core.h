#pragma once
// The XML document: a tree of items read from a file or a stream with the
// tokenizer. Names, texts and attribute values are the file's bytes (entities
// &lt; &gt; &quot; &amp; decoded once); nothing is re-encoded.
#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

class QIODevice;
class TECXMLParser;
class TXMLTokenizer;

// The attribute lines of an item, read one after the other from the bytes
// that hold them all (each line's length, then its bytes).
class TXMLParamLines {
public:
    explicit TXMLParamLines(QByteArrayView Packed) : m_rest(Packed) {}
    // The next line, false after the last one. The view is valid while the
    // item's attributes stay as they are.
    bool Next(QByteArrayView& Line);
    // Appends Line to packed lines.
    static void Append(QByteArray& Packed, QByteArrayView Line);

private:
    QByteArrayView m_rest;
};

class TXMLItem {
public:
    TXMLItem() = default;
    ~TXMLItem();
    TXMLItem(const TXMLItem&) = delete;
    TXMLItem& operator=(const TXMLItem&) = delete;

    const QByteArray& Name() const { return m_name; }
    const QByteArray& Text() const { return m_text; }
    const QByteArray& CData() const { return m_cdata; }
    // The attributes, one "name=value" line each, in the order of the tag.
    QByteArrayList Params() const;
    // The same lines without a copy: one block of bytes holds them all, so
    // that a large document costs one allocation per item for them.
    TXMLParamLines ParamLines() const { return TXMLParamLines(m_params); }
    void SetName(const QByteArray& Value);
    void SetText(const QByteArray& Value);
    void SetCData(const QByteArray& Value); // no change report
    void SetParams(const QByteArrayList& Value);

    TXMLItem* Parent() const { return m_parent; }
    void SetParent(TXMLItem* NewParent);
    TECXMLParser* Parser() const { return m_parser; }

    int Count() const { return int(m_items.size()); }
    int SubItemCount() const { return Count(); }
    TXMLItem* GetItem(int Index) const { return m_items.at(Index); }
    // Names from the top ancestor down to this item, each followed by "/".
    QByteArray FullName() const;

    TXMLItem* New();
    void Delete(int Index);
    void Clear();
    void Move(TXMLItem* Item, int NewIndex);
    int IndexOf(const TXMLItem* Item) const;
    // First child at or after StartIndex named Name (letter case ignored); -1 when none.
    int IndexOfName(const QByteArray& Name, int StartIndex = 0) const;

    // Read this item and its subtree from the stream (4096-byte and
    // whole-stream tokenizer). Parse errors and read errors reach the caller.
    void LoadFromStream(QIODevice& Stream);
    void LoadFromStreamLarge(QIODevice& Stream);

    bool ChangeEvents = true;

private:
    friend class TECXMLParser;
    void Changed();
    void LoadWith(QIODevice& Stream, bool large);
    void Parse(TXMLTokenizer& Tokenizer);
    void TakeTag(const QByteArray& S, QSet<QByteArray>& Seen);
    static void FreeSubtree(QList<TXMLItem*>& items);

    QByteArray m_name;
    QByteArray m_text;
    QByteArray m_cdata;
    QByteArray m_params; // the lines, packed as TXMLParamLines reads them
    QList<TXMLItem*> m_items;
    TXMLItem* m_parent = nullptr;
    TECXMLParser* m_parser = nullptr;
};

class TECXMLParser {
public:
    using TXMLLoadSaveEvent = std::function<void(TECXMLParser* Sender, bool& Allow)>;
    using TNotifyEvent = std::function<void(TECXMLParser* Sender)>;
    using TXMLItemChanged = std::function<void(TECXMLParser* Sender, TXMLItem* XMLItem)>;

    TECXMLParser();
    ~TECXMLParser();
    TECXMLParser(const TECXMLParser&) = delete;
    TECXMLParser& operator=(const TECXMLParser&) = delete;

    // Reads the whole file first: a file that cannot be opened or read raises
    // EFileError and leaves the document as it was.
    void LoadFromFile(const QString& FileName);
    // A "Line too long" of the 4096-byte pass is answered by a second pass
    // over the whole stream; other errors reach the caller.
    void LoadFromStream(QIODevice& Stream);
    // Takes over Other's document and style sheet in place of its own (Other
    // gets this one's), then reports OnLoaded as a load does: a document
    // read and checked elsewhere is shown without being read again.
    void AdoptDocument(TECXMLParser& Other);
    void Clear();
    TXMLItem* GetXMLItem() const { return m_root; }

    // Passes of the tokenizer over a stream made by every document of the
    // process so far (a retry with the whole-stream tokenizer counts too).
    static quint64 ParsePasses();

    QByteArray StyleSheet;
    bool DefaultLargeTokenizer = false;
    TXMLLoadSaveEvent BeforeLoad;
    TXMLLoadSaveEvent BeforeClear;
    TNotifyEvent OnLoaded;
    TNotifyEvent OnCleared;
    TXMLItemChanged XMLItemChanged;

private:
    static void Own(TXMLItem* Root, TECXMLParser* Parser);
    TXMLItem* m_root;
};

// Replaces &lt; &gt; &quot; &amp; (in this order, exact case), each once.
QByteArray XMLDecode(const QByteArray& S);
