/*
 * Converts between the 16-byte channel record and ChannelRowState. Bytes 0 to 11 and 15 become
 * decimal texts, byte 12 splits into four flag booleans plus an upper nibble kept apart, byte 13
 * is the sorter index and byte 14 packs three list indexes. EncodeChannelRecord rebuilds the
 * record from the same fields, and passing back the flagsHigh that decoding gave keeps bits 4 to 7
 * of the flag byte as they were.
 */
#include "editor/ChannelRecord.core.h"

#include "platform/Errors.core.h"

namespace {

QString DecimalText(char b) {
    return QString::number(quint8(b));
}

quint8 LowByteOf(const QString& text) {
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok) throw EConvertError(text);
    // Only the low byte is kept: "300" gives 44 and "-1" gives 255, while an empty or non-numeric
    // text throws.
    return quint8(v & 0xFF);
}

} // namespace

bool DecodeChannelRecord(const QByteArray& record, ChannelRowState& row, quint8& flagsHigh) {
    if (record.size() < ChannelRecordSize) return false;
    for (int k = 0; k < 12; ++k)
        row.Params[k] = DecimalText(record[k]);

    const quint8 flags = quint8(record[12]);
    flagsHigh = flags & ChannelFlagsHighMask;
    row.CcTalk = !(flags & ChannelNotReported);
    row.Sel = (flags & ChannelSelective) != 0;
    row.En = !(flags & ChannelDisabled);
    row.Fake = (flags & ChannelFake) != 0;

    const quint8 sorter = quint8(record[13]);
    // A sorter byte of 9 or more, SorterNone included, decodes as no selection.
    row.Dir = sorter < SorterItems ? sorter : -1;

    const quint8 coin = quint8(record[14]);
    row.Cvf = coin & 0x0F;
    // Example: coin byte 0x9A gives CVF 0x0A = 10, Mint (0x10 >> 4) = 1 and CC 0x9A >> 6 = 2.
    row.Mint = (coin & 0x30) >> 4;
    row.Cc = coin >> 6;

    row.Value = DecimalText(record[15]);
    return true;
}

QByteArray EncodeChannelRecord(const ChannelRowState& row, quint8 flagsHigh) {
    QByteArray record(ChannelRecordSize, '\0');
    for (int k = 0; k < 12; ++k)
        record[k] = char(LowByteOf(row.Params[k]));

    quint8 flags = flagsHigh;
    if (!row.CcTalk) flags |= ChannelNotReported;
    if (row.Sel) flags |= ChannelSelective;
    if (!row.En) flags |= ChannelDisabled;
    if (row.Fake) flags |= ChannelFake;
    record[12] = char(flags);

    record[13] = row.Dir < 0 ? char(SorterNone) : char(quint8(row.Dir & 0xFF));
    record[14] = char(quint8((row.Cvf & 0x0F) | ((row.Mint << 4) & 0x30) | ((row.Cc << 6) & 0xC0)));
    record[15] = char(LowByteOf(row.Value));
    return record;
}
