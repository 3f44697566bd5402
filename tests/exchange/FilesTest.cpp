// File Open and File Save: the cases as small files in a folder per case
// (open/<case>/input.xml and expected.txt), the names and sections of a
// saved file, and a configuration carried through a file to a blank selector.
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QToolButton>

#include "exchange/TemplateFill.core.h"
#include "platform/Errors.core.h"
#include "platform/Messages.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/ReadOnly.h"
#include "widgets/umEdit.h"

namespace {

const QString kCases = QStringLiteral(QV_SOURCE_DIR "/tests/exchange/open");

// Open file descriptors of this process that refer to Path.
int OpenHandles(const QString& path) {
    const QString target = QFileInfo(path).canonicalFilePath();
    int n = 0;
    QDirIterator it(QStringLiteral("/proc/self/fd"), QDir::System | QDir::Files);
    while (it.hasNext())
        if (QFileInfo(it.next()).symLinkTarget() == target) ++n;
    return n;
}

// The chooser's node with a caption.
QTreeWidgetItem* NodeNamed(const QString& caption) {
    for (QTreeWidgetItem* n : ParsFrm->Nodes())
        if (n->text(0) == caption) return n;
    return nullptr;
}

bool XmlLintPasses(const QString& file, QString* output) {
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    if (!p.waitForFinished(30000)) return false;
    *output = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class Files : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        ASSERT_TRUE(sim.SetMemory(SimSelector::MemoryStart, ExampleMemory()));
    }
    void Open(const QString& file) {
        answers.Then(ChooseFile(file));
        answers.Then(ChooserOk());
        m->SpeedButton3Click();
    }
    void Save(const QString& file, QStringList toggles = {}) {
        answers.Then(ChooserOk(toggles));
        answers.Then(ChooseFile(file));
        m->SpeedButton4Click();
    }
    void UploadAll() {
        answers.Then(ChooserOk());
        m->SpeedButton10Click();
        ASSERT_EQ(MessageScript::Last(), Text(192));
    }
    // The selector's channel records on the screen, the only section marked.
    void ChannelsOfTheSelectorMarked() {
        for (int n = 1; n <= 16; ++n)
            m->StringToChannel(quint8(n), Mem(sim, ChannelAddress(n), 16));
        m->SectionsMask = 0x01;
    }
};

TEST_F(Files, OpenCases) {
    const QStringList cases = QDir(kCases).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_FALSE(cases.isEmpty());
    for (const QString& name : cases) {
        SCOPED_TRACE(name.toStdString());
        MessageScript::Clear();
        ParsFrm->LoadXmlFile(Path(QStringLiteral("template.xml")));
        const QString input = Path(name + QStringLiteral(".xml"));
        QFile::remove(input);
        ASSERT_TRUE(
            QFile::copy(kCases + QLatin1Char('/') + name + QStringLiteral("/input.xml"), input));
        QMap<QByteArray, QByteArray> expected;
        bool formatError = false;
        for (const QByteArray& line :
             ReadAll(kCases + QLatin1Char('/') + name + QStringLiteral("/expected.txt"))
                 .split('\n')) {
            const QByteArrayList f = line.trimmed().split(' ');
            if (f[0].isEmpty() || f[0].startsWith('#')) continue;
            if (f[0] == "error")
                formatError = true;
            else
                expected[f[0]] = f.value(1);
        }
        const QList<QByteArray> rows = ChannelRows();
        if (formatError) {
            answers.Then(ChooseFile(input));
            m->SpeedButton3Click();
            EXPECT_EQ(MessageScript::Shown(), QStringList{Text(91)});
            EXPECT_EQ(ChannelRows(), rows);
        } else {
            Open(input);
            EXPECT_EQ(answers.Titles.last(), Text(234));
            // Every data item of the template: its value, chosen; or empty, not available.
            for (const TMapItem& it : AddressMapItems()) {
                const QByteArray address = MapAddressText(it.Address);
                QTreeWidgetItem* node = NodeAt(address.constData());
                ASSERT_TRUE(node) << address.constData();
                EXPECT_EQ(TParsFrm::NodeItem(node)->Text(), expected.value(address))
                    << address.constData();
                EXPECT_EQ(TParsFrm::NodeState(node), expected.contains(address)
                                                         ? TParsFrm::StateChosen
                                                         : TParsFrm::StateUnavailable)
                    << address.constData();
            }
            // The channels found reach their rows, the others keep theirs.
            for (int n = 1; n <= 16; ++n) {
                const QByteArray value = expected.value(MapAddressText(ChannelAddress(n)));
                EXPECT_EQ(ChannelRows()[n - 1],
                          value.isEmpty() ? rows[n - 1] : QByteArray::fromHex(value))
                    << n;
            }
        }
        EXPECT_EQ(OpenHandles(input), 0);
    }
}

TEST_F(Files, OpenTakesOnlyTheParametersFound) {
    const QString before = m->Edit10->text();
    const QString input = Path(QStringLiteral("credit.xml"));
    ASSERT_TRUE(QFile::copy(kCases + QStringLiteral("/missing-items/input.xml"), input));
    Open(input);
    EXPECT_EQ(m->Edit10->text().left(2), "07");
    EXPECT_EQ(m->Edit10->text().mid(2, 34), before.mid(2, 34));
    EXPECT_EQ(m->Edit10->text().size(), before.size());
    EXPECT_EQ(m->SectionsMask, 0x03);
    // temporary.xml holds the merged lines, in the template's order.
    const QByteArray temporary = ReadAll(Path(QStringLiteral("temporary.xml")));
    EXPECT_TRUE(temporary.contains("<Data caption=\"Channel 1\" address=\"0x0600\" length=\"16\">"
                                   "4755334A296406060505040401010101</Data>\r\n"));
    EXPECT_EQ(temporary.count("\r\n"), ReadAll(Path(QStringLiteral("template.xml"))).count("\n"));
}

// temporary.xml is replaced where a link leads: a temporary.xml that leads
// to a data file is refused before anything is written, and the data file
// keeps its bytes.
TEST_F(Files, OpenNeverReplacesADataFileThroughTemporaryXml) {
    const QString input = Path(QStringLiteral("in.xml"));
    ASSERT_TRUE(QFile::copy(kCases + QStringLiteral("/missing-items/input.xml"), input));
    const QString temporary = Path(QStringLiteral("temporary.xml"));
    for (const char* name : {"template.xml", "qv36.ini"}) {
        SCOPED_TRACE(name);
        const QString data = Path(QString::fromLatin1(name));
        const QByteArray bytes = ReadAll(data);
        ASSERT_FALSE(bytes.isEmpty());
        QFile::remove(temporary);
        ASSERT_TRUE(QFile::link(data, temporary));
        answers.Then(ChooseFile(input));
        EXPECT_THROW(m->SpeedButton3Click(), EFileError);
        EXPECT_EQ(ReadAll(data), bytes);
        EXPECT_EQ(m->SectionsMask, 0);
    }
}

TEST_F(Files, CancellingTheChooserKeepsTheConfigurationAndClosesTheFile) {
    const QString input = Path(QStringLiteral("in.xml"));
    ASSERT_TRUE(QFile::copy(kCases + QStringLiteral("/missing-items/input.xml"), input));
    const QList<QByteArray> rows = ChannelRows();
    const QStringList image = ImageTexts();
    answers.Then(ChooseFile(input));
    answers.Then(ChooserCancel());
    m->SpeedButton3Click();
    EXPECT_EQ(ChannelRows(), rows);
    EXPECT_EQ(ImageTexts(), image);
    EXPECT_EQ(m->SectionsMask, 0);
    EXPECT_EQ(OpenHandles(input), 0);
}

TEST_F(Files, SavedNameAlwaysEndsInXml) {
    ChannelsOfTheSelectorMarked();
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"plain", "plain.xml"}, {"other.txt", "other.xml"}, {"kept.xml", "kept.xml"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Save(Path(QString::fromLatin1(c.typed)));
        EXPECT_TRUE(QFile::exists(Path(QString::fromLatin1(c.written))));
        if (QByteArray(c.typed) != c.written) {
            EXPECT_FALSE(QFile::exists(Path(QString::fromLatin1(c.typed))));
        }
    }
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
}

// The dialog asked about the name typed; a file of the name actually
// written is replaced only when the user agrees to the question naming it.
TEST_F(Files, SaveUnderTheNameWrittenAsksBeforeReplacingIt) {
    ChannelsOfTheSelectorMarked();
    const struct {
        const char* typed;
        bool exists; // an older file of the written name
        QMessageBox::StandardButton answer;
        bool replaced;
    } cases[] = {{"out.txt", true, QMessageBox::No, false},
                 {"out.txt", true, QMessageBox::Yes, true},
                 {"out", true, QMessageBox::Yes, true}, // the dialog asked about out.xml itself
                 {"new.txt", false, QMessageBox::Yes, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = Path(QString::fromLatin1(c.typed));
        const QString written = XmlFileNameFor(typed);
        QFile::remove(written);
        if (c.exists) WriteAll(written, "older\r\n");
        const bool asked = c.exists && QByteArray(c.typed).contains('.');
        MessageScript::Clear();
        if (asked) MessageScript::Push(c.answer);
        Save(typed);
        EXPECT_EQ(MessageScript::Shown(),
                  asked ? QStringList{QDir::toNativeSeparators(written) + Text(327)}
                        : QStringList{});
        EXPECT_EQ(ReadAll(written).contains("address=\"0x0600\""), c.replaced);
        if (!c.replaced) {
            EXPECT_EQ(ReadAll(written), "older\r\n");
        }
        EXPECT_FALSE(QFile::exists(typed) && typed != written);
    }
}

TEST_F(Files, SaveWithNothingMarkedShowsAllBuffersEmpty) {
    m->SpeedButton4Click();
    EXPECT_EQ(MessageScript::Last(), Text(29));
}

TEST_F(Files, AnUncheckedSectionLeavesTheFileWithItsGroups) {
    UploadAll();
    const QString file = Path(QStringLiteral("nostats.xml"));
    answers.Then([](QWidget* w) {
        ASSERT_EQ(w, ParsFrm);
        EXPECT_EQ(ParsFrm->windowTitle(), LoadText(235));
        QTreeWidgetItem* stats = NodeNamed(QStringLiteral("Statistics"));
        ASSERT_TRUE(stats);
        ParsFrm->ToggleNodeState(stats, TParsFrm::StateUnchosen, TParsFrm::StateChosen);
        ParsFrm->Button1Click();
    });
    answers.Then(ChooseFile(file));
    m->SpeedButton4Click();
    const QByteArray saved = ReadAll(file);
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_FALSE(saved.contains("Statistic"));
    EXPECT_FALSE(saved.contains("0x07EA"));
    EXPECT_FALSE(saved.contains("0x0800"));
    EXPECT_TRUE(saved.contains("address=\"0x0600\" length=\"16\">4755334A"));
    EXPECT_TRUE(saved.contains("format=\"QV24/QV36\""));
    QString lint;
    EXPECT_TRUE(XmlLintPasses(file, &lint)) << lint.toStdString();
}

// Upload shows the statistics on their page; File Save takes the options
// the page's lists show.
TEST_F(Files, StatisticsReachTheirPageAndComeBackFromItsLists) {
    QByteArray options(20, char(0xFF));
    options[0] = char(0x03);
    options[1] = char(0x0A);
    QByteArray counters(60, char(0));
    counters[1] = char(0x01);                               // slot 1: 00 01 00
    counters.replace(57, 3, QByteArray::fromHex("011170")); // slot 20: 70000
    ASSERT_TRUE(sim.SetMemory(0x07EA, options));
    ASSERT_TRUE(sim.SetMemory(0x0800, counters));
    UploadAll();
    EXPECT_EQ(m->ComboBox[70]->currentText(), "Coins channel 3");
    EXPECT_EQ(m->ComboBox[71]->currentText(), "Coins channel 10");
    EXPECT_EQ(m->ComboBox[72]->currentText(), "Not used");
    EXPECT_EQ(m->umNumberEdit[209]->Value(), 256);
    EXPECT_EQ(m->umNumberEdit[210]->Value(), 0);
    EXPECT_EQ(m->umNumberEdit[228]->Value(), 70000);

    QComboBox* slot3 = m->ComboBox[72];
    const int chosen = slot3->findText(QStringLiteral("Coins channel 5"));
    ASSERT_GE(chosen, 0);
    slot3->setCurrentIndex(chosen);
    emit slot3->activated(chosen);
    const QString file = Path(QStringLiteral("stats.xml"));
    Save(file);
    const QByteArray saved = ReadAll(file);
    EXPECT_TRUE(saved.contains("address=\"0x07EA\" length=\"1\">03<"));
    EXPECT_TRUE(saved.contains("address=\"0x07EB\" length=\"1\">0A<"));
    EXPECT_TRUE(saved.contains("address=\"0x07EC\" length=\"1\">05<"));
    EXPECT_EQ(m->StatChangedMask, 0x04);
}

TEST_F(Files, ThroughAFileToABlankSelector) {
    UploadAll();
    const QList<QByteArray> rows = ChannelRows();
    const QString file = Path(QStringLiteral("config.xml"));
    Save(file);
    // The image as the save collected it from the page; the country codes
    // as the three country lists show them, which the country-code panel's
    // refresh sets.
    QStringList image = ImageTexts();
    QString lint;
    EXPECT_TRUE(XmlLintPasses(file, &lint)) << lint.toStdString();

    // A blank selector on another port: its configuration on the screen first.
    Attach({QStringLiteral("COM4")}, {&other1});
    UploadAll();
    ASSERT_NE(ChannelRows(), rows);

    // The saved file opens into the same screen.
    m->SectionsMask = 0;
    Open(file);
    EXPECT_EQ(ChannelRows(), rows);
    EXPECT_EQ(ImageTexts(), image);
    EXPECT_EQ(m->SectionsMask, 0x0F);

    answers.Then(ChooserOk());
    m->SpeedButton9Click();
    EXPECT_EQ(MessageScript::Last(), Text(192));
    EXPECT_EQ(other1.Memory().mid(0, 0x100).toHex(), sim.Memory().mid(0, 0x100).toHex());
    EXPECT_EQ(other1.Memory().mid(0x140, 0x60).toHex(), sim.Memory().mid(0x140, 0x60).toHex());
    // The country codes 0x07B2-0x07B9, through the file and the three lists.
    EXPECT_EQ(other1.Memory().mid(0x1B2, 8).toHex(), sim.Memory().mid(0x1B2, 8).toHex());
    EXPECT_EQ(other1.StoreCount(), 1);
}

TEST_F(Files, SaveIntoAFolderThatCannotBeWrittenKeepsTheOldFile) {
    EXPECT_TRUE(RunCurrentTestAsUnprivilegedUser());
    ChannelsOfTheSelectorMarked();
    QDir(dir.path()).mkdir(QStringLiteral("locked"));
    const QString folder = Path(QStringLiteral("locked"));
    const QString file = folder + QStringLiteral("/old.xml");
    WriteAll(file, "old contents\r\n");
    const quint64 inode = InodeOf(file);
    {
        // Root writes into any folder its mode forbids: the folder is made
        // immutable for root.
        TReadOnlyFolder locked(folder);
        if (!locked.Effective()) GTEST_SKIP() << "no folder here can be made unwritable";
        answers.Then(ChooserOk());
        answers.Then(ChooseFile(file));
        m->SpeedButton4->click(); // as the tool bar runs it: the error reaches the error box
    }
    EXPECT_EQ(ReadAll(file), "old contents\r\n");
    EXPECT_EQ(InodeOf(file), inode);
    EXPECT_EQ(MessageScript::Shown().size(), 1);
    EXPECT_FALSE(MessageScript::Last().isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("old.xml")});
}
