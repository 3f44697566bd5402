// Export to XLS against the in-process simulated selector: the workbook's
// cells, the serial and product code cells, the file name rules.
#include <QDir>
#include <QFile>
#include <QPushButton>

#include "StatsFixture.h"
#include "WorkbookReader.h"
#include "exchange/Workbook.core.h"
#include "tests/support/BusyIndication.h"

using namespace stats;

namespace {

const QByteArray Options = Hex("01020320FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF21");
// Slot 1 00 01 00 = 256, slot 2 FF FF FF, slot 3 70000, slot 4 5, slot 20 65535.
const QByteArray CountersBytes =
    Hex("000100FFFFFF011170000005") + QByteArray(45, char(0)) + Hex("00FFFF");

class StatisticsExport : public StatsTest {
protected:
    // Reads the slots from the selector, then exports to the chosen name.
    TReadBook Export(const QString& chosen, const QString& written) {
        LetBusyIndicationEnd();
        AnswerSaveDialog(chosen);
        m->Button4->click();
        if (!QFile::exists(written))
            ADD_FAILURE() << "written: " << m->XLSfile1->FileName.toStdString() << " shown: "
                          << MessageScript::Shown().join(QLatin1Char('|')).toStdString();
        return ReadWorkbook(ReadAll(written));
    }

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    static QByteArray Label(const TReadBook& b, int row, int col) {
        const TReadCell* c = b.At(row, col);
        return c && c->Id == 0x0004 ? c->Text : QByteArray("<not a label>");
    }
};

TEST_F(StatisticsExport, CellsInTheirOrderAndPlaces) {
    SetSelectorSlots(Options, CountersBytes);
    sim.SetSerialBytes(Hex("010203"));
    m->ReadStatistics();
    ClearRecords();
    const TReadBook b = Export(Path("stats.Xls"), Path("stats.Xls"));
    ASSERT_TRUE(b.Ok);
    EXPECT_FALSE(QFile::exists(Path("stats.Xls.xls")));
    ASSERT_EQ(b.Cells.size(), 69);

    // The order of the cells as they were added.
    const QList<QPair<int, int>> head = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {4, 2}, {4, 1}, {6, 1}};
    for (int k = 0; k < head.size(); ++k) {
        EXPECT_EQ(b.Cells[k].Row, head[k].first) << k;
        EXPECT_EQ(b.Cells[k].Col, head[k].second) << k;
    }
    EXPECT_EQ(b.Cells[27].Row, 6);
    EXPECT_EQ(b.Cells[27].Col, 2);
    EXPECT_EQ(b.Cells[48].Row, 6);
    EXPECT_EQ(b.Cells[48].Col, 3);

    EXPECT_EQ(Label(b, 1, 1), LoadText(272).toLatin1());
    EXPECT_EQ(Label(b, 2, 1), LoadText(242).toLatin1());
    EXPECT_EQ(Label(b, 1, 2), QByteArray("QV36-STD"));
    EXPECT_EQ(Label(b, 2, 2), QByteArray("197121"));
    EXPECT_FALSE(Label(b, 4, 2).isEmpty());
    EXPECT_EQ(Label(b, 4, 1), LoadText(94).toLatin1());
    EXPECT_EQ(Label(b, 6, 1), QByteArray("Stat. No"));
    EXPECT_EQ(Label(b, 6, 2), LoadText(271).toLatin1());
    EXPECT_EQ(Label(b, 6, 3), LoadText(313).toLatin1());
    for (int i = 1; i <= 20; ++i) {
        EXPECT_EQ(Label(b, 7 + i, 1), "Stat. " + QByteArray::number(i));
        EXPECT_EQ(Label(b, 7 + i, 2), List(i)->currentText().toLatin1());
    }
    EXPECT_EQ(Label(b, 10, 2), QByteArray("Coins channel 3"));
    EXPECT_EQ(Label(b, 27, 2), QByteArray("Total value"));

    // Counters: a word as an INTEGER cell, anything larger as a NUMBER cell
    // with the full value.
    const struct {
        int slot;
        quint16 id;
        double value;
    } counters[] = {{1, 0x0002, 256}, {2, 0x0003, 16777215}, {3, 0x0003, 70000},
                    {4, 0x0002, 5},   {5, 0x0002, 0},        {20, 0x0002, 65535}};
    for (const auto& c : counters) {
        const TReadCell* cell = b.At(7 + c.slot, 3);
        ASSERT_NE(cell, nullptr) << c.slot;
        EXPECT_EQ(cell->Id, c.id) << c.slot;
        EXPECT_EQ(cell->Value, c.value) << c.slot;
    }
    for (const TReadCell& c : b.Cells)
        EXPECT_EQ(c.Attributes, QByteArray(3, char(0)));

    // The two identification requests: product code, then serial number.
    QList<int> headers;
    for (const TNvFrame& f : NvFrames())
        headers << -f.Sub;
    EXPECT_EQ(headers, (QList<int>{244, 242}));
}

TEST_F(StatisticsExport, SerialNotProgrammed) {
    sim.SetSerialBytes(Hex("FFFFFF"));
    const TReadBook b = Export(Path("a.xls"), Path("a.xls"));
    ASSERT_TRUE(b.Ok);
    EXPECT_EQ(Label(b, 2, 2), LoadText(187).toLatin1());
    EXPECT_EQ(LoadText(187), QStringLiteral("not programmed"));
}

TEST_F(StatisticsExport, NoReplyGivesEmptyProductCodeAndSerial) {
    sim.InjectFault(SimFault::NoAnswer, true, 244);
    sim.InjectFault(SimFault::NoAnswer, true, 242);
    const TReadBook b = Export(Path("quiet.xls"), Path("quiet.xls"));
    ASSERT_TRUE(b.Ok);
    EXPECT_EQ(Label(b, 1, 2), QByteArray());
    EXPECT_EQ(Label(b, 2, 2), QByteArray());
    EXPECT_EQ(b.Cells.size(), 69);
}

TEST_F(StatisticsExport, FileNameEndings) {
    // .xlsx is not the ending: .xls is appended.
    ASSERT_TRUE(Export(Path("book.xlsx"), Path("book.xlsx.xls")).Ok);
    EXPECT_FALSE(QFile::exists(Path("book.xlsx")));
    ASSERT_TRUE(Export(Path("BOOK.XLS"), Path("BOOK.XLS")).Ok);
    // Cancel: nothing is asked of the selector, nothing written.
    ClearRecords();
    LetBusyIndicationEnd();
    AnswerSaveDialog(QString());
    m->Button4->click();
    EXPECT_TRUE(NvFrames().isEmpty());
}

// The dialog asked about the name typed; an older workbook of the name
// written with ".xls" is replaced only when the user agrees.
TEST_F(StatisticsExport, WorkbookUnderTheNameWrittenAsksBeforeReplacingIt) {
    const QString typed = Path("stats.xlsx"), written = Path("stats.xlsx.xls");
    const QString question = QDir::toNativeSeparators(written) + LoadText(327);
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        WriteAll(written, "an older workbook");
        MessageScript::Clear();
        MessageScript::Push(answer);
        ClearRecords();
        LetBusyIndicationEnd();
        AnswerSaveDialog(typed);
        m->Button4->click();
        EXPECT_EQ(MessageScript::Shown(), QStringList{question});
        if (answer == QMessageBox::No) {
            EXPECT_EQ(ReadAll(written), QByteArray("an older workbook"));
            EXPECT_TRUE(NvFrames().isEmpty()); // nothing asked of the selector either
        } else {
            EXPECT_TRUE(ReadWorkbook(ReadAll(written)).Ok);
        }
        EXPECT_FALSE(QFile::exists(typed));
    }
}

TEST_F(StatisticsExport, TwoExportsHoldTheirOwnCellsOnly) {
    SetSelectorSlots(Options, CountersBytes);
    m->ReadStatistics();
    const TReadBook first = Export(Path("one.xls"), Path("one.xls"));
    Counter(1)->SetValue(7);
    const TReadBook second = Export(Path("two.xls"), Path("two.xls"));
    ASSERT_TRUE(first.Ok);
    ASSERT_TRUE(second.Ok);
    EXPECT_EQ(first.Cells.size(), 69);
    EXPECT_EQ(second.Cells.size(), 69);
    EXPECT_EQ(first.At(8, 3)->Value, 256);
    EXPECT_EQ(second.At(8, 3)->Value, 7);
}

} // namespace
