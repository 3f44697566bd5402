// Fuzz driver for the dump converter's line filling:
//   fuzz_dumpconv <seconds> <seed, 0 = random> [seed files...]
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

} // namespace

int main(int argc, char** argv) {
    const fuzz::Options options = fuzz::ParseArgs(argc, argv);
    fuzz::Generator gen(options.seed);
    const fuzz::Deadline deadline(options.seconds);
    static const QByteArray marker("address=\"0x");
    long runs = 0;
    do {
        const QByteArray dump = gen.Input(options.seeds);
        const QByteArray templ = gen.Input(options.seeds);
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
            if (out.size() > before || (before - out.size()) % 2)
                fuzz::Fail("group removal", templ);
            const QByteArray bytes = FilledTemplateBytes(out);
            if (!out.isEmpty() && !bytes.endsWith("\r\n")) fuzz::Fail("write rule", templ);
            for (int a = 0x05F0; a < 0x0850; ++a)
                DumpValueForAddress(source, a);
        } catch (const std::exception& e) {
            fuzz::Fail(e.what(), dump + "\n----\n" + templ);
        }
        ++runs;
    } while (!deadline.Passed());
    std::printf("%ld inputs\n", runs);
    return 0;
}
