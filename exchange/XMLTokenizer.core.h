#pragma once
// Cuts an 8-bit XML text stream into tokens: declarations, comments, CDATA
// sections, start, end and empty-element tags, and texts. The stream is read
// through a buffer that holds whole lines only; the bytes are never re-encoded.
#include <QByteArray>
#include <QString>

#include "platform/Errors.core.h"

class QIODevice;

// Parse error of the tokenizer: "<message> on line <n>".
class EParserError : public EQvError {
public:
    EParserError(const QString& message, int line)
        : EQvError(QStringLiteral("%1 on line %2").arg(message).arg(line)) {}
};

enum : int {
    TokenEnd = 0,
    TokenComment = 6,
    TokenDeclaration = 8,
    TokenText = 9,
    TokenStartTag = 10,
    TokenEndTag = 11,
    TokenEmptyTag = 12,
    TokenCData = 13,
};

class TXMLTokenizer {
public:
    static constexpr qsizetype DefaultBufferSize = 4096;

    // Stands on the first token when it returns. Read errors of the stream and
    // "Line too long" reach the caller.
    explicit TXMLTokenizer(QIODevice* Stream);
    virtual ~TXMLTokenizer();
    TXMLTokenizer(const TXMLTokenizer&) = delete;
    TXMLTokenizer& operator=(const TXMLTokenizer&) = delete;

    int NextToken();
    QByteArray TokenString() const;
    int Token = TokenEnd;
    int Line = 1;

    [[noreturn]] void Error(const QString& Message) const;
    [[noreturn]] void ErrorStr(const QString& Message) const { Error(Message); }

protected:
    // Two-step construction: the buffer size is decided by the subclass.
    struct Deferred {};
    TXMLTokenizer(QIODevice* Stream, Deferred);
    void Start(qsizetype capacity);
    virtual void ReadBuffer();
    // Puts the held end mark back and moves the bytes not yet taken to the
    // front of the buffer.
    void KeepUnreadBytes();
    // Reads what the stream has into the free space behind DataEnd; false at
    // the end of the stream.
    bool ReadMore();

    char At(qsizetype i) const { return Buffer[i]; }
    void SkipBlanks();
    // Reads on from TokenStart after the held lines ended inside a token;
    // false when no byte came in (the end of the data).
    bool ContinueToken(qsizetype& scan);

    QIODevice* Stream = nullptr;
    // Capacity + 1 bytes: the end mark always has its own byte.
    QByteArray Buffer;
    qsizetype DataEnd = 0;
    qsizetype BufferEnd = 0;
    qsizetype LinesEnd = 0;
    char SavedChar = 0;
    qsizetype Pos = 0;
    qsizetype TokenStart = 0;
    bool Large = false;
};

// Holds the whole stream in one buffer; never reports a line as too long.
class TXMLLargeTokenizer : public TXMLTokenizer {
public:
    explicit TXMLLargeTokenizer(QIODevice* Stream);

protected:
    void ReadBuffer() override;
};
