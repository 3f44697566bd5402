// Bad files of the operations: the XML file chosen for File Open and the
// temporary.xml it writes, the file File Save writes, the firmware file, the
// statistics workbook and log.txt. Each bad form gives a box that names its
// file (or the box the operation specifies for a file of the wrong content),
// never a crash or a hang, leaves the configuration as it was, and leaves no
// existing file changed or half-written. An opened file with a value that
// cannot be taken is refused whole, with that value's error.
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>

#include "BadFileKinds.h"
#include "FaultFixture.h"
#include "platform/Guarded.core.h"
#include "tests/checks/ChecksFixture.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tools/DwnlFrm.h"
#include "tools/FtFrm.h"
#include "widgets/umEdit.h"

namespace {

// Runs a handler as the program connects it: what it throws becomes an error box.
template <class F> void Click(F f) {
    Guarded(std::move(f))();
}

// A file the program writes, in each form that cannot be written: a folder
// of that name, an older file in a folder that cannot be written, an older
// file that cannot be written. Runs the step for each form the machine
// allows, with the older file's content (empty for the folder).
template <class F>
void ForEachUnwritableForm(const QString& path, const QByteArray& older, F step) {
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        std::unique_ptr<TReadOnlyFolder> folder;
        std::unique_ptr<TReadOnlyFile> file;
        QDir(path).removeRecursively();
        QFile::remove(path);
        if (form == 0) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            WriteAll(path, older);
            if (form == 1)
                folder = std::make_unique<TReadOnlyFolder>(QFileInfo(path).absolutePath());
            else
                file = std::make_unique<TReadOnlyFile>(path);
            if ((folder && !folder->Effective()) || (file && !file->Effective())) continue;
        }
        step(form == 0 ? QByteArray() : older);
    }
    QDir(path).removeRecursively();
}

std::string BadCaseName(const ::testing::TestParamInfo<Bad>& info) {
    return BadName(info.param);
}

// The program's windows over the transfer fixture's working folder.
class OperationFiles : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        linktest::EnsureWindows();
        ASSERT_TRUE(sim.SetMemory(SimSelector::MemoryStart, ExampleMemory()));
        m->AccessMasks = {0xFF, 0xFF, 0xFF, 0xFF};
        rows = ChannelRows();
        image = ImageTexts();
    }
    // The configuration on the screen is as it was.
    void ExpectConfigurationKept() {
        EXPECT_EQ(ChannelRows(), rows);
        EXPECT_EQ(ImageTexts(), image);
    }
    // One box, and it names the file.
    static void ExpectOneBoxNaming(const QString& path) {
        ASSERT_EQ(MessageScript::Shown().size(), 1)
            << MessageScript::Shown().join('|').toStdString();
        const QString box = MessageScript::Last();
        EXPECT_TRUE(box.contains(path)) << box.toStdString();
    }
    // The files of the working folder besides the ones the fixture puts there.
    QStringList OtherFiles() const {
        QStringList files =
            QDir(dir.path())
                .entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
        for (const char* kept : {"template.xml", "qv36.ini", "io.ini"})
            files.removeAll(QString::fromLatin1(kept));
        return files;
    }
    QList<QByteArray> rows;
    QStringList image;
};

// ------------------------------------------------------------------ File Open

class OpenedFiles : public OperationFiles, public ::testing::WithParamInterface<Bad> {};

TEST_P(OpenedFiles, ChosenXmlFile) {
    const Bad bad = GetParam();
    const QString chosen = Path(QStringLiteral("chosen.xml"));
    MakeBad(chosen, bad, Example("template.xml"));
    const bool opens = bad == Bad::LongLine || bad == Bad::Large; // it holds the marker
    answers.Then(ChooseFile(chosen));
    if (opens) answers.Then(ChooserCancel());
    Click([&] { m->SpeedButton3Click(); });

    if (bad == Bad::Missing || bad == Bad::Unreadable) {
        ExpectOneBoxNaming(chosen);
    } else if (!opens) {
        EXPECT_EQ(MessageScript::Shown(), QStringList{Text(91)});
    } else {
        EXPECT_EQ(MessageScript::Shown(), QStringList{});
    }
    EXPECT_TRUE(ProgramIdle());
    ExpectConfigurationKept();
    // temporary.xml is written only from a file that has the marker.
    EXPECT_EQ(QFile::exists(Path(QStringLiteral("temporary.xml"))), opens);
}

INSTANTIATE_TEST_SUITE_P(Files, OpenedFiles, ::testing::ValuesIn(AllBad), BadCaseName);

TEST_F(OperationFiles, TemporaryFileThatCannotBeWritten) {
    const QString chosen = Path(QStringLiteral("chosen.xml"));
    WriteAll(chosen, Example("template.xml"));
    const QString temporary = Path(QStringLiteral("temporary.xml"));
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        std::unique_ptr<TReadOnlyFolder> folder;
        if (variant == 0) {
            ASSERT_TRUE(QDir().mkpath(temporary)); // a folder in its place
        } else {
            QDir(temporary).removeRecursively();
            WriteAll(temporary, "an earlier temporary file\r\n");
            folder = std::make_unique<TReadOnlyFolder>(dir.path());
            if (!folder->Effective()) continue;
        }
        MessageScript::Clear();
        answers.Then(ChooseFile(chosen));
        Click([&] { m->SpeedButton3Click(); }); // no chooser: the write failed
        ExpectOneBoxNaming(temporary);
        EXPECT_TRUE(ProgramIdle());
        ExpectConfigurationKept();
        if (variant == 0) {
            EXPECT_TRUE(QFileInfo(temporary).isDir());
        } else {
            EXPECT_EQ(ReadAll(temporary), QByteArray("an earlier temporary file\r\n"));
        }
    }
}

// A coin selector XML file of every item of the template, each holding the
// example memory's bytes, but for the item texts given by address.
QByteArray WholeFile(const QMap<QByteArray, QByteArray>& texts) {
    const QByteArray memory = ExampleMemory();
    const QRegularExpression data(QStringLiteral("address=\"0x([0-9A-F]{4})\" length=\"(\\d+)\""));
    QByteArray out;
    for (QByteArray line : Example("template.xml").split('\n')) {
        const auto m = data.match(QString::fromLatin1(line));
        if (m.hasMatch()) {
            const QByteArray address = "0x" + m.captured(1).toLatin1();
            const int at = m.captured(1).toInt(nullptr, 16) - SimSelector::MemoryStart;
            const QByteArray text = texts.contains(address)
                                        ? texts[address]
                                        : memory.mid(at, m.captured(2).toInt()).toHex().toUpper();
            line.replace("></Data>", ">" + text + "</Data>");
        }
        out += line + '\n';
    }
    return out;
}

// A file with a value that cannot be taken is refused with its error as a
// whole: nothing of it reaches the image or the screen.
struct TUnusableValue {
    const char* name;
    QMap<QByteArray, QByteArray> texts;
    const char* error;
};

void PrintTo(const TUnusableValue& c, std::ostream* os) {
    *os << c.name;
}

class OpenedValues : public OperationFiles, public ::testing::WithParamInterface<TUnusableValue> {
protected:
    void SetUp() override {
        OperationFiles::SetUp();
        // Channel rows that differ from every record of the file.
        for (int n = 1; n <= 16; ++n)
            m->StringToChannel(quint8(n),
                               QByteArray(12, char(n)) + QByteArray::fromHex("74010101"));
        rows = ChannelRows();
    }
};

TEST_P(OpenedValues, FileIsRefusedWhole) {
    const TUnusableValue& c = GetParam();
    const QString chosen = Path(QStringLiteral("values.xml"));
    WriteAll(chosen, WholeFile(c.texts));
    const QString stopMode = m->Label[156]->text(), autoprog = m->Label[159]->text();
    const QString preset = m->ComboBox[65]->currentText();
    const int presets = m->ComboBox[65]->count();
    QList<qint64> counters;
    for (int e = 209; e <= 228; ++e)
        counters << m->umNumberEdit[size_t(e)]->Value();
    answers.Then(ChooseFile(chosen));
    answers.Then(ChooserOk());
    Click([&] { m->SpeedButton3Click(); });

    EXPECT_EQ(MessageScript::Shown(), QStringList{QString::fromLatin1(c.error)});
    ExpectConfigurationKept();
    EXPECT_EQ(m->SectionsMask, 0);
    EXPECT_EQ(m->Label[156]->text(), stopMode);
    EXPECT_EQ(m->Label[159]->text(), autoprog);
    EXPECT_EQ(m->ComboBox[65]->currentText(), preset);
    EXPECT_EQ(m->ComboBox[65]->count(), presets);
    for (int e = 209; e <= 228; ++e)
        EXPECT_EQ(m->umNumberEdit[size_t(e)]->Value(), counters[e - 209]) << e;
    EXPECT_TRUE(ProgramIdle());
}

const TUnusableValue UnusableValues[] = {
    // Counters 19 and 20 short by six digits together: slot 20 has none left.
    {"CountersShortBySixDigits",
     {{"0x0836", "01"}, {"0x0839", "0002"}},
     "'$' is not a valid integer value"},
    {"CounterNotHex", {{"0x0800", "00000G"}}, "'$00000G' is not a valid integer value"},
    {"LastChannelNotHex",
     {{"0x06F0", "47553X4A296406060505040401010101"}},
     "'$3X' is not a valid integer value"},
    {"LineRecordShort", {{"0x0738", "8101"}}, "'$' is not a valid integer value"},
    {"LineRecordNotHex", {{"0x0708", "0100FFFF0000ZZ05"}}, "'$ZZ' is not a valid integer value"},
    {"ParameterNotHex", {{"0x07B1", "G1"}}, "'$G1' is not a valid integer value"},
    {"CountryCodesNotHex", {{"0x07B2", "49542E2E2E2E2EZZ"}}, "'$ZZ' is not a valid integer value"},
    {"ModeByteNotHex", {{"0x0747", "ZZ"}}, "'$ZZ' is not a valid integer value"},
};

INSTANTIATE_TEST_SUITE_P(Files, OpenedValues, ::testing::ValuesIn(UnusableValues),
                         [](const ::testing::TestParamInfo<TUnusableValue>& info) {
                             return std::string(info.param.name);
                         });

// A counter item one digit short is read as the page reads its holder: the
// twenty texts joined, six digits a slot, the last slot with the five it
// has. The file is taken whole.
TEST_F(OperationFiles, OpenedCounterOneDigitShortIsTaken) {
    const QString chosen = Path(QStringLiteral("short.xml"));
    QMap<QByteArray, QByteArray> texts;
    texts["0x0800"] = "00012";
    for (int k = 1; k < 20; ++k)
        texts[MapAddressText(quint16(0x0800 + 3 * k))] = "000000";
    WriteAll(chosen, WholeFile(texts));
    answers.Then(ChooseFile(chosen));
    answers.Then(ChooserOk());
    Click([&] { m->SpeedButton3Click(); });

    EXPECT_EQ(MessageScript::Shown(), QStringList{});
    EXPECT_EQ(m->SectionsMask, 0x0F);
    EXPECT_EQ(m->Edit[13]->text(), QStringLiteral("00012") + QString(114, QLatin1Char('0')));
    EXPECT_EQ(m->umNumberEdit[209]->Value(), 0x000120);
    EXPECT_EQ(m->umNumberEdit[228]->Value(), 0);
    EXPECT_NE(ChannelRows(), rows);
}

// ------------------------------------------------------------------ File Save

TEST_F(OperationFiles, SavedFileThatCannotBeWritten) {
    m->SectionsMask = 0x01;
    const QString saved = Path(QStringLiteral("saved.xml"));
    ForEachUnwritableForm(saved, "an older configuration\r\n", [&](const QByteArray& older) {
        const QStringList before = OtherFiles();
        MessageScript::Clear();
        answers.Then(ChooserOk());
        answers.Then(ChooseFile(saved));
        Click([&] { m->SpeedButton4Click(); });
        ExpectOneBoxNaming(saved);
        EXPECT_TRUE(ProgramIdle());
        if (!older.isEmpty()) {
            EXPECT_EQ(ReadAll(saved), older);
        }
        EXPECT_EQ(OtherFiles(), before); // no half-written file left beside it
    });
}

// ------------------------------------------------------------------ firmware

class FirmwareFiles : public OperationFiles, public ::testing::WithParamInterface<Bad> {
protected:
    void SetUp() override {
        OperationFiles::SetUp();
        if (!DwnlFrm) DwnlFrm = new TDwnlFrm(*MainFrm, MainFrm);
        sim.SetBootBaud(9600);
        m->TerminalOn = 1;
    }
    void TearDown() override {
        sim.SetBootMode(false);
        OperationFiles::TearDown();
    }
};

TEST_P(FirmwareFiles, ChosenFirmwareFile) {
    const Bad bad = GetParam();
    const QString path = Path(QStringLiteral("fw.u19"));
    // A sound file for this boot loader: the header record and an end record.
    const QByteArray good = "S00C000051563336424C313030C4\r\nS9030000FC\r\n";
    MakeBad(path, bad, good);
    const QByteArray before =
        bad == Bad::Unreadable || bad == Bad::Missing ? QByteArray() : ReadAll(path);
    DwnlFrm->FormActivate();
    DwnlFrm->Label1->setText(path);
    DwnlFrm->FileChosen = true;
    sim.ClearRecords();
    Click([] { DwnlFrm->Button3Click(); });

    if (bad == Bad::Missing || bad == Bad::Unreadable) {
        ExpectOneBoxNaming(path);
    } else {
        // No line 1 for this boot loader, or a line that is no record: the
        // file is refused before anything is sent.
        EXPECT_EQ(MessageScript::Shown(), QStringList{Text(303)});
    }
    for (const QByteArray& r : sim.BootRecords())
        EXPECT_EQ(r, QByteArray("V")); // no record reached the boot loader
    EXPECT_EQ(sim.FirmwareUpdates(), 0);
    // The cleanup ran: 9600 baud, the log records again.
    EXPECT_EQ(ccTfrm->ComPort1->BaudRate(), 9600);
    EXPECT_EQ(m->TerminalOn, 1);
    EXPECT_EQ(DwnlFrm->ProgressBar1->value(), 0);
    EXPECT_TRUE(ProgramIdle());
    if (!before.isNull()) {
        EXPECT_EQ(ReadAll(path), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FirmwareFiles, ::testing::ValuesIn(AllBad), BadCaseName);

// ------------------------------------------------------------------ workbook

TEST_F(OperationFiles, WorkbookThatCannotBeWritten) {
    const QString book = Path(QStringLiteral("stats.xls"));
    ForEachUnwritableForm(book, "an older workbook", [&](const QByteArray& older) {
        const QStringList before = OtherFiles();
        MessageScript::Clear();
        answers.Then(ChooseFile(book));
        Click([&] { m->Button4Click(); });
        ExpectOneBoxNaming(book);
        EXPECT_TRUE(ProgramIdle());
        if (!older.isEmpty()) {
            EXPECT_EQ(ReadAll(book), older);
        }
        EXPECT_EQ(OtherFiles(), before);
    });
}

// ------------------------------------------------------------------ log.txt

TEST_F(OperationFiles, LogFileThatIsReadOnly) {
    const QString log = Path(QStringLiteral("log.txt"));
    const QByteArray older = "an older log\r\n";
    WriteAll(log, older);
    TReadOnlyFile file(log);
    if (!file.Effective()) GTEST_SKIP() << "the file stays writable here";
    MessageScript::Clear();
    m->ProgramDir = dir.path();
    m->CheckBox162->setChecked(true);
    ExpectOneBoxNaming(QDir::toNativeSeparators(log));
    EXPECT_FALSE(m->CheckBox162->isChecked());
    EXPECT_EQ(ReadAll(log), older);
    m->CheckBox162->setChecked(false);
}

// ------------------------------------------------------------ Production.ini

class ProductionFiles : public checks::WindowTest, public ::testing::WithParamInterface<Bad> {};

// The factory test's limits: a file without the selector's section reports
// the type as not supported, as a missing file does; nothing is written.
TEST_P(ProductionFiles, LimitsFile) {
    const Bad bad = GetParam();
    const QString path = FtFrm->ProductionPath();
    MakeBad(path, bad, Example("Production.ini"));
    const QByteArray before =
        bad == Bad::Missing || bad == Bad::Unreadable ? QByteArray() : ReadAll(path);
    const bool sound = bad == Bad::LongLine || bad == Bad::Large;
    Click([] { FtFrm->FormActivate(); });
    FtFrm->Timer84->stop();
    bool loaded = false;
    Click([&] { loaded = FtFrm->LoadTestLimits(); });
    EXPECT_EQ(loaded, sound);
    if (sound) {
        EXPECT_EQ(MessageScript::Shown(), QStringList{});
    } else {
        EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("QV36") + LoadText(15)});
    }
    EXPECT_TRUE(ProgramIdle());
    if (!before.isNull()) {
        EXPECT_EQ(ReadAll(path), before);
    }
    FtFrm->TestRunning = false;
}

INSTANTIATE_TEST_SUITE_P(Files, ProductionFiles, ::testing::ValuesIn(AllBad), BadCaseName);

} // namespace
