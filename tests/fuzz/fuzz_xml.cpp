// Fuzz driver for the XML tokenizers and the document reader:
//   fuzz_xml <seconds> <seed, 0 = random> [seed files...]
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

} // namespace

int main(int argc, char** argv) {
    const fuzz::Options options = fuzz::ParseArgs(argc, argv);
    fuzz::Generator gen(options.seed);
    const fuzz::Deadline deadline(options.seconds);
    long runs = 0;
    Tokens small, large;
    do {
        QByteArray input = gen.Input(options.seeds);
        const bool smallDone = Run<TXMLTokenizer>(input, small);
        if (!Run<TXMLLargeTokenizer>(input, large))
            fuzz::Fail("whole-stream tokenizer raised", input);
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
        ++runs;
    } while (!deadline.Passed());
    std::printf("%ld inputs\n", runs);
    return 0;
}
