/*
 * Turns the selector's statistics memory into the page's hex texts and back, and fills the export
 * workbook. Options take two hex characters per slot and counters six, both cut out by slot
 * number. StatOptionBytes turns the 40-character option text into the 20 bytes that are written,
 * and StatChangedMaskOf marks the slots whose option changed. The reply helpers take the data
 * bytes out of an acknowledged reply to build the product code and serial texts.
 */
#include "exchange/Statistics.core.h"

#include "editor/Settings.core.h"
#include "exchange/Workbook.core.h"
#include "platform/Errors.core.h"

namespace {

// The data bytes of an acknowledged reply (dest, count, source, header 0,
// data, checksum); a null array when the reply is no good one.
QByteArray ReplyData(quint8 Result, const QByteArray& Reply) {
    // Five bytes is the frame with no data, and byte 3 must be 0. A 7-byte reply gives bytes 4 and
    // 5, because the last byte is the checksum.
    if (Result != 0 || Reply.size() < 5 || Reply[3] != 0) return QByteArray();
    return Reply.mid(4, Reply.size() - 5);
}

} // namespace

QString StatOptionOf(const QString& options, int slot) {
    // Slot 3 gives characters 4 and 5. A slot past the end of the text gives an empty text.
    return options.mid(2 * (slot - 1), 2);
}

int StatOptionIndex(const QStringList& itemValues, const QString& option) {
    if (itemValues.isEmpty()) return -1;
    const qsizetype i = itemValues.indexOf(option);
    // An option that matches no item selects the first item.
    return i < 0 ? 0 : int(i);
}

// Slot 2 reads characters 6 to 11, so "00012C" there gives 300.
quint32 StatCounterOf(const QString& counters, int slot) {
    // A slot that the end of a shorter text cuts is read with the digits it
    // has; SettingsHex refuses a slot with none.
    return quint32(SettingsHex(counters.mid(6 * (slot - 1), 6)));
}

std::array<quint32, Stat::Slots> StatCountersOf(const QString& counters) {
    std::array<quint32, Stat::Slots> values{};
    for (int i = 1; i <= Stat::Slots; ++i)
        values[size_t(i - 1)] = StatCounterOf(counters, i);
    return values;
}

quint32 StatChangedMaskOf(const QString& oldOptions, const QString& newOptions) {
    if (oldOptions.size() != 2 * Stat::Slots) return 0;
    quint32 mask = 0;
    for (int i = 1; i <= Stat::Slots; ++i)
        if (StatOptionOf(oldOptions, i) != StatOptionOf(newOptions, i)) mask |= 1u << (i - 1);
    return mask;
}

QByteArray StatOptionBytes(const QString& options) {
    QByteArray bytes;
    for (int i = 1; i <= Stat::Slots; ++i) {
        const QString pair = StatOptionOf(options, i);
        if (pair.size() != 2) throw EConvertError(QStringLiteral("$") + pair);
        bytes.append(char(SettingsHex(pair)));
    }
    // A shorter text has already thrown at its first short pair, so this check catches a longer
    // one.
    if (options.size() != 2 * Stat::Slots) throw EConvertError(QStringLiteral("$") + options);
    return bytes;
}

QString StatExportFileName(const QString& chosen) {
    // right(4) of a name under four characters is the whole name. "report" becomes "report.xls"
    // and "a.Xls" stays as it is.
    if (chosen.right(4).toUpper() == QStringLiteral(".XLS")) return chosen;
    return chosen + QStringLiteral(".xls");
}

QByteArray StatProductCodeText(quint8 Result, const QByteArray& Reply) {
    const QByteArray data = ReplyData(Result, Reply);
    return data.isNull() ? QByteArray("") : data;
}

QByteArray StatSerialText(quint8 Result, const QByteArray& Reply, const QByteArray& NotProgrammed) {
    const QByteArray data = ReplyData(Result, Reply);
    if (data.size() < 3) return QByteArray("");
    // Data bytes 01 02 00 give 1 + 512 = 513.
    const quint32 serial =
        quint32(quint8(data[0])) + 256u * quint8(data[1]) + 65536u * quint8(data[2]);
    if (serial == Stat::NotProgrammedSerial) return NotProgrammed;
    return QByteArray::number(serial);
}

void FillStatisticsWorkbook(TXLSfile& xls, const TStatExport& e) {
    xls.Reset();
    xls.AddStrCell(1, 1, 0, e.StatisticDataFor);
    xls.AddStrCell(1, 2, 0, e.SerialNumber);
    xls.AddStrCell(2, 1, 0, e.ProductCode);
    xls.AddStrCell(2, 2, 0, e.Serial);
    xls.AddStrCell(2, 4, 0, e.Date);
    xls.AddStrCell(1, 4, 0, e.DateCaption);
    xls.AddStrCell(1, 6, 0, "Stat. No");
    for (int i = 1; i <= Stat::Slots; ++i)
        xls.AddStrCell(1, 7 + i, 0, "Stat. " + QByteArray::number(i));
    xls.AddStrCell(2, 6, 0, e.StatType);
    for (int i = 1; i <= Stat::Slots; ++i)
        xls.AddStrCell(2, 7 + i, 0, e.TypeNames[size_t(i - 1)]);
    xls.AddStrCell(3, 6, 0, e.Value);
    for (int i = 1; i <= Stat::Slots; ++i) {
        const qint64 v = e.Counters[size_t(i - 1)];
        // A count of 70000, or a negative one, goes in as a NUMBER cell.
        if (v >= 0 && v <= 0xFFFF)
            xls.AddWordCell(3, 7 + i, 0, quint16(v));
        else
            xls.AddNumberCell(3, 7 + i, 0, double(v));
    }
}

QByteArray WorkbookText(const QString& text) {
    return text.toLatin1();
}
