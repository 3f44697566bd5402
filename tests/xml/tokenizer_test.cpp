// The tokenizer: token kinds, texts, refills and the whole-stream variant.
#include <gtest/gtest.h>

#include <QBuffer>
#include <utility>
#include <vector>

#include "exchange/XMLTokenizer.core.h"

namespace {

using Tokens = std::vector<std::pair<int, QByteArray>>;

// The constructor already holds the first token, so the loop records the token and then advances.
// The guard ends the test after 100000 tokens instead of hanging. The data is taken by value
// because QBuffer needs a non-const array.
template <class Tokenizer = TXMLTokenizer> Tokens Tokenize(QByteArray data) {
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    Tokens out;
    Tokenizer t(&buffer);
    for (int guard = 0; t.Token != TokenEnd && guard < 100000; ++guard) {
        out.emplace_back(t.Token, t.TokenString());
        t.NextToken();
    }
    return out;
}

// Turns literal pairs into Tokens for comparison.
Tokens T(std::initializer_list<std::pair<int, const char*>> list) {
    Tokens out;
    for (const auto& [k, s] : list)
        out.emplace_back(k, QByteArray(s));
    return out;
}

struct Case {
    const char* name;
    const char* input;
    Tokens expected;
};

} // namespace

// Both tokenizers must give the same tokens. A comment ends at the first '>', not at "-->". Line
// breaks are removed and runs of blanks are folded in text, but CDATA is kept byte for byte. Text
// or tags cut off at the end of the data still come out as tokens.
TEST(XMLTokenizer, KindsAndTexts) {
    const std::vector<Case> cases = {
        {"data line",
         "<Data caption=\"Channel 1\" address=\"0x0600\" length=\"16\">0102</Data>\r\n",
         T({{TokenStartTag, "<Data caption=\"Channel 1\" address=\"0x0600\" length=\"16\">"},
            {TokenText, "0102"},
            {TokenEndTag, "</Data>"}})},
        {"upper-case declaration", "<?XML version=\"1.0\"?><a/>",
         T({{TokenDeclaration, "<?XML version=\"1.0\"?>"}, {TokenEmptyTag, "<a/>"}})},
        {"stylesheet is a declaration", "<?xml-stylesheet href=\"s.xsl\"?>",
         T({{TokenDeclaration, "<?xml-stylesheet href=\"s.xsl\"?>"}})},
        {"comment ends at first >", "<!-- a > b --><x>",
         T({{TokenComment, "<!-- a >"}, {TokenText, "b -->"}, {TokenStartTag, "<x>"}})},
        {"CR LF removed, blanks folded", "<t>one\r\ntwo  three    four</t>",
         T({{TokenStartTag, "<t>"}, {TokenText, "onetwo three four"}, {TokenEndTag, "</t>"}})},
        {"LF CR removed", "<t>a\n\rb</t>",
         T({{TokenStartTag, "<t>"}, {TokenText, "ab"}, {TokenEndTag, "</t>"}})},
        {"CDATA kept exactly", "<![CDATA[a > b\r\n  c>d]]><e>",
         T({{TokenCData, "<![CDATA[a > b\r\n  c>d]]>"}, {TokenStartTag, "<e>"}})},
        {"end tag ending in /> is empty", "</x/>", T({{TokenEmptyTag, "</x/>"}})},
        {"doctype is a start tag", "<!DOCTYPE m>", T({{TokenStartTag, "<!DOCTYPE m>"}})},
        {"processing instruction is a start tag", "<?pi x?>", T({{TokenStartTag, "<?pi x?>"}})},
        {"blanks between tokens give nothing", " \r\n\t <a>\r\n   \r\n</a>  \r\n",
         T({{TokenStartTag, "<a>"}, {TokenEndTag, "</a>"}})},
        {"text loses trailing blanks", "x y \r\n <a>",
         T({{TokenText, "x y"}, {TokenStartTag, "<a>"}})},
        {"empty stream", "", Tokens{}},
        {"tag open at the end of data",
         "<a>te<b c=", T({{TokenStartTag, "<a>"}, {TokenText, "te"}, {TokenStartTag, "<b c="}})},
        {"CDATA open at the end of data", "<![CDATA[abc>def",
         T({{TokenCData, "<![CDATA[abc>def"}})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tokenize(QByteArray(c.input)), c.expected) << c.name;
        EXPECT_EQ(Tokenize<TXMLLargeTokenizer>(QByteArray(c.input)), c.expected)
            << c.name << " (large)";
    }
}

TEST(XMLTokenizer, ZeroByteInsideTextEndsTheStream) {
    // The explicit length keeps the zero byte, which a plain char pointer would cut off.
    // Tokenizing stops at the zero byte, so no end tag follows.
    const QByteArray data("<a>one\0two</a>", 14);
    EXPECT_EQ(Tokenize(data), T({{TokenStartTag, "<a>"}, {TokenText, "one"}}));
}

TEST(XMLTokenizer, LongLineRaisesLineTooLongAndLargeReadsIt) {
    // 3 + 4990 + 4 + 3 bytes make 5000, more than the 4096-byte buffer. The small tokenizer raises
    // an error, while the large one reads the text whole.
    QByteArray data = "<t>" + QByteArray(4990, 'A') + "</t>   ";
    ASSERT_EQ(data.size(), 5000);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    try {
        // The constructor already reads, so it is inside the try.
        TXMLTokenizer t(&buffer);
        while (t.NextToken() != TokenEnd) {
        }
        FAIL() << "no parse error";
    } catch (const EParserError& e) {
        EXPECT_EQ(e.Text(), QStringLiteral("Line too long on line 1"));
    }
    const Tokens large = Tokenize<TXMLLargeTokenizer>(data);
    // Start tag, text and end tag; the trailing blanks give no token.
    ASSERT_EQ(large.size(), 3u);
    EXPECT_EQ(large[1].second, QByteArray(4990, 'A'));
}

TEST(XMLTokenizer, LineTooLongReportsTheLineOfTheRefill) {
    QByteArray data = "<a>\n<b>\n\n" + QByteArray(4200, 'x');
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TXMLTokenizer t(&buffer);
    // The two tags are read before the long run of x.
    EXPECT_EQ(t.Token, TokenStartTag);
    EXPECT_EQ(t.NextToken(), TokenStartTag);
    try {
        while (t.NextToken() != TokenEnd) {
        }
        FAIL() << "no parse error";
    } catch (const EParserError& e) {
        EXPECT_EQ(e.Text(), QStringLiteral("Line too long on line 4"));
    }
}

// Tokens that straddle the 4096-byte boundary come out whole: tags and CDATA
// sections are completed across the refill, texts continue as a new token.
TEST(XMLTokenizer, TokensAcrossRefills) {
    // Pad from 4080 to 4100 moves the Data tag and the CDATA section across the 4096 boundary one
    // byte at a time. For example, pad 4080 takes 370 filler lines (4070 bytes) plus 10 spaces.
    for (int pad = 4080; pad <= 4100; ++pad) {
        QByteArray data;
        while (data.size() + 11 <= pad)
            data += "<i>12</i>\r\n";
        data += QByteArray(pad - data.size(), ' ');
        data += "\r\n<Data caption=\"x\"\r\n "
                "address=\"0x0600\">AB</Data>\r\n<![CDATA[p\r\n>q\r\n]]>\r\n";
        const Tokens small = Tokenize(data);
        const Tokens large = Tokenize<TXMLLargeTokenizer>(data);
        ASSERT_GE(small.size(), 4u) << pad;
        EXPECT_EQ(small.back(), (std::pair<int, QByteArray>(TokenCData, "<![CDATA[p\r\n>q\r\n]]>")))
            << pad;
        // The last four tokens are the start tag, AB, the end tag and the CDATA. The start tag's
        // CR LF and the blank after it fold into one space.
        EXPECT_EQ(small[small.size() - 4].second,
                  QByteArray("<Data caption=\"x\" address=\"0x0600\">"))
            << pad;
        EXPECT_EQ(large.back(), small.back()) << pad;
    }
}

TEST(XMLTokenizer, CDataLongerThanTheBufferFallsBackToLineTooLong) {
    // The CDATA grows past 6000 bytes in 9-byte pieces that contain '>'. Since it is the first
    // token, the small tokenizer already raises an error in its constructor.
    QByteArray data = "<![CDATA[";
    while (data.size() < 6000)
        data += "abc>def\r\n";
    data += "]]>";
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(TXMLTokenizer t(&buffer), EParserError);
    const Tokens large = Tokenize<TXMLLargeTokenizer>(data);
    ASSERT_EQ(large.size(), 1u);
    EXPECT_EQ(large[0].second, data);
}

TEST(XMLTokenizer, DestroyLeavesTheStreamAtTheCurrentToken) {
    QByteArray data = "<a>text</a>";
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    {
        TXMLTokenizer t(&buffer);
        t.NextToken(); // the text
    }
    // Position 3 is where the current token, the text, begins, right after "<a>".
    EXPECT_EQ(buffer.pos(), 3);
}
