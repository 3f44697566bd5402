// The workbook writer, byte for byte. Each folder under workbook/ is a case:
// cells.txt says what is added (one operation a line), expected.hex holds the
// bytes of the saved file (hex pairs; "#" starts a comment).
//   label COL ROW ATTR TEXT   integer COL ROW ATTR VALUE
//   number COL ROW ATTR VALUE reset   save (an intermediate save)
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "exchange/Workbook.core.h"
#include "platform/Errors.core.h"
#include "tests/support/TestFiles.h"

namespace {

const QString CaseRoot = QStringLiteral(QV_SOURCE_DIR "/tests/stats/workbook");

QByteArray ParseHex(const QByteArray& text) {
    QByteArray digits;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype hash = line.indexOf('#');
        for (char c : hash < 0 ? line : line.left(hash))
            if (!QChar::fromLatin1(c).isSpace()) digits.append(c);
    }
    return QByteArray::fromHex(digits);
}

// Runs the operations of cells.txt; the workbook is saved to file at the end.
void RunCase(const QString& dir, const QString& file) {
    TXLSfile xls;
    xls.FileName = file;
    const QByteArray script = ReadAll(dir + QStringLiteral("/cells.txt"));
    for (QByteArray line : script.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QList<QByteArray> f = line.split(' ');
        const QByteArray op = f[0];
        if (op == "reset") {
            xls.Reset();
        } else if (op == "save") {
            xls.SaveToFile();
        } else {
            ASSERT_GE(f.size(), 5) << line.constData();
            const int col = f[1].toInt(), row = f[2].toInt();
            const quint16 attr = quint16(f[3].toUInt());
            // The text is the rest of the line after the fourth blank.
            qsizetype at = 0;
            for (int k = 0; k < 4; ++k)
                at = line.indexOf(' ', at) + 1;
            const QByteArray rest = line.mid(at);
            if (op == "label")
                xls.AddStrCell(col, row, attr, rest);
            else if (op == "integer")
                xls.AddWordCell(col, row, attr, quint16(rest.toUInt()));
            else if (op == "number")
                xls.AddNumberCell(col, row, attr, rest.toDouble());
            else
                FAIL() << "unknown operation " << line.constData();
        }
    }
    xls.SaveToFile();
}

class WorkbookCase : public ::testing::TestWithParam<std::string> {};

TEST_P(WorkbookCase, SavedBytes) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = CaseRoot + QLatin1Char('/') + QString::fromStdString(GetParam());
    const QString file = tmp.filePath(QStringLiteral("book.xls"));
    RunCase(dir, file);
    const QByteArray expected = ParseHex(ReadAll(dir + QStringLiteral("/expected.hex")));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(ReadAll(file).toHex(' ').toUpper(), expected.toHex(' ').toUpper());
}

std::vector<std::string> Cases() {
    std::vector<std::string> names;
    for (const QString& n : QDir(CaseRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        names.push_back(n.toStdString());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkbookCase, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

TEST(Workbook, CaseFoldersArePresent) {
    EXPECT_GE(Cases().size(), 10u);
}

// Each bit of the attribute word on its own, and the alignment precedence.
TEST(Workbook, AttributeBits) {
    struct Row {
        quint16 word;
        std::array<quint8, 3> bytes;
    };
    const Row rows[] = {
        {0x0000, {0x00, 0, 0x00}}, {0x0001, {0x80, 0, 0x00}}, {0x0002, {0x40, 0, 0x00}},
        {0x0004, {0x00, 0, 0x80}}, {0x0008, {0x00, 0, 0x40}}, {0x0010, {0x00, 0, 0x20}},
        {0x0020, {0x00, 0, 0x10}}, {0x0040, {0x00, 0, 0x08}}, {0x0080, {0x00, 0, 0x01}},
        {0x0100, {0x00, 0, 0x02}}, {0x0200, {0x00, 0, 0x03}}, {0x0400, {0x00, 0, 0x04}},
        {0x0380, {0x00, 0, 0x01}}, {0x0300, {0x00, 0, 0x02}}, {0x0600, {0x00, 0, 0x07}},
        {0x0480, {0x00, 0, 0x05}}, {0x0003, {0xC0, 0, 0x00}}, {0xF800, {0x00, 0, 0x00}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CellAttributes(r.word), r.bytes) << "word " << r.word;
}

// A file that cannot be created: the file error, nothing written, the
// records kept for the next save; an existing file is left as it was.
TEST(Workbook, FailedSaveKeepsRecordsAndOldFile) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    TXLSfile xls;
    xls.AddStrCell(1, 1, 0, "Date");
    xls.FileName = tmp.filePath(QStringLiteral("missing/book.xls"));
    EXPECT_THROW(xls.SaveToFile(), EFileError);
    EXPECT_FALSE(QFile::exists(xls.FileName));
    EXPECT_EQ(xls.Dispatcher().Count(), 3);

    // A folder in the way of the name: refused, the folder untouched.
    xls.FileName = tmp.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("folder")));
    EXPECT_THROW(xls.SaveToFile(), EFileError);
    EXPECT_TRUE(QFileInfo(xls.FileName).isDir());

    xls.FileName = tmp.filePath(QStringLiteral("book.xls"));
    WriteAll(xls.FileName, "old contents");
    xls.SaveToFile();
    EXPECT_EQ(ReadAll(xls.FileName).size(), 26 + 16);
}

// The dispatcher keeps its records in insertion order, each under the
// decimal text of its id.
TEST(Workbook, RecordListInInsertionOrder) {
    TXLSfile xls;
    xls.AddWordCell(5, 5, 0, 1);
    xls.AddStrCell(1, 1, 0, "x");
    const TDispatcher& d = xls.Dispatcher();
    ASSERT_EQ(d.Count(), 4);
    EXPECT_EQ(d.Name(0), QStringLiteral("2057")); // BOF 0x0809
    EXPECT_EQ(d.Name(1), QStringLiteral("0"));
    EXPECT_EQ(d.Name(2), QStringLiteral("2"));
    EXPECT_EQ(d.Name(3), QStringLiteral("4"));
    EXPECT_EQ(d.EofId, 0x000A);
}

} // namespace
