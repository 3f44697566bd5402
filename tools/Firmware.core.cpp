/*
 * Turns the text of a firmware file into lines and sendable records, and drives the upload through
 * an exchange function that the caller passes in. Transfer first checks that the header names the
 * same boot loader that identified itself. It then builds every record through LineRecord and
 * RecordBytes before anything goes out. The header is sent with a long wait and the other records
 * with retries decided by SendAgain. The last status becomes a text number through StatusText. The
 * code keeps no state between calls and reaches the port only through the RecordExchange callback.
 */
#include "tools/Firmware.core.h"

#include "platform/Hex.core.h"

namespace Firmware {

namespace {

// The bytes of a text of hex digits (an odd last digit ignored); null when a
// character is not a hex digit.
QByteArray HexBytes(const QByteArray& hex) {
    QByteArray out;
    // A result of 0 or more from HexPairsToBytes counts as a failed conversion; only a negative
    // result lets the bytes through.
    if (!IsHexText(hex) || HexPairsToBytes(hex, out) >= 0) return QByteArray();
    // Callers use isNull to tell failure from success. A two-character line has an empty hex body,
    // and without this step it would be reported as unsendable.
    if (out.isNull()) out = QByteArray(""); // empty but not null
    return out;
}

constexpr int TypeErrorText = 303;
constexpr int TimeOutText = 299;

} // namespace

// Example: "A\r\nB\n\n" gives "A", then "B", then an empty line; the trailing empty line is
// removed, so the result is the two lines "A" and "B".
QList<QByteArray> SplitLines(const QByteArray& text) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines << text.mid(start, i - start);
        // CR LF is one line end; without the skip, its LF would end an extra empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines << text.mid(start);
    // Only trailing empty lines go; an empty line between records stays and later fails as
    // unsendable.
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    // An empty or blank-only file still gives one line, so lines[0] and the header check always
    // have something to work on.
    if (lines.isEmpty()) lines << QByteArray();
    return lines;
}

QByteArray HeaderIdent(const QByteArray& line1) {
    // 26 characters are the 8 that are skipped plus 18 hex digits, which make the 9 identification
    // bytes.
    if (line1.size() < 26) return QByteArray();
    return HexBytes(line1.mid(8, 18));
}

QByteArray RecordBytes(const QByteArray& line, char type) {
    // The body holds (size - 2) / 2 bytes. A 514-character line gives 256 bytes and passes; a
    // 516-character line gives 257 and is rejected.
    if (line.size() < 2 || (line.size() - 2) / 2 > MaxRecordBytes) return QByteArray();
    const QByteArray body = HexBytes(line.mid(2));
    if (body.isNull()) return QByteArray();
    QByteArray record;
    record.reserve(2 + body.size());
    record.append(RecordStart);
    record.append(type);
    record.append(body);
    return record;
}

namespace {

// The bytes sent for line i of the file: line 1 as the header record.
QByteArray LineRecord(const QList<QByteArray>& lines, qsizetype i) {
    const QByteArray& line = lines[i];
    const char type = i == 0 ? HeaderType : line.size() >= 2 ? line[1] : char(0);
    return RecordBytes(line, type);
}

} // namespace

int FirstUnsendableLine(const QList<QByteArray>& lines) {
    // A file with only the single empty line is not reported here; Transfer rejects it because its
    // header is shorter than 26 characters.
    if (lines.size() == 1 && lines[0].isEmpty()) return 0;
    // The number returned is 1-based, so a bad third line gives 3.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (LineRecord(lines, i).isNull()) return int(i + 1);
    return 0;
}

bool SendAgain(char status) {
    // Statuses "0", "1" and "2" settle a record; every other byte, the timeout '6' included, asks
    // for another send.
    return status != '0' && status != '1' && status != '2';
}

// The numbers returned are text numbers for LoadText; 0 means there is no message.
int StatusText(char status) {
    switch (status) {
    case '0':
        return 0;
    case '1':
        return 303;
    case '2':
        return 148;
    case '3':
        return 64;
    case '4':
        return 149;
    case '5':
        return 306;
    case '6':
        return 77;
    default:
        return 308;
    }
}

Outcome Transfer(const QList<QByteArray>& lines, const QByteArray& bootIdent,
                 const RecordExchange& exchange, const Progress& progress) {
    Outcome out;
    // value(0) gives an empty array for an empty list, so HeaderIdent returns null and the text is
    // 303.
    const QByteArray first = lines.value(0);
    const QByteArray ident = HeaderIdent(first);
    // A null identification is checked separately because two null or empty arrays could compare
    // equal.
    if (ident.isNull() || ident != bootIdent) {
        out.Text = TypeErrorText;
        return out;
    }
    // Every record is built before the first is sent: a broken line anywhere
    // must not leave the selector with half a firmware.
    QList<QByteArray> records;
    records.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        records << LineRecord(lines, i);
    for (const QByteArray& r : records) {
        if (r.isNull()) {
            out.Text = TypeErrorText;
            return out;
        }
    }

    // Sent is set before the first exchange, so a caller knows the boot loader may already hold
    // part of the data.
    out.Sent = true;
    out.Status = exchange(records[0], HeaderPolls);
    // Only a header timeout has its own text. Any other header status skips the loop below and
    // gets its text from StatusText.
    if (out.Status == StatusTimeout) {
        out.Text = TimeOutText;
        return out;
    }
    // The loop stops at the first record that is not accepted, so the later records are never
    // sent.
    for (qsizetype i = 1; i < records.size() && out.Status == StatusAccepted; ++i) {
        if (progress) progress(int(i));
        int sends = 0;
        // Example: status '3' three times in a row gives three sends, then the loop ends with '3'
        // and text 64. Status '1' stops at once without a resend.
        do {
            out.Status = exchange(records[i], RecordPolls);
            ++sends;
        } while (SendAgain(out.Status) && sends < MaxSends);
    }
    // The status here is the last one received. After a full run of accepted records it is '0',
    // giving text 0 and Success.
    out.Text = StatusText(out.Status);
    out.Success = out.Status == StatusAccepted;
    return out;
}

} // namespace Firmware
