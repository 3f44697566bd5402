#include "exchange/XMLTokenizer.core.h"

#include <QIODevice>
#include <cstring>

namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Whether the n bytes at p begin with the lower-case literal lit, ignoring case.
bool StartsWithCI(const char* p, qsizetype n, const char* lit) {
    const qsizetype len = qsizetype(std::strlen(lit));
    if (n < len) return false;
    for (qsizetype i = 0; i < len; ++i)
        if (Lower(p[i]) != lit[i]) return false;
    return true;
}

bool IsBlankOrEnd(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

} // namespace

TXMLTokenizer::TXMLTokenizer(QIODevice* Stream) : Stream(Stream) {
    Start(DefaultBufferSize);
}

TXMLTokenizer::TXMLTokenizer(QIODevice* Stream, Deferred) : Stream(Stream) {}

void TXMLTokenizer::Start(qsizetype capacity) {
    Buffer = QByteArray(capacity + 1, '\0');
    BufferEnd = capacity;
    DataEnd = LinesEnd = Pos = TokenStart = 0;
    SavedChar = 0;
    Line = 1;
    NextToken();
}

TXMLTokenizer::~TXMLTokenizer() {
    // Leave the stream at the start of the current token.
    if (Stream && !Stream->isSequential() && TokenStart >= 0 && TokenStart <= DataEnd) {
        const qint64 back = DataEnd - TokenStart;
        if (back > 0 && Stream->pos() >= back) Stream->seek(Stream->pos() - back);
    }
}

void TXMLTokenizer::Error(const QString& Message) const {
    throw EParserError(Message, Line);
}

void TXMLTokenizer::KeepUnreadBytes() {
    char* b = Buffer.data();
    b[LinesEnd] = SavedChar;
    const qsizetype keep = DataEnd - Pos;
    if (keep > 0 && Pos > 0) std::memmove(b, b + Pos, size_t(keep));
    DataEnd = keep;
}

bool TXMLTokenizer::ReadMore() {
    const qint64 n = Stream ? Stream->read(Buffer.data() + DataEnd, BufferEnd - DataEnd) : 0;
    if (n < 0) throw EFileError(Stream->errorString());
    DataEnd += qsizetype(n);
    return n > 0;
}

void TXMLTokenizer::ReadBuffer() {
    KeepUnreadBytes();
    while (DataEnd < BufferEnd && ReadMore()) {
    }
    char* b = Buffer.data();
    Pos = 0;
    TokenStart = 0;
    LinesEnd = DataEnd;
    if (DataEnd == BufferEnd && BufferEnd > 0) {
        // Keep whole lines only: cut behind the last line feed among the bytes
        // from the second to the last but one.
        qsizetype lf = -1;
        for (qsizetype i = BufferEnd - 2; i >= 1; --i)
            if (b[i] == '\n') {
                lf = i;
                break;
            }
        if (lf < 0) {
            SavedChar = b[LinesEnd];
            b[LinesEnd] = 0;
            Error(QStringLiteral("Line too long"));
        }
        LinesEnd = lf + 1;
    }
    SavedChar = b[LinesEnd];
    b[LinesEnd] = 0;
}

void TXMLTokenizer::SkipBlanks() {
    for (;;) {
        const char c = Buffer.at(Pos);
        if (c == 0) {
            ReadBuffer();
            if (Buffer.at(Pos) == 0) return;
            continue;
        }
        if (c == '\n') ++Line;
        if (!IsBlankOrEnd(c)) return;
        ++Pos;
    }
}

bool TXMLTokenizer::ContinueToken(qsizetype& scan) {
    const qsizetype offset = scan - TokenStart;
    Pos = TokenStart;
    ReadBuffer();
    TokenStart = 0;
    scan = offset;
    if (LinesEnd <= offset) {
        // The refill brought no byte behind the token's start: either the data
        // have ended, or the token alone fills the buffer.
        if (!Large && DataEnd == BufferEnd) Error(QStringLiteral("Line too long"));
        return false;
    }
    return true;
}

int TXMLTokenizer::NextToken() {
    SkipBlanks();
    TokenStart = Pos;
    const char first = Buffer.at(Pos);
    if (first == 0) {
        Token = TokenEnd;
        return Token;
    }
    if (first != '<') {
        // Text: up to the next "<" or the end of the held lines, without its
        // trailing blanks.
        qsizetype scan = Pos;
        qsizetype last = Pos;
        for (;;) {
            const char c = Buffer.at(scan);
            if (c == 0 || c == '<') break;
            if (!IsBlankOrEnd(c)) last = scan;
            ++scan;
        }
        Pos = last + 1;
        Token = TokenText;
        return Token;
    }

    // A tag: up to and including the first ">" behind the "<".
    qsizetype scan = Pos + 1;
    bool closed = false;
    auto scanToClose = [&]() {
        for (;;) {
            const char c = Buffer.at(scan);
            if (c == '>') {
                ++scan;
                closed = true;
                return;
            }
            if (c == 0) {
                if (scan == LinesEnd && ContinueToken(scan)) continue;
                closed = false; // end of the data (or a zero byte inside it)
                return;
            }
            ++scan;
        }
    };
    scanToClose();
    Pos = scan;

    const char* t = Buffer.constData() + TokenStart;
    qsizetype len = Pos - TokenStart;
    if (StartsWithCI(t, len, "<?xml"))
        Token = TokenDeclaration;
    else if (StartsWithCI(t, len, "<!--"))
        Token = TokenComment;
    else if (StartsWithCI(t, len, "<![cdata["))
        Token = TokenCData;
    else if (len >= 2 && t[len - 2] == '/' && t[len - 1] == '>')
        Token = TokenEmptyTag;
    else if (len >= 2 && t[1] == '/')
        Token = TokenEndTag;
    else
        Token = TokenStartTag;

    if (Token == TokenCData) {
        // The section goes on, across lines and refills, until it ends in "]]>".
        auto endsCData = [&]() {
            const char* p = Buffer.constData() + TokenStart;
            const qsizetype n = Pos - TokenStart;
            return n >= 12 && p[n - 3] == ']' && p[n - 2] == ']' && p[n - 1] == '>';
        };
        while (closed && !endsCData()) {
            scan = Pos;
            scanToClose();
            Pos = scan;
        }
    }
    return Token;
}

QByteArray TXMLTokenizer::TokenString() const {
    QByteArray s(Buffer.constData() + TokenStart, Pos - TokenStart);
    if (Token == TokenCData) return s;
    // Most tokens hold neither line breaks nor double blanks.
    if (s.contains('\n')) {
        s.replace("\r\n", "");
        s.replace("\n\r", "");
    }
    while (s.contains("  "))
        s.replace("  ", " ");
    return s;
}

TXMLLargeTokenizer::TXMLLargeTokenizer(QIODevice* Stream) : TXMLTokenizer(Stream, Deferred{}) {
    Large = true;
    qsizetype size = 0;
    if (Stream && !Stream->isSequential())
        size = qsizetype(qMax<qint64>(0, Stream->size() - Stream->pos()));
    Start(size);
}

void TXMLLargeTokenizer::ReadBuffer() {
    KeepUnreadBytes();
    for (;;) {
        if (DataEnd == BufferEnd) {
            if (!Stream || Stream->atEnd()) break;
            BufferEnd = qMax<qsizetype>(BufferEnd * 2, BufferEnd + 4096);
            Buffer.resize(BufferEnd + 1);
        }
        if (!ReadMore()) break;
    }
    char* b = Buffer.data();
    Pos = 0;
    TokenStart = 0;
    LinesEnd = DataEnd;
    SavedChar = b[LinesEnd];
    b[LinesEnd] = 0;
}
