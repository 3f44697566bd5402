// Fuzz driver for the firmware file reader and the record transfer:
//   fuzz_firmware [options of FuzzSupport.h] [seed files...]
// Random and mutated .u19 files (seeded from the record-file cases) are split
// into lines, their header identification and record bytes are taken, and
// the whole transfer runs against a boot loader that answers each record
// with a random status (or none). Nothing may throw; the transfer must keep
// to the record protocol: nothing sent for a file it refuses, the header
// record first as type "0", every record at most three times, records in
// file order, and an outcome that matches the last status.
#include <cstdio>
#include <exception>

#include "FuzzSupport.h"
#include "tools/Firmware.core.h"

namespace {

const char* const kPieces[] = {"S0", "S1", "S9",  "\r\n", "\n",        "\r",
                               "0",  "F",  "FF",  "g",    "QV36BL100", "51563336424C313030",
                               " ",  "\0", "\xff"};

QByteArray FirmwareInput(fuzz::Generator& gen, const QByteArrayList& seeds) {
    if (gen.Chance(5)) return gen.RandomBytes(int(gen.Next(400)));
    QByteArray s = gen.Chance(10) ? QByteArray() : seeds[int(gen.Next(unsigned(seeds.size())))];
    if (gen.Chance(60)) s = gen.Mutate(s);
    const unsigned extra = gen.Next(6);
    const unsigned n = sizeof(kPieces) / sizeof(kPieces[0]);
    for (unsigned i = 0; i < extra; ++i) {
        const unsigned p = gen.Next(n);
        const QByteArray piece = p == 13 ? QByteArray(1, '\0') : QByteArray(kPieces[p]);
        s.insert(s.isEmpty() ? 0 : int(gen.Next(unsigned(s.size()) + 1)), piece);
    }
    if (gen.Chance(2)) s += QByteArray(int(4000 + gen.Next(4000)), 'A'); // a very long line
    return s;
}

void CheckLines(const QByteArray& text, const QList<QByteArray>& lines) {
    if (lines.isEmpty()) fuzz::Fail("no line", text);
    for (const QByteArray& l : lines)
        if (l.contains('\r') || l.contains('\n')) fuzz::Fail("a line holds its end", text);
}

void CheckRecord(const QByteArray& text, const QByteArray& line) {
    const QByteArray ident = Firmware::HeaderIdent(line);
    if (!ident.isNull() && ident.size() != Firmware::IdentLength)
        fuzz::Fail("identification of another length", text);
    for (char type : {'0', '1', '9'}) {
        const QByteArray bytes = Firmware::RecordBytes(line, type);
        if (bytes.isNull()) continue;
        if (line.size() < 2) fuzz::Fail("a record from a line too short", text);
        if (bytes.size() != 2 + (line.size() - 2) / 2 || bytes[0] != Firmware::RecordStart ||
            bytes[1] != type)
            fuzz::Fail("record bytes", text);
        if (QByteArray::fromHex(line.mid(2, 2 * (bytes.size() - 2))) != bytes.mid(2))
            fuzz::Fail("record bytes differ from the hex digits", text);
    }
}

// One transfer against a boot loader of random statuses.
void CheckTransfer(const QByteArray& text, const QList<QByteArray>& lines, fuzz::Generator& gen) {
    const QByteArray bootIdent =
        gen.Chance(70) ? QByteArray("QV36BL100") : gen.RandomBytes(Firmware::IdentLength);
    static const char statuses[] = {'0', '0', '0', '0', '1', '2', '3', '4', '5', '6', 'x', '\0'};
    QList<QByteArray> sent;
    QList<int> polls;
    QByteArray answers;
    char last = 0;
    int lastProgress = 0;
    const Firmware::Outcome out = Firmware::Transfer(
        lines, bootIdent,
        [&](const QByteArray& record, int p) {
            sent << record;
            polls << p;
            last = statuses[gen.Next(sizeof(statuses))];
            answers += last;
            return last;
        },
        [&](int n) {
            if (n < lastProgress || n > int(lines.size()) - 1) fuzz::Fail("progress", text);
            lastProgress = n;
        });

    if (out.Sent != !sent.isEmpty()) fuzz::Fail("Sent does not tell what was sent", text);
    if (sent.isEmpty()) {
        if (out.Success || out.Text != 303) fuzz::Fail("a refused file without text 303", text);
        return;
    }
    if (Firmware::HeaderIdent(lines[0]) != bootIdent)
        fuzz::Fail("a file for another loader sent", text);
    if (sent[0].size() < 2 || sent[0][1] != Firmware::HeaderType ||
        polls[0] != Firmware::HeaderPolls)
        fuzz::Fail("the header record", text);
    // Records in file order: the next line after an accepted record, the
    // same record again after a status that asks for it, three sends at most.
    int line = 0, sends = 0;
    for (int i = 0; i < sent.size(); ++i) {
        if (line >= lines.size()) fuzz::Fail("more records than lines", text);
        const char type = line == 0 ? Firmware::HeaderType : lines[line][1];
        if (sent[i] != Firmware::RecordBytes(lines[line], type))
            fuzz::Fail("records out of order", text);
        if (polls[i] != (line == 0 ? Firmware::HeaderPolls : Firmware::RecordPolls))
            fuzz::Fail("record polls", text);
        ++sends;
        if (i + 1 == sent.size()) break;
        if (answers[i] == Firmware::StatusAccepted) {
            ++line;
            sends = 0;
        } else if (line == 0 || !Firmware::SendAgain(answers[i]) || sends >= Firmware::MaxSends) {
            fuzz::Fail("a record sent after the transfer had ended", text);
        }
    }
    if (out.Success) {
        if (last != Firmware::StatusAccepted || line != int(lines.size()) - 1)
            fuzz::Fail("success without every record accepted", text);
    } else if (out.Text == 0) {
        fuzz::Fail("a failure without a text", text);
    } else if (!(line == 0 && last == Firmware::StatusTimeout && out.Text == 299) &&
               out.Text != Firmware::StatusText(last)) {
        fuzz::Fail("the text is not the last status's", text);
    }
}

void Check(const QByteArray& text, fuzz::Generator& gen) {
    fuzz::Current(text);
    try {
        const QList<QByteArray> lines = Firmware::SplitLines(text);
        CheckLines(text, lines);
        for (const QByteArray& l : lines)
            CheckRecord(text, l);
        CheckTransfer(text, lines, gen);
    } catch (const std::exception& e) {
        fuzz::Fail(e.what(), text);
    }
}

} // namespace

int main(int argc, char** argv) {
    const fuzz::Options options = fuzz::ParseArgs(argc, argv);
    const QByteArrayList seeds = fuzz::SeedsOf(options);
    fuzz::Generator fileGen(1);
    return fuzz::Run(
        options, [&](const QByteArray& file) { Check(file, fileGen); },
        [&](fuzz::Generator& gen) { Check(FirmwareInput(gen, seeds), gen); });
}
