#pragma once
// The statistics workbook writer: cell records collected in memory and
// written as one stream of binary worksheet records (BOF, DIMENSIONS, the
// cells in the order they were added, EOF), all words little-endian.
//
//   record  = id (2 bytes), body length (2 bytes), body
//   BOF        0x0809, 6 bytes: version 0, document type 0x0010, build 0
//   DIMENSIONS 0x0000, 8 bytes: first row 0, row limit 1000, first column 0,
//              column limit 100 (the same whatever the sheet holds)
//   INTEGER    0x0002, 9 bytes: row, column (0-based), 3 attribute bytes,
//              unsigned 16-bit value
//   NUMBER     0x0003, 15 bytes: row, column, 3 attribute bytes, 8-byte
//              IEEE floating-point value (for values a word cannot hold)
//   LABEL      0x0004, 8 + n bytes: row, column, 3 attribute bytes, n (one
//              byte), n characters; a longer text is cut to 255 characters
//   EOF        0x000A, no body
//
// The reading side of the record classes is empty: the component only writes.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class QIODevice;

class TMyFiler {
public:
    virtual ~TMyFiler() = default;
    QIODevice* Stream() const { return FStream; }
    void SetStream(QIODevice* stream) { FStream = stream; }

protected:
    QIODevice* FStream = nullptr; // not owned
};

class TMyReader : public TMyFiler {};

class TMyWriter : public TMyFiler {
public:
    // Each throws EFileError ("Write error") when the stream refuses a byte.
    void WriteByte(quint8 b);
    void WriteWord(quint16 w);             // low byte first
    void WriteString(const QByteArray& s); // the characters, no length, no terminator
    void WriteDouble(double d);            // 8 bytes, IEEE 754, least significant byte first

private:
    void Put(const char* data, qint64 size);
};

class TMyPersistent {
public:
    virtual ~TMyPersistent() = default;
    virtual void Write(TMyWriter& writer) = 0;
    virtual void Read(TMyReader& reader) = 0;
};

class TData : public TMyPersistent {
public:
    quint16 RecordId() const { return FId; }

protected:
    quint16 FId = 0;
};

class TBOF : public TData {
public:
    TBOF() { FId = 0x0809; }
    void Write(TMyWriter& writer) override;
    void Read(TMyReader&) override {}
};

class TDimension : public TData {
public:
    TDimension() { FId = 0x0000; }
    quint16 FirstRow = 0;
    quint16 RowLimit = 1000;
    quint16 FirstCol = 0;
    quint16 ColLimit = 100;
    void Write(TMyWriter& writer) override;
    void Read(TMyReader&) override {}
};

// The attribute word of a cell (bits 0 to 10) as the three attribute bytes.
std::array<quint8, 3> CellAttributes(quint16 word);

class TCell : public TData {
public:
    std::array<quint8, 3> Attributes{0, 0, 0};
    quint16 Col = 0; // 0-based
    quint16 Row = 0; // 0-based
    void SetAttributes(quint16 word) { Attributes = CellAttributes(word); }
    // Row word, column word, the three attribute bytes.
    void Write(TMyWriter& writer) override;
    void Read(TMyReader&) override {}
};

class TWordCell : public TCell {
public:
    TWordCell() { FId = 0x0002; }
    quint16 Value = 0;
    void Write(TMyWriter& writer) override;
};

class TNumberCell : public TCell {
public:
    TNumberCell() { FId = 0x0003; }
    double Value = 0;
    void Write(TMyWriter& writer) override;
};

class TStrCell : public TCell {
public:
    static constexpr int MaxTextLength = 255; // what the length byte can say
    TStrCell() { FId = 0x0004; }
    QByteArray Text; // one byte per character
    // The cell part, the length byte, then at most MaxTextLength characters.
    void Write(TMyWriter& writer) override;
};

class TDispatcher {
public:
    TDispatcher();
    ~TDispatcher();
    TDispatcher(const TDispatcher&) = delete;
    TDispatcher& operator=(const TDispatcher&) = delete;

    quint16 EofId = 999;

    // Frees every record and empties the list.
    void Clear();
    // Sets the stream of the dispatcher, its reader and its writer.
    void SetStream(QIODevice* stream);
    // Appends the record (the list owns it from now on) and returns it.
    TData* AddRecord(std::unique_ptr<TData> record);
    // Writes every record in list order, each length patched in after its
    // body, then the end-of-file record.
    void Write();

    int Count() const { return int(FRecords.size()); }
    TData* Record(int i) const { return FRecords[size_t(i)].Record.get(); }
    QString Name(int i) const { return FRecords[size_t(i)].Name; }

private:
    struct Entry {
        QString Name; // the decimal text of the record id
        std::unique_ptr<TData> Record;
    };
    std::vector<Entry> FRecords; // insertion order, never sorted
    TMyReader FReader;
    TMyWriter FWriter;
    QIODevice* FStream = nullptr; // not owned
};

class TXLSfile : public QObject {
public:
    explicit TXLSfile(QObject* owner = nullptr);
    ~TXLSfile() override;

    QString FileName;

    // Frees every record, then starts the sheet anew with BOF and DIMENSIONS.
    void Reset();
    // A cell of class C at the 1-based column and row (0 is no valid
    // argument) with the attribute word; the dispatcher owns it.
    template <class C> C* AddCell(int Column, int Row, quint16 Attribute) {
        auto cell = std::make_unique<C>();
        C* c = cell.get();
        c->Col = quint16(Column - 1);
        c->Row = quint16(Row - 1);
        c->SetAttributes(Attribute);
        FDispatcher.AddRecord(std::move(cell));
        return c;
    }
    TWordCell* AddWordCell(int Column, int Row, quint16 Attribute, quint16 Value);
    TNumberCell* AddNumberCell(int Column, int Row, quint16 Attribute, double Value);
    TStrCell* AddStrCell(int Column, int Row, quint16 Attribute, const QByteArray& Text);
    void AddRecord(std::unique_ptr<TData> record);

    // The whole workbook as it would be saved now.
    QByteArray Bytes();
    // Writes the workbook as the whole new content of FileName: the file is
    // replaced only once all of it is written; on failure EFileError is
    // raised and the old file stays. The records stay in memory.
    void SaveToFile();

    const TDispatcher& Dispatcher() const { return FDispatcher; }

private:
    TDispatcher FDispatcher;
    TBOF* FBOF = nullptr;
    TDimension* FDimension = nullptr;
};
