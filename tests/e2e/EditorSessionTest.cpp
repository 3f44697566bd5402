// The configuration editor used as a technician uses it: Upload, edits on the
// pages, Download, File Save and File Open, and the Statistics page, each
// checked on the simulated selector's memory and in the files.
#include "ProgramFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace e2e {
namespace {

constexpr int kMemoryStart = 0x0600;
constexpr int kMemorySize = 0x0240;

// A selector that holds a configuration the editor shows as it is: sixteen
// channels with distinct values, two output lines in use, common parameters,
// country codes, statistic options and three counters.
QByteArray SelectorMemory() {
    QByteArray m(kMemorySize, char(0xFF));
    auto put = [&](int address, const char* hex) {
        const QByteArray b = QByteArray::fromHex(hex);
        m.replace(address - kMemoryStart, b.size(), b);
    };
    for (int n = 1; n <= 16; ++n) {
        QByteArray r(16, '\0');
        for (int k = 0; k < 12; ++k)
            r[k] = char(12 * n + k + 1); // AM1..DIM, then their tolerances
        r[12] = 0;                       // enabled, reported
        r[13] = char(0xFF);              // no sorter direction
        r[14] = 0x05;                    // CVF "020"
        r[15] = char(5 * n);             // value
        m.replace(16 * (n - 1), 16, r);
    }
    put(0x0700, "00000380FFFF1414"); // Output 1: coin pulse, channels 1, 2 and 16
    put(0x0708, "01000C00FFFF0A0A"); // Output 2: channel pulse, channels 3 and 4
    for (int a : {0x0710, 0x0718, 0x0720, 0x0728})
        put(a, "FFFF0000FFFFFFFF"); // not used
    put(0x0730, "FFFF01FFFFFFFFFF");
    put(0x0738, "FFFF01FFFFFFFFFF");
    put(0x07A0, "010A0114030000050001000100FF00000000");
    put(0x07B2, "2E2E2E2E2E2E2E2E");
    put(0x07EA, "0102032021222324FFFFFFFFFFFFFFFFFFFFFFFF");
    QByteArray counters(0x40, '\0');
    counters[1] = 0x01; // slot 1: 256
    counters[5] = 0x2A; // slot 2: 42
    counters[8] = 0x07; // slot 3: 7
    m.replace(0x0800 - kMemoryStart, counters.size(), counters);
    return m;
}

// The addresses where two memory images differ, with both bytes.
QString Differences(const QByteArray& expected, const QByteArray& actual) {
    if (expected.size() != actual.size())
        return QStringLiteral("sizes %1 and %2").arg(expected.size()).arg(actual.size());
    QStringList out;
    for (int i = 0; i < expected.size(); ++i)
        if (expected[i] != actual[i])
            out << QStringLiteral("%1: %2 -> %3")
                       .arg(kMemoryStart + i, 4, 16, QLatin1Char('0'))
                       .arg(quint8(expected[i]), 2, 16, QLatin1Char('0'))
                       .arg(quint8(actual[i]), 2, 16, QLatin1Char('0'));
    return out.join(QStringLiteral(", "));
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kFinished = QStringLiteral("Operation finished");

// Titles of the file dialogs.
const QString kFileDialogTitle = QStringLiteral("^(Save As|Save File|Open|Open File)$");

class EditorSession : public ProgramTest {
protected:
    // The selector with its memory, the program, and the found box answered.
    void StartSession() {
        QFile image(Path(QStringLiteral("selector-in.bin")));
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        image.write(SelectorMemory());
        image.close();
        StartFound({QStringLiteral("--memory"), image.fileName(), QStringLiteral("--memory-out"),
                    StoredPath()});
    }

    // Presses the tool-bar button until the window with the title opens.
    void Press(Tool tool, const QString& title) {
        ASSERT_FALSE(ClickForWindow(main, ToolButton(tool), title, kFrameSent).isEmpty())
            << "no window \"" << title.toStdString() << "\" came";
    }
    static QString Exactly(const QString& caption) {
        return QLatin1Char('^') + QRegularExpression::escape(caption) + QLatin1Char('$');
    }
    // The clicks that follow wait in the display's queue behind this one;
    // the pause only lets the pictures taken show the page.
    void Show(Page page) {
        user->Click(main, PageTab(page).x(), PageTab(page).y());
        QThread::msleep(300);
    }
    void ClickOnPage(int x, int y) { user->Click(main, OnPage(x, y).x(), OnPage(x, y).y()); }

    // Waits for the section chooser with its caption, clicks the places
    // `clicks` in it (state pictures), pictures it and clicks OK (the
    // chooser has no default button: Return takes nothing).
    void AcceptChooser(const QString& caption, const QString& shot,
                       const QList<QPoint>& clicks = {}) {
        const QString chooser = user->WaitWindow(Exactly(caption));
        ASSERT_FALSE(chooser.isEmpty()) << "no chooser \"" << caption.toStdString() << "\"";
        for (const QPoint& p : clicks)
            user->Click(chooser, p.x(), p.y());
        Shot(shot);
        user->Click(chooser, 92, 405); // the middle of OK
        ASSERT_TRUE(user->WaitGone(QRegularExpression::escape(caption)))
            << "the chooser stayed open";
    }

    // Waits for a file dialog, types the path into its name field and accepts.
    void ChooseFile(const QString& path, const QString& shot) {
        const QString title = kFileDialogTitle;
        const QString dialog = user->WaitWindow(title);
        ASSERT_FALSE(dialog.isEmpty()) << "no file dialog";
        user->Type(dialog, path);
        Shot(shot);
        user->Key(dialog, {QStringLiteral("Return")});
        // A completion list that took the first Return leaves the dialog open.
        if (!user->WaitGone(title, 1500)) user->Key(dialog, {QStringLiteral("Return")});
        ASSERT_TRUE(user->WaitGone(title)) << "the file dialog stayed open";
    }

    // Replaces the text of a number entry on the page shown.
    void TypeInto(int x, int y, const QString& text) {
        ClickOnPage(x, y);
        // The entries take no Ctrl+A: the text goes from its end.
        user->KeyToFocus({QStringLiteral("End"), QStringLiteral("BackSpace"),
                          QStringLiteral("BackSpace"), QStringLiteral("BackSpace"),
                          QStringLiteral("BackSpace")});
        user->Type(main, text);
    }

    // Opens a drop-down list on the page shown, moves down by the number of
    // items and takes the item, as a user does with the keyboard.
    void ChooseInList(int x, int y, int down) {
        ChooseFromList(main, OnPage(x, y), QStringList(down, QStringLiteral("Down")));
    }

    void Upload() {
        ASSERT_NO_FATAL_FAILURE(
            Press(Tool::Upload, Exactly(QStringLiteral("Upload from coin selector"))));
        ASSERT_NO_FATAL_FAILURE(AcceptChooser(QStringLiteral("Upload from coin selector"),
                                              QStringLiteral("e2e/upload-chooser")));
        ASSERT_NO_FATAL_FAILURE(Answer(kFinished));
    }

    void Download() {
        ASSERT_NO_FATAL_FAILURE(
            Press(Tool::Download, Exactly(QStringLiteral("Download to coin selector"))));
        ASSERT_NO_FATAL_FAILURE(AcceptChooser(QStringLiteral("Download to coin selector"),
                                              QStringLiteral("e2e/download-chooser")));
        ASSERT_NO_FATAL_FAILURE(Answer(kFinished));
    }

    // File Save with every section chosen, under the typed name; waits for
    // the written file (`written`, when it differs from the typed name).
    void Save(const QString& typed, const QString& shot, QString written = QString(),
              const QList<QPoint>& chooserClicks = {}) {
        if (written.isEmpty()) written = typed;
        ASSERT_NO_FATAL_FAILURE(
            Press(Tool::FileSave, Exactly(QStringLiteral("Select sections for saving"))));
        ASSERT_NO_FATAL_FAILURE(AcceptChooser(QStringLiteral("Select sections for saving"),
                                              shot + QStringLiteral("-chooser"), chooserClicks));
        ASSERT_NO_FATAL_FAILURE(ChooseFile(typed, shot + QStringLiteral("-dialog")));
        ASSERT_TRUE(WaitFor([&] { return QFileInfo(written).size() > 0; }, kGenerousWaitMs))
            << "no file " << written.toStdString();
    }

    // Waits until the selector's stored memory differs from `before`.
    QByteArray StoredAfter(const QByteArray& before) {
        QByteArray now;
        if (!WaitFor(
                [&] {
                    now = ReadAll(StoredPath());
                    return now.size() == kMemorySize && now != before;
                },
                kGenerousWaitMs))
            ADD_FAILURE() << "the selector stored no new memory; the last frames on the line: "
                          << Frames().mid(Frames().size() - 8).join(QLatin1Char(' ')).toStdString();
        return now;
    }

    QString StoredPath() const { return Path(QStringLiteral("selector-out.bin")); }
};

// Places on the pages (page coordinates).
constexpr int kChannel1Am1X = 67, kChannel1Am1Y = 71;           // value of AM1, channel 1
constexpr int kChannel1Am1TolX = 107, kChannel1Am1TolY = 71;    // its tolerance
constexpr int kChannel1FakeX = 598, kChannel1FakeY = 81;        // "Fake" box, channel 1
constexpr int kEditBoxX = 326, kEditBoxY = 33;                  // "Edit"
constexpr int kOutput3ListX = 18, kOutput3ListY = 161;          // function list of Output 3
constexpr int kOutput3Channel1X = 511, kOutput3Channel1Y = 162; // its box of channel 1

TEST_F(EditorSession, UploadShowsTheSelectorAndDownloadStoresTheEdits) {
    ASSERT_NO_FATAL_FAILURE(StartSession());
    const QByteArray original = SelectorMemory();
    const int before = int(Frames().size());
    ASSERT_NO_FATAL_FAILURE(Upload());
    // The access masks, then one read per item of the template, the first
    // at channel 1.
    const QStringList reads =
        Frames().mid(before).filter(QRegularExpression(QStringLiteral("^02..01FF02")));
    EXPECT_EQ(reads.size(), 1 + 121);
    EXPECT_EQ(reads.value(1).left(16).toStdString(), "020401FF02060010");
    Show(Page::Configuration);
    Shot(QStringLiteral("e2e/upload-configuration"));
    Show(Page::Channels1);
    Shot(QStringLiteral("e2e/upload-channels"));

    // Channel 1: AM1 and its tolerance, and the "Fake" box.
    TypeInto(kChannel1Am1X, kChannel1Am1Y, QStringLiteral("123"));
    TypeInto(kChannel1Am1TolX, kChannel1Am1TolY, QStringLiteral("7"));
    ClickOnPage(kChannel1FakeX, kChannel1FakeY);
    Shot(QStringLiteral("e2e/edit-channel"));

    // Output 3 gets the channel pulse function and channel 1.
    Show(Page::Configuration);
    ClickOnPage(kEditBoxX, kEditBoxY);
    ASSERT_NO_FATAL_FAILURE(ChooseInList(kOutput3ListX, kOutput3ListY, 2));
    ClickOnPage(kOutput3Channel1X, kOutput3Channel1Y);
    Shot(QStringLiteral("e2e/edit-line-function"));

    ASSERT_NO_FATAL_FAILURE(Download());
    const QByteArray stored = StoredAfter(original);
    QByteArray expected = original;
    expected[0x00] = char(123);
    expected[0x06] = char(7);
    expected[0x0C] = char(0x02); // fake
    expected.replace(0x0710 - kMemoryStart, 8, QByteArray::fromHex("01000100FFFF0A0A"));
    EXPECT_EQ(Differences(expected, stored).toStdString(), "");
    Shot(QStringLiteral("e2e/downloaded"));
}

// The hex text of a block of the selector's memory, as the files hold it.
QByteArray HexAt(const QByteArray& memory, int address, int length) {
    return memory.mid(address - kMemoryStart, length).toHex().toUpper();
}

bool ValidXml(const QString& path, QString* why) {
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) return true;
    QProcess lint;
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    if (!lint.waitForFinished(30000)) return false;
    *why = QString::fromLocal8Bit(lint.readAll());
    return lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

// The state picture of the "Coin channels" node in the section chooser.
const QPoint kChooserChannelsBox(60, 35);

TEST_F(EditorSession, SavedFileOpensBackWhatWasSaved) {
    ASSERT_NO_FATAL_FAILURE(StartSession());
    ASSERT_NO_FATAL_FAILURE(Upload());
    const QByteArray memory = SelectorMemory();

    const QString saved = Path(QStringLiteral("session.xml"));
    ASSERT_NO_FATAL_FAILURE(Save(saved, QStringLiteral("e2e/save")));
    const QByteArray file = ReadAll(saved);
    QString why;
    EXPECT_TRUE(ValidXml(saved, &why)) << why.toStdString();
    EXPECT_TRUE(file.contains("<MachineData>\r\n"));
    EXPECT_TRUE(file.contains("address=\"0x0600\" length=\"16\">" + HexAt(memory, 0x0600, 16) +
                              "</Data>\r\n"));
    EXPECT_TRUE(
        file.contains("address=\"0x0708\" length=\"8\">" + HexAt(memory, 0x0708, 8) + "</Data>"));
    EXPECT_TRUE(file.contains("address=\"0x07EC\" length=\"1\">03</Data>"));

    // A change on the screen, then the saved file opened again.
    Show(Page::Channels1);
    TypeInto(kChannel1Am1X, kChannel1Am1Y, QStringLiteral("200"));
    Shot(QStringLiteral("e2e/changed-before-open"));
    // The change is on the screen: a save holds it.
    const QString changed = Path(QStringLiteral("changed.xml"));
    ASSERT_NO_FATAL_FAILURE(Save(changed, QStringLiteral("e2e/save-changed")));
    EXPECT_TRUE(ReadAll(changed).contains(">C8" + HexAt(memory, 0x0601, 15) + "</Data>"));
    ASSERT_NO_FATAL_FAILURE(Press(Tool::FileOpen, kFileDialogTitle));
    ASSERT_NO_FATAL_FAILURE(ChooseFile(saved, QStringLiteral("e2e/open-dialog")));
    ASSERT_NO_FATAL_FAILURE(AcceptChooser(QStringLiteral("Select sections for loading"),
                                          QStringLiteral("e2e/open-chooser")));
    Shot(QStringLiteral("e2e/opened"));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("temporary.xml"))));

    // The screen holds the saved configuration again: saving it once more
    // gives the same file.
    // A name without extension is saved with ".xml".
    ASSERT_NO_FATAL_FAILURE(Save(Path(QStringLiteral("again")), QStringLiteral("e2e/save-again"),
                                 Path(QStringLiteral("again.xml"))));
    EXPECT_EQ(ReadAll(Path(QStringLiteral("again.xml"))), file);

    // The coin channels unticked in the chooser: their lines and their group
    // are left out, the rest is saved as before.
    const QString noChannels = Path(QStringLiteral("no-channels.xml"));
    ASSERT_NO_FATAL_FAILURE(
        Save(noChannels, QStringLiteral("e2e/save-no-channels"), QString(), {kChooserChannelsBox}));
    const QByteArray partial = ReadAll(noChannels);
    EXPECT_FALSE(partial.contains("Coin channels"));
    EXPECT_FALSE(partial.contains("0x06"));
    EXPECT_TRUE(partial.contains("address=\"0x0708\" length=\"8\">" + HexAt(memory, 0x0708, 8) +
                                 "</Data>"));
    EXPECT_TRUE(ValidXml(noChannels, &why)) << why.toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
}

// Places on the Statistics page.
constexpr int kExportX = 353, kReadX = 471, kWriteX = 589, kButtonsY = 365;
constexpr int kSlot3ListX = 165, kSlot3ListY = 105;

TEST_F(EditorSession, StatisticsReadWriteAndExport) {
    ASSERT_NO_FATAL_FAILURE(StartSession());
    const QByteArray original = SelectorMemory();
    const QString counterRead = QStringLiteral("020401FF0208003C");
    // The page and Read, again if the program refused the clicks at the end
    // of the Search at start-up; not again once Read has begun to read.
    ASSERT_TRUE(ActUntil(
        [&] {
            Show(Page::Statistics);
            ClickOnPage(kReadX, kButtonsY);
        },
        [&] { return Frames().filter(counterRead).size() >= 1; }, 10000, kFrameSent, "Read"))
        << "Read on the Statistics page read no counters";
    EXPECT_EQ(Frames().filter(counterRead).size(), 1);
    // For the picture only: the values read are painted.
    QThread::msleep(300);
    Shot(QStringLiteral("e2e/statistics-read"));

    // Slot 3 counts the coins of channel 4 from now on.
    ASSERT_NO_FATAL_FAILURE(ChooseInList(kSlot3ListX, kSlot3ListY, 1));
    Shot(QStringLiteral("e2e/statistics-changed"));
    const int before = int(Frames().size());
    ASSERT_FALSE(ClickForWindow(main, OnPage(kWriteX, kButtonsY), kBoxTitle, kFrameSent).isEmpty())
        << "Write showed no box";
    ASSERT_NO_FATAL_FAILURE(Answer(kFinished));
    const QStringList written = Frames().mid(before);
    // All twenty options, the erase of slot 3 alone, the store.
    EXPECT_EQ(written.filter(QRegularExpression(QStringLiteral("^021701FF0307EA"))).size(), 1);
    QStringList erased;
    for (const QString& f : written.filter(QRegularExpression(QStringLiteral("^020401FF0308"))))
        erased << f.left(16);
    EXPECT_EQ(erased.join(QLatin1Char(' ')).toStdString(), "020401FF03080601");
    QByteArray expected = original;
    expected[0x07EC - kMemoryStart] = 0x04;
    expected[0x0806 - kMemoryStart] = 0x01; // the erase request, as the simulator keeps it
    EXPECT_EQ(Differences(expected, StoredAfter(original)).toStdString(), "");
    // The values read again after the store.
    EXPECT_EQ(Frames().mid(before).filter(counterRead).size(), 1);

    ASSERT_FALSE(ClickForWindow(main, OnPage(kExportX, kButtonsY), kFileDialogTitle).isEmpty())
        << "Export opened no file dialog";
    const QString workbook = Path(QStringLiteral("statistics.xls"));
    ASSERT_NO_FATAL_FAILURE(ChooseFile(workbook, QStringLiteral("e2e/export-dialog")));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(workbook).size() > 26; }, kGenerousWaitMs))
        << "no workbook was written";
    const QByteArray xls = ReadAll(workbook);
    // BOF of a worksheet, DIMENSIONS, ..., EOF.
    EXPECT_TRUE(
        xls.startsWith(QByteArray::fromHex("09080600000010000000000008000000E80300006400")));
    EXPECT_TRUE(xls.endsWith(QByteArray::fromHex("0A000000")));
    EXPECT_TRUE(xls.contains("QV36-STD"));
    EXPECT_TRUE(xls.contains("Coins channel 4"));
    Shot(QStringLiteral("e2e/statistics-exported"));
}

} // namespace
} // namespace e2e
