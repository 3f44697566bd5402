// An exported workbook opened by a real spreadsheet program: LibreOffice
// converts it headless to CSV, and every cell must stand in its row and
// column, every counter with its full value. Skipped when soffice is not
// installed (scripts/install-deps.sh installs libreoffice-calc-nogui).
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include "StatsFixture.h"
#include "tests/support/BusyIndication.h"

using namespace stats;

namespace {

class LibreOfficeRoundTrip : public StatsTest {};

TEST_F(LibreOfficeRoundTrip, ExportedWorkbookConvertsToTheSameCells) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; "
                        "scripts/install-deps.sh installs libreoffice-calc-nogui";

    SetSelectorSlots(Hex("01020320FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF21"),
                     Hex("000100FFFFFF011170000005") + QByteArray(45, char(0)) + Hex("00FFFF"));
    sim.SetSerialBytes(Hex("010203"));
    m->ReadStatistics();
    const QString book = dir.filePath(QStringLiteral("stats.xls"));
    LetBusyIndicationEnd();
    AnswerSaveDialog(book);
    m->Button4->click();
    ASSERT_TRUE(QFile::exists(book));

    // The spreadsheet program gets its own profile, so that it neither
    // touches nor waits for a user's one.
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice, {QStringLiteral("-env:UserInstallation=") +
                          QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                      QStringLiteral("csv"), QStringLiteral("--outdir"), work.path(), book});
    ASSERT_TRUE(p.waitForStarted(30000));
    if (!p.waitForFinished(240000)) {
        p.kill();
        p.waitForFinished();
        FAIL() << "soffice did not finish";
    }
    const QByteArray csv = ReadAll(work.filePath(QStringLiteral("stats.csv")));
    ASSERT_FALSE(csv.isEmpty()) << p.readAll().constData();

    // The expected sheet: 27 rows of 3 columns.
    QList<QByteArrayList> rows(27, QByteArrayList(3));
    rows[0][0] = LoadText(272).toLatin1();
    rows[0][1] = "QV36-STD";
    rows[1][0] = LoadText(242).toLatin1();
    rows[1][1] = "197121";
    rows[3][0] = LoadText(94).toLatin1();
    rows[3][1] = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toLatin1();
    rows[5] = {"Stat. No", LoadText(271).toLatin1(), LoadText(313).toLatin1()};
    const QByteArray counters[20] = {"256", "16777215", "70000", "5", "0", "0",    "0",
                                     "0",   "0",        "0",     "0", "0", "0",    "0",
                                     "0",   "0",        "0",     "0", "0", "65535"};
    for (int i = 1; i <= 20; ++i)
        rows[6 + i] = {"Stat. " + QByteArray::number(i), List(i)->currentText().toLatin1(),
                       counters[i - 1]};
    QByteArrayList expected;
    for (const QByteArrayList& r : rows)
        expected << r.join(',');

    QByteArrayList got = csv.split('\n');
    for (QByteArray& line : got)
        if (line.endsWith('\r')) line.chop(1);
    while (!got.isEmpty() && got.last().isEmpty())
        got.removeLast();
    EXPECT_EQ(got, expected);
}

} // namespace
