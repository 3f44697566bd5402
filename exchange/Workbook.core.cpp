/*
 * Builds a worksheet in memory as a list of records and turns it into bytes. Reset starts every
 * sheet with BOF and DIMENSIONS. Cells added after that get 0-based positions and packed attribute
 * bytes. TDispatcher writes each record as id, length and body through TMyWriter, filling in the
 * length once the body is written. Bytes points the dispatcher at a local buffer for one Write and
 * detaches it afterwards, and any write or seek failure surfaces as EFileError.
 */
#include "exchange/Workbook.core.h"

#include <QBuffer>
#include <QtEndian>
#include <cstring>

#include "platform/Errors.core.h"
#include "platform/FileWriter.core.h"

// ---------------------------------------------------------------- writer

void TMyWriter::Put(const char* data, qint64 size) {
    // A short write counts as a failure just like a missing stream, so a save either writes every
    // byte or stops with EFileError.
    if (!FStream || FStream->write(data, size) != size)
        throw EFileError(QStringLiteral("Write error"));
}

void TMyWriter::WriteByte(quint8 b) {
    const char c = char(b);
    Put(&c, 1);
}

void TMyWriter::WriteWord(quint16 w) {
    // Low byte first whatever the host order: 0x0809 is written as 0x09 then 0x08.
    const char bytes[2] = {char(w & 0xFF), char(w >> 8)};
    Put(bytes, 2);
}

void TMyWriter::WriteString(const QByteArray& s) {
    Put(s.constData(), s.size());
}

void TMyWriter::WriteDouble(double d) {
    quint64 bits = 0;
    static_assert(sizeof bits == sizeof d);
    // Copies the bit pattern instead of converting the value; the static_assert guarantees the
    // eight bytes match the double.
    std::memcpy(&bits, &d, sizeof d);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    Put(bytes, 8);
}

// ---------------------------------------------------------------- records

void TBOF::Write(TMyWriter& writer) {
    writer.WriteWord(0x0000); // version
    writer.WriteWord(0x0010); // worksheet
    writer.WriteWord(0x0000); // build
}

void TDimension::Write(TMyWriter& writer) {
    writer.WriteWord(FirstRow);
    writer.WriteWord(RowLimit);
    writer.WriteWord(FirstCol);
    writer.WriteWord(ColLimit);
}

// Bits 0 and 1 go to the first byte, bits 2 to 10 to the third, and the second byte stays zero;
// for example 0x0083 gives {0xC0, 0, 0x01}.
std::array<quint8, 3> CellAttributes(quint16 word) {
    std::array<quint8, 3> a{0, 0, 0};
    if (word & 0x0001) a[0] += 0x80; // hidden
    if (word & 0x0002) a[0] += 0x40; // locked
    if (word & 0x0004) a[2] += 0x80; // shaded
    if (word & 0x0008) a[2] += 0x40; // bottom border
    if (word & 0x0010) a[2] += 0x20; // top border
    if (word & 0x0020) a[2] += 0x10; // right border
    if (word & 0x0040) a[2] += 0x08; // left border
    // Only one alignment is kept, the first set bit among 0x0080, 0x0100 and 0x0200 in that order:
    // 0x0180 gives left (1), not centred.
    if (word & 0x0080)
        a[2] += 1; // left aligned
    else if (word & 0x0100)
        a[2] += 2; // centred
    else if (word & 0x0200)
        a[2] += 3;                // right aligned
    // Fill adds 4 on top of the alignment, so 0x0600 gives 3 + 4 = 7 in the low bits of the third
    // byte.
    if (word & 0x0400) a[2] += 4; // fill
    return a;
}

void TCell::Write(TMyWriter& writer) {
    // Row comes before column here, although the Add methods take the column first.
    writer.WriteWord(Row);
    writer.WriteWord(Col);
    for (quint8 b : Attributes)
        writer.WriteByte(b);
}

void TWordCell::Write(TMyWriter& writer) {
    TCell::Write(writer);
    writer.WriteWord(Value);
}

void TNumberCell::Write(TMyWriter& writer) {
    TCell::Write(writer);
    writer.WriteDouble(Value);
}

void TStrCell::Write(TMyWriter& writer) {
    TCell::Write(writer);
    // The length byte says how many characters follow, so a longer text is
    // cut rather than leaving characters a reader would take for a record.
    const QByteArray text = Text.left(MaxTextLength);
    writer.WriteByte(quint8(text.size()));
    writer.WriteString(text);
}

// ---------------------------------------------------------------- dispatcher

TDispatcher::TDispatcher() = default;

TDispatcher::~TDispatcher() {
    Clear();
}

void TDispatcher::Clear() {
    // Destroying the unique_ptrs frees every record, so pointers handed out by earlier AddRecord
    // calls no longer point to live records.
    FRecords.clear();
}

void TDispatcher::SetStream(QIODevice* stream) {
    FStream = stream;
    // The reader and writer each keep their own pointer, so all three are set together.
    FReader.SetStream(stream);
    FWriter.SetStream(stream);
}

TData* TDispatcher::AddRecord(std::unique_ptr<TData> record) {
    TData* r = record.get();
    // The name is the id in decimal, for example "3" for a number cell.
    FRecords.push_back({QString::number(r->RecordId()), std::move(record)});
    return r;
}

void TDispatcher::Write() {
    if (!FStream) throw EFileError(QStringLiteral("Write error"));
    auto seek = [this](qint64 pos) {
        if (!FStream->seek(pos)) throw EFileError(QStringLiteral("Write error"));
    };
    for (const Entry& e : FRecords) {
        FWriter.WriteWord(e.Record->RecordId());
        FWriter.WriteWord(0); // the length, patched below
        // The first body byte comes after the 2-byte id and the 2-byte length placeholder.
        const qint64 start = FStream->pos();
        e.Record->Write(FWriter);
        const qint64 length = FStream->pos() - start;
        // Example: a record at offset 0 has its length word at 2 and start 4; a 6-byte body leaves
        // pos 10, so the seek goes to 10 - 6 - 2 = 2, the word is written (pos 4), and the next
        // seek goes to 4 + 6 = 10.
        seek(FStream->pos() - length - 2);
        FWriter.WriteWord(quint16(length));
        seek(FStream->pos() + length);
    }
    // The end record has an empty body, so its length is written directly; TXLSfile sets EofId,
    // otherwise the default 999 would be written.
    FWriter.WriteWord(EofId);
    FWriter.WriteWord(0);
}

// ---------------------------------------------------------------- component

TXLSfile::TXLSfile(QObject* owner) : QObject(owner) {
    FDispatcher.EofId = 0x000A;
    Reset();
}

TXLSfile::~TXLSfile() = default;

void TXLSfile::Reset() {
    FDispatcher.Clear();
    // Reset clears first, so BOF and DIMENSIONS always lead and cells follow in the order they
    // were added.
    FBOF = static_cast<TBOF*>(FDispatcher.AddRecord(std::make_unique<TBOF>()));
    FDimension = static_cast<TDimension*>(FDispatcher.AddRecord(std::make_unique<TDimension>()));
}

TWordCell* TXLSfile::AddWordCell(int Column, int Row, quint16 Attribute, quint16 Value) {
    TWordCell* c = AddCell<TWordCell>(Column, Row, Attribute);
    c->Value = Value;
    return c;
}

TNumberCell* TXLSfile::AddNumberCell(int Column, int Row, quint16 Attribute, double Value) {
    TNumberCell* c = AddCell<TNumberCell>(Column, Row, Attribute);
    c->Value = Value;
    return c;
}

TStrCell* TXLSfile::AddStrCell(int Column, int Row, quint16 Attribute, const QByteArray& Text) {
    TStrCell* c = AddCell<TStrCell>(Column, Row, Attribute);
    c->Text = Text;
    return c;
}

void TXLSfile::AddRecord(std::unique_ptr<TData> record) {
    FDispatcher.AddRecord(std::move(record));
}

QByteArray TXLSfile::Bytes() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FDispatcher.SetStream(&buffer);
    try {
        FDispatcher.Write();
    } catch (...) {
        // The stream is detached on failure as well, so the dispatcher never keeps a pointer to
        // the local buffer after this method returns.
        FDispatcher.SetStream(nullptr);
        throw;
    }
    FDispatcher.SetStream(nullptr);
    buffer.close();
    return bytes;
}

void TXLSfile::SaveToFile() {
    WriteWholeFile(FileName, Bytes());
}
