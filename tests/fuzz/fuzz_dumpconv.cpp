// Fuzz driver for the dump converter's line filling:
//   fuzz_dumpconv [options of FuzzSupport.h] [seed files...]
// Random and mutated dumps and template lines go through the INI reading,
// the line filling, the empty-group removal and the write rule. The only
// error allowed is the conversion error of a non-hexadecimal address field.
#include <cstdio>
#include <exception>

#include "FuzzSupport.h"
#include "exchange/DumpConvert.core.h"
#include "exchange/TemplateFill.core.h"
#include "platform/Errors.core.h"

namespace {

QByteArrayList SplitLines(const QByteArray& data) {
    QByteArrayList lines = data.split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    return lines;
}

// Where a finding file holds both inputs: the dump, this line, the template.
const QByteArray kBetween("\n----\n");

// One dump and one template through the filling.
void Check(const QByteArray& dump, const QByteArray& templ) {
    static const QByteArray marker("address=\"0x");
    fuzz::Current(dump + kBetween + templ);
    try {
        const TDumpIni ini(dump);
        const TDumpSource source(ini);
        for (const QByteArray& key : source.ConfigurationKeys)
            if (key.isEmpty()) fuzz::Fail("empty key name", dump);
        QByteArrayList out;
        QByteArray line;
        for (const QByteArray& l : SplitLines(templ)) {
            bool kept = false;
            try {
                kept = FillDumpLine(l, source, line);
            } catch (const EConvertError&) {
                continue; // a bad address field ends a real run with its error
            }
            if (!kept) continue;
            if (l.contains(marker) && !line.endsWith("</Data>")) fuzz::Fail("filled line", l);
            if (!l.contains(marker) && line != l) fuzz::Fail("plain line changed", l);
            out.append(line);
        }
        const qsizetype before = out.size();
        RemoveEmptyGroups(out);
        if (out.size() > before || (before - out.size()) % 2) fuzz::Fail("group removal", templ);
        const QByteArray bytes = FilledTemplateBytes(out);
        if (!out.isEmpty() && !bytes.endsWith("\r\n")) fuzz::Fail("write rule", templ);
        for (int a = 0x05F0; a < 0x0850; ++a)
            DumpValueForAddress(source, a);
    } catch (const std::exception& e) {
        fuzz::Fail(e.what(), dump + kBetween + templ);
    }
}

} // namespace

// A file runs as the dump and as the template, or, when it holds both
// (a kept finding), as its two parts.
int main(int argc, char** argv) {
    const fuzz::Options options = fuzz::ParseArgs(argc, argv);
    const QByteArrayList seeds = fuzz::SeedsOf(options);
    return fuzz::Run(
        options,
        [&](const QByteArray& file) {
            const qsizetype at = file.indexOf(kBetween);
            if (at < 0)
                Check(file, file);
            else
                Check(file.left(at), file.mid(at + kBetween.size()));
        },
        [&](fuzz::Generator& gen) {
            const QByteArray dump = gen.Input(seeds);
            const QByteArray templ = gen.Input(seeds);
            Check(dump, templ);
        });
}
