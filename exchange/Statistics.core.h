#pragma once
// The statistics slots: their place in selector memory, the two hex texts
// that hold them (StatisticOptions, StatisticCounters), the changed-slot mask
// and the statistics workbook's cells.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

class TXLSfile;

namespace Stat {
constexpr int Slots = 20;
constexpr quint16 OptionsAddress = 0x07EA;  // one option byte per slot
constexpr quint16 CountersAddress = 0x0800; // three bytes per slot, most significant first
constexpr int CounterBytes = 3;
constexpr quint32 NotProgrammedSerial = 0xFFFFFF;

// Address of the counter of slot i (1..20).
constexpr quint16 CounterAddress(int slot) {
    return quint16(CountersAddress + CounterBytes * (slot - 1));
}
} // namespace Stat

// The two characters of slot i (1..20) in StatisticOptions (fewer when the
// text is shorter).
QString StatOptionOf(const QString& options, int slot);

// Index of the first item whose value equals the slot's two characters
// exactly (letter case counts); 0 when none does, -1 for an empty list.
int StatOptionIndex(const QStringList& itemValues, const QString& option);

// The counter of slot i: its six hex digits in StatisticCounters read as one
// number; a text that ends inside the slot gives the digits it has there.
// Throws EConvertError (quoting the digits with "$") when the slot has no
// digits or they are not hex digits.
quint32 StatCounterOf(const QString& counters, int slot);
// The counters of all twenty slots; the first slot that cannot be read
// throws as StatCounterOf does.
std::array<quint32, Stat::Slots> StatCountersOf(const QString& counters);

// Bit i - 1 set for each slot i whose two characters differ between the old
// and the new StatisticOptions; 0 unless the old text holds exactly 40
// characters (before the first read nothing counts as changed).
quint32 StatChangedMaskOf(const QString& oldOptions, const QString& newOptions);

// The 20 option bytes of StatisticOptions. Throws EConvertError when the
// text is not 20 pairs of hex digits (a settings value that is not exactly
// two hex digits), so that nothing shifted is ever written.
QByteArray StatOptionBytes(const QString& options);

// The export's file name: the chosen name when its last four characters are
// ".XLS" in any case, else the name with ".xls" appended.
QString StatExportFileName(const QString& chosen);

// The text of a product-code reply (the reply's data bytes as characters);
// empty when the request got no good reply (Result other than 0, or no
// acknowledgement).
QByteArray StatProductCodeText(quint8 Result, const QByteArray& Reply);

// The serial text of a serial-number reply: NotProgrammed for 0xFFFFFF, else
// data byte 1 + 256 x byte 2 + 65536 x byte 3 in decimal; empty when the
// request got no good reply or the reply carries fewer than three data bytes.
QByteArray StatSerialText(quint8 Result, const QByteArray& Reply, const QByteArray& NotProgrammed);

// What one export puts into the workbook.
struct TStatExport {
    QByteArray ProductCode;
    QByteArray Serial;
    QByteArray Date;
    // Texts 272 "Statistic data for:", 242 "Serial number:", 94 "Date",
    // 271 "Stat. type", 313 "Value".
    QByteArray StatisticDataFor, SerialNumber, DateCaption, StatType, Value;
    std::array<QByteArray, Stat::Slots> TypeNames; // the option names shown
    std::array<qint64, Stat::Slots> Counters{};    // the counter entries' values
};

// Starts a new workbook and adds the export's cells in their order. A
// counter from 0 to 65535 is an INTEGER cell; any other value is a NUMBER
// cell holding the full value, so no count is cut to 16 bits.
void FillStatisticsWorkbook(TXLSfile& xls, const TStatExport& e);

// Window text as workbook characters (one byte each; characters outside
// Latin-1 become "?").
QByteArray WorkbookText(const QString& text);
