#pragma once
// Reads a saved workbook back, record by record, for the tests: the cells as
// (row, column) from 1 with their kind and content, in file order.
#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <cstring>

struct TReadCell {
    int Row = 0, Col = 0; // from 1
    quint16 Id = 0;       // 0x0002 INTEGER, 0x0003 NUMBER, 0x0004 LABEL
    QByteArray Text;      // LABEL
    double Value = 0;     // INTEGER, NUMBER
    QByteArray Attributes;
};

struct TReadBook {
    bool Ok = false; // BOF first, EOF last, every length right
    QList<quint16> Ids;
    QList<TReadCell> Cells;

    const TReadCell* At(int row, int col) const {
        for (const TReadCell& c : Cells)
            if (c.Row == row && c.Col == col) return &c;
        return nullptr;
    }
};

inline TReadBook ReadWorkbook(const QByteArray& b) {
    TReadBook book;
    auto word = [&b](qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    qsizetype at = 0;
    while (at + 4 <= b.size()) {
        const quint16 id = word(at), len = word(at + 2);
        if (at + 4 + len > b.size()) return book;
        const qsizetype body = at + 4;
        book.Ids << id;
        if (id == 0x0002 || id == 0x0003 || id == 0x0004) {
            if (len < 8) return book;
            TReadCell c;
            c.Id = id;
            c.Row = word(body) + 1;
            c.Col = word(body + 2) + 1;
            c.Attributes = b.mid(body + 4, 3);
            if (id == 0x0002) {
                if (len != 9) return book;
                c.Value = word(body + 7);
            } else if (id == 0x0003) {
                if (len != 15) return book;
                quint64 bits = qFromLittleEndian<quint64>(b.constData() + body + 7);
                std::memcpy(&c.Value, &bits, 8);
            } else {
                const int n = quint8(b[body + 7]);
                if (len != 8 + n) return book;
                c.Text = b.mid(body + 8, n);
            }
            book.Cells << c;
        }
        at = body + len;
    }
    book.Ok = at == b.size() && !book.Ids.isEmpty() && book.Ids.first() == 0x0809 &&
              book.Ids.size() >= 3 && book.Ids[1] == 0x0000 && book.Ids.last() == 0x000A;
    return book;
}
