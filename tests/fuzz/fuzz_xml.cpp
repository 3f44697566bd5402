// Fuzz driver for the XML tokenizers and the document reader:
//   fuzz_xml [options of FuzzSupport.h] [seed files...]
// Every input must end in a tree (the reader) or in the tokenizer's parse
// error (the 4096-byte tokenizer only), within a bounded number of tokens.
#include <QBuffer>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "exchange/XMLParser.core.h"
#include "exchange/XMLTokenizer.core.h"

namespace {

using Tokens = std::vector<std::pair<int, QByteArray>>;

// false when the tokenizer raised its parse error.
template <class Tokenizer> bool Run(QByteArray input, Tokens& out) {
    out.clear();
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    try {
        Tokenizer t(&buffer);
        const qsizetype limit = input.size() + 2;
        while (t.Token != TokenEnd) {
            out.emplace_back(t.Token, t.TokenString());
            if (qsizetype(out.size()) > limit) fuzz::Fail("more tokens than bytes", input);
            t.NextToken();
        }
    } catch (const EParserError&) {
        return false;
    } catch (const std::exception& e) {
        fuzz::Fail(e.what(), input);
    }
    return true;
}

qsizetype CountItems(const TXMLItem* item) {
    qsizetype n = 0;
    std::vector<const TXMLItem*> stack{item};
    while (!stack.empty()) {
        const TXMLItem* i = stack.back();
        stack.pop_back();
        ++n;
        for (int k = 0; k < i->Count(); ++k)
            stack.push_back(i->GetItem(k));
    }
    return n;
}

// One input through both tokenizers and the document reader.
void Check(QByteArray input, fuzz::Generator& gen, Tokens& small, Tokens& large) {
    fuzz::Current(input);
    const bool smallDone = Run<TXMLTokenizer>(input, small);
    if (!Run<TXMLLargeTokenizer>(input, large)) fuzz::Fail("whole-stream tokenizer raised", input);
    if (input.size() < TXMLTokenizer::DefaultBufferSize) {
        if (!smallDone) fuzz::Fail("short input raised Line too long", input);
        if (small != large) fuzz::Fail("tokenizers disagree on a short input", input);
    }

    TECXMLParser doc;
    doc.DefaultLargeTokenizer = gen.Chance(20);
    int loaded = 0;
    doc.OnLoaded = [&](TECXMLParser*) { ++loaded; };
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    try {
        doc.LoadFromStream(buffer);
    } catch (const std::exception& e) {
        fuzz::Fail(e.what(), input);
    }
    if (loaded != 1) fuzz::Fail("load not reported once", input);
    if (CountItems(doc.GetXMLItem()) > qsizetype(large.size()) + 1)
        fuzz::Fail("more items than tokens", input);
}

} // namespace

int main(int argc, char** argv) {
    const fuzz::Options options = fuzz::ParseArgs(argc, argv);
    const QByteArrayList seeds = fuzz::SeedsOf(options);
    Tokens small, large;
    fuzz::Generator fileGen(1);
    return fuzz::Run(
        options, [&](const QByteArray& file) { Check(file, fileGen, small, large); },
        [&](fuzz::Generator& gen) { Check(gen.Input(seeds), gen, small, large); });
}
