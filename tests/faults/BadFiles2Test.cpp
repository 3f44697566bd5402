// Bad files of the operations: the XML file chosen for File Open and the
// temporary.xml it writes, the file File Save writes, the firmware file, the
// statistics workbook and log.txt. Each bad form gives a box that names its
// file (or the box the operation specifies for a file of the wrong content),
// never a crash or a hang, leaves the configuration as it was, and leaves no
// existing file changed or half-written. An opened file with a value that
// cannot be taken is refused whole, with that value's error, and neither it
// nor a file cancelled in the chooser leaves anything for a later Download.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <optional>
#include <sys/stat.h>

#include "BadFileKinds.h"
#include "FaultFixture.h"
#include "platform/Guarded.core.h"
#include "platform/IniFile.core.h"
#include "platform/SpinEdit.h"
#include "tests/checks/ChecksFixture.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/Fifo.h"
#include "tests/support/UserInput.h"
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
// file that cannot be written. Runs the step for each form, with the older
// file's content (empty for the folder); an older file keeps its inode (it
// was not rewritten in place). A machine where the read-only forms cannot be
// made skips them with the reason.
template <class F>
void ForEachUnwritableForm(const QString& path, const QByteArray& older, F step) {
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        std::unique_ptr<TReadOnlyFolder> folder;
        std::unique_ptr<TReadOnlyFile> file;
        QDir(path).removeRecursively();
        QFile::remove(path);
        quint64 inode = 0;
        if (form == 0) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            WriteAll(path, older);
            inode = InodeOf(path);
            if (form == 1)
                folder = std::make_unique<TReadOnlyFolder>(QFileInfo(path).absolutePath());
            else
                file = std::make_unique<TReadOnlyFile>(path);
            if ((folder && !folder->Effective()) || (file && !file->Effective()))
                GTEST_SKIP() << "no read-only " << (folder ? "folder" : "file")
                             << " can be made here for this user";
        }
        step(form == 0 ? QByteArray() : older);
        if (inode != 0) {
            EXPECT_EQ(InodeOf(path), inode);
        }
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
    if (bad == Bad::NoPermission && RunsAsUnprivilegedUserOnly()) return;
    const QString chosen = Path(QStringLiteral("chosen.xml"));
    MakeBad(chosen, bad, Example("template.xml"));
    const bool opens = bad == Bad::LongLine || bad == Bad::Large; // it holds the marker
    answers.Then(ChooseFile(chosen));
    if (opens) answers.Then(ChooserCancel());
    Click([&] { m->SpeedButton3Click(); });

    if (bad == Bad::Missing || CannotBeRead(bad)) {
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
    EXPECT_TRUE(RunCurrentTestAsUnprivilegedUser());
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        std::unique_ptr<TReadOnlyFolder> folder;
        quint64 inode = 0;
        if (variant == 0) {
            ASSERT_TRUE(QDir().mkpath(temporary)); // a folder in its place
        } else {
            QDir(temporary).removeRecursively();
            WriteAll(temporary, "an earlier temporary file\r\n");
            inode = InodeOf(temporary);
            folder = std::make_unique<TReadOnlyFolder>(dir.path());
            if (!folder->Effective())
                GTEST_SKIP() << "no read-only folder can be made here for this user";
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
            EXPECT_EQ(InodeOf(temporary), inode);
        }
    }
}

// A temporary.xml that is a link, symbolic (to a file of the user's, or to
// one it would make) or another name of a file of the user's: the File Open
// is refused with the file error naming temporary.xml before the chooser
// comes, and the file the link leads to keeps its bytes (or is not made).
TEST_F(OperationFiles, TemporaryFileThatIsALink) {
    const QString chosen = Path(QStringLiteral("chosen.xml"));
    WriteAll(chosen, Example("template.xml"));
    const QString temporary = Path(QStringLiteral("temporary.xml"));
    const QString target = Path(QStringLiteral("mine.xml"));
    const QByteArray mine = "a file of the user's\r\n";
    enum { Symbolic, Dangling, Hard };
    for (const int form : {Symbolic, Dangling, Hard}) {
        SCOPED_TRACE(form);
        QFile::remove(temporary);
        QFile::remove(target);
        if (form != Dangling) WriteAll(target, mine);
        if (form == Hard)
            ASSERT_EQ(::link(QFile::encodeName(target).constData(),
                             QFile::encodeName(temporary).constData()),
                      0);
        else
            ASSERT_TRUE(QFile::link(target, temporary));
        MessageScript::Clear();
        answers.Then(ChooseFile(chosen));
        ::Click(static_cast<QWidget*>(m->SpeedButton3));
        EXPECT_EQ(MessageScript::Shown(),
                  QStringList{QStringLiteral("File access denied: \"%1\"").arg(temporary)});
        EXPECT_TRUE(ProgramIdle());
        ExpectConfigurationKept();
        EXPECT_EQ(answers.Left(), 0u);
        if (form == Dangling) {
            EXPECT_FALSE(QFileInfo::exists(target));
        } else {
            EXPECT_EQ(ReadAll(target), mine);
        }
    }
    QFile::remove(temporary);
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

// File Open over channel rows that differ from every record of the file.
class OpenedConfiguration : public OperationFiles {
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

class OpenedValues : public OpenedConfiguration,
                     public ::testing::WithParamInterface<TUnusableValue> {};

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

// Everything the main window shows, to compare before and after an
// operation: for each named control of the window its visibility, enabled
// state and content (texts, list items and choice, check state, glyph, spin
// edit value and limits), then the image texts and the program-wide state
// that the configuration sets.
QStringList WindowSnapshot() {
    QStringList shot;
    for (QWidget* w : MainFrm->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->window() != MainFrm) continue;
        QString line = w->objectName() + (w->isHidden() ? QStringLiteral(" hidden") : QString()) +
                       (w->isEnabled() ? QString() : QStringLiteral(" disabled"));
        if (auto* e = qobject_cast<QLineEdit*>(w)) line += QStringLiteral(" text=") + e->text();
        if (auto* l = qobject_cast<QLabel*>(w)) line += QStringLiteral(" text=") + l->text();
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            QStringList items;
            for (int i = 0; i < c->count(); ++i)
                items << c->itemText(i);
            line +=
                QStringLiteral(" items=%1 index=%2").arg(items.join('|')).arg(c->currentIndex());
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            line += QStringLiteral(" checked=%1 glyph=%2")
                        .arg(b->isChecked())
                        .arg(b->property("glyph").toString());
        if (auto* sp = qobject_cast<TSpinEdit*>(w))
            line += QStringLiteral(" value=%1 limits=%2..%3 step=%4")
                        .arg(sp->Value())
                        .arg(sp->MinValue())
                        .arg(sp->MaxValue())
                        .arg(sp->Increment());
        shot << line;
    }
    for (const QByteArray& row : ChannelRows())
        shot << QStringLiteral("channel ") + QString::fromLatin1(row.toHex());
    shot << ImageTexts();
    shot << QStringLiteral("SectionsMask=%1 DisplayDataMask=%2 AllowedDipModes=%3 DipSwitchMode=%4")
                .arg(MainFrm->SectionsMask)
                .arg(MainFrm->DisplayDataMask)
                .arg(MainFrm->AllowedDipModes)
                .arg(MainFrm->DipSwitchMode);
    return shot;
}

// The first difference of two snapshots, for the failure message.
std::string FirstDifference(const QStringList& before, const QStringList& after) {
    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i])
            return (before[i] + QStringLiteral("  ->  ") + after[i]).toStdString();
    return before.size() == after.size() ? std::string() : "the number of controls differs";
}

// A configuration of the "Credit pulses with display" preset, country codes
// I, T, Mode 1 in the factory area and statistics of its own, in items that
// all differ from what the fixture's screen shows: the item texts by address.
QMap<QByteArray, QByteArray> CatalogCaseTexts() {
    QMap<QByteArray, QByteArray> texts;
    const char* const lines[8] = {"02010000FFFF1414", "0000FF00FFFF0A0A", "070610FFFFFF0100",
                                  "01030100FFFF1400", "01030200FFFF1400", "060005FFFFFF1414",
                                  "810101FFFFFF01FF", "800001FFFFFF01FF"};
    for (int k = 0; k < 8; ++k)
        texts[MapAddressText(quint16(0x0700 + 8 * k))] = lines[k];
    const QByteArray params = "010A0114031E00050001010100011000000002";
    for (int k = 0; k < 18; ++k)
        texts[MapAddressText(quint16(0x07A0 + k))] = params.mid(2 * k, 2);
    texts["0x07B2"] = "49542E2E2E2E2E2E";
    texts["0x0747"] = "05";
    for (int k = 0; k < 20; ++k) {
        texts[MapAddressText(quint16(0x07EA + k))] = "01";
        texts[MapAddressText(quint16(0x0800 + 3 * k))] =
            QByteArray::number(100 + k).rightJustified(6, '0');
    }
    return texts;
}

// The file of the texts with only the data lines whose address passes.
QByteArray FileOf(const QMap<QByteArray, QByteArray>& texts, const std::function<bool(int)>& keep) {
    QByteArray file;
    const QRegularExpression address(QStringLiteral("address=\"0x([0-9A-F]{4})\""));
    for (const QByteArray& line : WholeFile(texts).split('\n')) {
        const auto m = address.match(QString::fromLatin1(line));
        if (m.hasMatch() && !keep(m.captured(1).toInt(nullptr, 16))) continue;
        file += line + '\n';
    }
    return file;
}

// The file of those texts; without the items of 0x0700 to 0x07E9 when only
// channels and statistics are wanted.
QByteArray CatalogCaseFile(bool channelsAndStatisticsOnly) {
    return FileOf(CatalogCaseTexts(), [channelsAndStatisticsOnly](int at) {
        return !channelsAndStatisticsOnly || at < 0x0700 || at >= 0x07EA;
    });
}

// A catalog of the program's folder with one value that cannot be taken, or
// in the form of a named pipe, a folder or a file its user may not read, met
// only while the opened
// configuration is applied: by the display (ImageToScreen), by the
// line-function matching that the preset recognition runs (IdentifyPreset),
// by the country lists (RefreshCountryCodes) or by the statistics page
// (ShowStatistics).
enum class TCatalogForm { Pipe, Folder, NoPermission };

struct TUnusableCatalog {
    const char* name;
    const char* file;    // "qv36.ini" or "io.ini"
    const char* section; // nullptr: the file is in the form below
    const char* key;
    const char* value;
    const char* error; // the box; empty: the file error naming the catalog
    bool channelsAndStatisticsOnly;
    TCatalogForm form = TCatalogForm::Pipe;
};

void PrintTo(const TUnusableCatalog& c, std::ostream* os) {
    *os << c.name;
}

class OpenedCatalogs : public OpenedConfiguration,
                       public ::testing::WithParamInterface<TUnusableCatalog> {
protected:
    // The file as a named pipe that nobody writes.
    static bool MakePipe(const QString& path) {
        QFile::remove(path);
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }
};

// The opened file is refused whole: the error of the catalog value is
// shown, and every control of the window, the image and the program's
// state are as they were before the click on File Open.
TEST_P(OpenedCatalogs, FileIsRefusedWhole) {
    const TUnusableCatalog& c = GetParam();
    const bool pipe = !c.section && c.form == TCatalogForm::Pipe;
    if (!c.section && c.form == TCatalogForm::NoPermission && RunsAsUnprivilegedUserOnly()) return;
    const QString chosen = Path(QStringLiteral("catalogs.xml"));
    WriteAll(chosen, CatalogCaseFile(c.channelsAndStatisticsOnly));
    const QString catalog = Path(QString::fromLatin1(c.file));
    if (c.section) {
        TIniFile(catalog).WriteString(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                      QString::fromLatin1(c.value));
    } else if (c.form == TCatalogForm::Folder) {
        ASSERT_TRUE(QFile::remove(catalog));
        ASSERT_TRUE(QDir().mkpath(catalog));
    } else if (c.form == TCatalogForm::NoPermission) {
        ASSERT_TRUE(QFile::setPermissions(catalog, QFileDevice::Permissions()));
    } else {
        ASSERT_TRUE(MakePipe(catalog));
    }
    // Should the program open the pipe after all, it reads it as empty
    // instead of waiting for a writer for good.
    std::optional<TFifoWriter> writer;
    if (pipe) writer.emplace(catalog);
    const QStringList before = WindowSnapshot();

    answers.Then(ChooseFile(chosen));
    answers.Then(ChooserOk());
    ::Click(static_cast<QWidget*>(m->SpeedButton3));

    const QString error = *c.error ? QString::fromLatin1(c.error)
                                   : QStringLiteral("File access denied: \"%1\"").arg(catalog);
    EXPECT_EQ(MessageScript::Shown(), QStringList{error});
    EXPECT_TRUE(ProgramIdle());
    EXPECT_EQ(FirstDifference(before, WindowSnapshot()), "");
    if (writer) {
        EXPECT_EQ(writer->opened, 0) << "the pipe was opened";
    }
    writer.reset();
    QDir(catalog).removeRecursively();
    QFile::remove(catalog);
}

const TUnusableCatalog UnusableCatalogs[] = {
    // The display of the file's display type, LED 4 digits with show code 1.
    {"DisplayOptionsNotHex", "qv36.ini", "LED 4 digits", "dsp_opt", "ZZ",
     "'$ZZ' is not a valid integer value", false},
    {"ShowOptionNotHex", "qv36.ini", "LED 4 digits", "Not programmed", "G0",
     "'$G0' is not a valid integer value", false},
    // The matching of line 1, a credit pulse.
    {"DisplayMaskNotHex", "io.ini", "Credit pulse", "display mask", "XY",
     "'$XY' is not a valid integer value", false},
    {"LineFunctionsNotAFile", "io.ini", nullptr, nullptr, nullptr, "", false},
    // The country lists are the first to read the settings file.
    {"SettingsNotAFile", "qv36.ini", nullptr, nullptr, nullptr, "", false},
    // Without configuration items the statistics page is.
    {"SettingsNotAFileForStatistics", "qv36.ini", nullptr, nullptr, nullptr, "", true},
    // A folder in a catalog's place holds no catalog: it is no empty one.
    {"LineFunctionsAreAFolder", "io.ini", nullptr, nullptr, nullptr, "", false,
     TCatalogForm::Folder},
    {"SettingsAreAFolder", "qv36.ini", nullptr, nullptr, nullptr, "", false, TCatalogForm::Folder},
    {"SettingsAreAFolderForStatistics", "qv36.ini", nullptr, nullptr, nullptr, "", true,
     TCatalogForm::Folder},
    // Nor is a catalog that its user may not read.
    {"LineFunctionsCannotBeRead", "io.ini", nullptr, nullptr, nullptr, "", false,
     TCatalogForm::NoPermission},
    {"SettingsCannotBeRead", "qv36.ini", nullptr, nullptr, nullptr, "", false,
     TCatalogForm::NoPermission},
    {"SettingsCannotBeReadForStatistics", "qv36.ini", nullptr, nullptr, nullptr, "", true,
     TCatalogForm::NoPermission},
};

INSTANTIATE_TEST_SUITE_P(Files, OpenedCatalogs, ::testing::ValuesIn(UnusableCatalogs),
                         [](const ::testing::TestParamInfo<TUnusableCatalog>& info) {
                             return std::string(info.param.name);
                         });

// An image that the display cannot show once the file's values are in it
// (parameters that no preset gave, so the file's parameters find no place)
// refuses the file whole as well, with the error of the first digits missing.
TEST_F(OpenedConfiguration, ImageTheDisplayCannotShowRefusesTheFile) {
    const QString chosen = Path(QStringLiteral("catalogs.xml"));
    WriteAll(chosen, CatalogCaseFile(false));
    m->Edit10->clear();
    const QStringList before = WindowSnapshot();
    answers.Then(ChooseFile(chosen));
    answers.Then(ChooserOk());
    ::Click(static_cast<QWidget*>(m->SpeedButton3));

    EXPECT_EQ(MessageScript::Shown(), QStringList{"'$' is not a valid integer value"});
    EXPECT_TRUE(ProgramIdle());
    EXPECT_EQ(FirstDifference(before, WindowSnapshot()), "");
}

// Upload shows what it read through the same apply: a catalog value that
// cannot be taken leaves the screen and the image as they were.
TEST_F(OpenedConfiguration, UploadWithAnUnusableCatalogValueChangesNothing) {
    // Output 1 of the example configuration is a channel pulse.
    TIniFile(Path(QStringLiteral("io.ini")))
        .WriteString(QStringLiteral("Channel pulse"), QStringLiteral("display mask"),
                     QStringLiteral("XY"));
    answers.Then(ChooserOk());
    ::Click(static_cast<QWidget*>(m->SpeedButton10));

    EXPECT_EQ(MessageScript::Shown(), QStringList{"'$XY' is not a valid integer value"});
    EXPECT_TRUE(ProgramIdle());
    ExpectConfigurationKept();
}

// The same file with the catalogs as they are is taken whole: what the
// refusals above keep would have changed.
TEST_F(OpenedConfiguration, CatalogCaseFileIsTakenWithSoundCatalogs) {
    // Channels and statistics first, then the configuration as well.
    for (const bool part : {true, false}) {
        SCOPED_TRACE(part);
        const QString chosen = Path(QStringLiteral("catalogs.xml"));
        WriteAll(chosen, CatalogCaseFile(part));
        const QStringList before = WindowSnapshot();
        answers.Then(ChooseFile(chosen));
        answers.Then(ChooserOk());
        ::Click(static_cast<QWidget*>(m->SpeedButton3));
        EXPECT_EQ(MessageScript::Shown(), QStringList{});
        EXPECT_NE(ChannelRows(), rows);
        EXPECT_NE(m->Edit[13]->text(), image[11]); // the statistic counters
        if (!part) {
            EXPECT_EQ(m->Edit[2]->text(), QStringLiteral("02010000FFFF1414YYNN"));
            EXPECT_EQ(m->CountryCodes, QStringLiteral("IT......"));
            EXPECT_EQ(m->ComboBox[67]->currentIndex(), 1); // LED 4 digits
            EXPECT_EQ(m->ComboBox[68]->currentIndex(), 1); // Credit
        }
        EXPECT_NE(FirstDifference(before, WindowSnapshot()), "");
        MessageScript::Clear();
    }
}

// ------------------------------------------------ File Open, then Download

// The data items of the template in the factory area: address and length.
QList<QPair<quint16, int>> FactoryItems() {
    QList<QPair<quint16, int>> items;
    const QRegularExpression data(QStringLiteral("address=\"0x([0-9A-F]{4})\" length=\"(\\d+)\""));
    for (const QByteArray& line : Example("template.xml").split('\n')) {
        const auto m = data.match(QString::fromLatin1(line));
        const int address = m.hasMatch() ? m.captured(1).toInt(nullptr, 16) : 0;
        if (address >= 0x0740 && address <= 0x079F)
            items.append({quint16(address), m.captured(2).toInt()});
    }
    return items;
}

// Item texts that differ from the example memory in every section: the
// catalog case's configuration and statistics, channel records of their
// own, and factory items of their own, among them access masks that still
// free every area (bit 7 frees none).
QMap<QByteArray, QByteArray> OtherValuesTexts() {
    QMap<QByteArray, QByteArray> texts = CatalogCaseTexts();
    for (int n = 1; n <= 16; ++n)
        texts[MapAddressText(ChannelAddress(n))] =
            (QByteArray(12, char(n)) + QByteArray::fromHex("74010101")).toHex().toUpper();
    const QByteArray memory = ExampleMemory();
    for (const auto& [address, length] : FactoryItems()) {
        QByteArray bytes = memory.mid(address - SimSelector::MemoryStart, length);
        for (char& b : bytes)
            b = char(~b);
        texts[MapAddressText(address)] = bytes.toHex().toUpper();
    }
    for (quint16 mask = 0x0774; mask <= 0x0777; ++mask)
        texts[MapAddressText(mask)] = "7F";
    return texts;
}

// The first selector address at which two images of memory from Start
// differ, with both bytes; empty when they are equal.
std::string FirstDifferentByte(const QByteArray& before, const QByteArray& after,
                               int start = SimSelector::MemoryStart) {
    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i])
            return QStringLiteral("0x%1: %2 -> %3")
                .arg(start + i, 4, 16, QLatin1Char('0'))
                .arg(quint8(before[i]), 2, 16, QLatin1Char('0'))
                .arg(quint8(after[i]), 2, 16, QLatin1Char('0'))
                .toStdString();
    return before.size() == after.size() ? std::string() : "the sizes differ";
}

// The chooser answered with a click on its OK or Cancel button.
ModalAnswers::Action ChooserClick(bool ok) {
    return [ok](QWidget* w) {
        EXPECT_EQ(w, ParsFrm);
        ::Click(ok ? ParsFrm->Button1 : ParsFrm->Button2);
    };
}

// A Download after a File Open, each operation started by a click on its
// tool button against the simulated selector.
class OpenThenDownload : public OperationFiles {
protected:
    enum class TOpen { None, Cancelled, Refused, Applied };

    // A click on a tool button once the operation before has ended: the
    // busy indication lets no click through before.
    static void ClickWhenIdle(QWidget* button) {
        EXPECT_TRUE(ProgramIdle()) << "the operation before did not end";
        ::Click(button);
    }

    // From the start-up's document (template.xml, the configuration marked
    // by the first preset) and the example memory: an Upload when asked,
    // then a File Open of the other values (none; cancelled in the chooser;
    // refused by a catalog value that the file's display type cannot take;
    // applied), then a Download with OK. The selector's memory after it.
    QByteArray MemoryAfterDownload(bool upload, TOpen open) {
        EXPECT_TRUE(sim.SetMemory(SimSelector::MemoryStart, ExampleMemory()));
        ParsFrm->LoadXmlFile(Path(QStringLiteral("template.xml")));
        m->SectionsMask = 0x02;
        MessageScript::Clear();
        QStringList boxes;
        if (upload) {
            answers.Then(ChooserClick(true));
            ClickWhenIdle(m->SpeedButton10);
            boxes << Text(192);
        }
        if (open != TOpen::None) {
            const QString chosen = Path(QStringLiteral("other.xml"));
            WriteAll(chosen, WholeFile(OtherValuesTexts()));
            const QString settings = Path(QStringLiteral("qv36.ini"));
            const QByteArray sound = ReadAll(settings);
            if (open == TOpen::Refused) {
                TIniFile(settings).WriteString(QStringLiteral("LED 4 digits"),
                                               QStringLiteral("dsp_opt"), QStringLiteral("ZZ"));
                boxes << QStringLiteral("'$ZZ' is not a valid integer value");
            }
            answers.Then(ChooseFile(chosen));
            answers.Then(ChooserClick(open != TOpen::Cancelled));
            ClickWhenIdle(m->SpeedButton3);
            WriteAll(settings, sound);
        }
        answers.Then(ChooserClick(true));
        ClickWhenIdle(m->SpeedButton9);
        boxes << Text(192);
        EXPECT_EQ(MessageScript::Shown(), boxes);
        EXPECT_TRUE(ProgramIdle());
        EXPECT_EQ(answers.Left(), 0u) << "a window that was answered never opened";
        return sim.Memory();
    }
};

struct TUnappliedOpen {
    const char* name;
    bool upload;  // an Upload before the File Open
    bool refused; // refused by a check; else cancelled in the chooser
};

void PrintTo(const TUnappliedOpen& c, std::ostream* os) {
    *os << c.name;
}

class UnappliedOpen : public OpenThenDownload,
                      public ::testing::WithParamInterface<TUnappliedOpen> {};

// A File Open that is not applied changes nothing on the screen, and leaves
// nothing of its file for the Download either: the selector's memory after
// the Download is the one the same steps without the File Open leave.
TEST_P(UnappliedOpen, LeavesNothingOfItsFileForADownload) {
    const TUnappliedOpen& c = GetParam();
    const QByteArray without = MemoryAfterDownload(c.upload, TOpen::None);
    const QByteArray after =
        MemoryAfterDownload(c.upload, c.refused ? TOpen::Refused : TOpen::Cancelled);
    EXPECT_EQ(FirstDifferentByte(without, after), "");
}

const TUnappliedOpen UnappliedOpens[] = {
    {"CancelledAfterUpload", true, false},
    {"RefusedAfterUpload", true, true},
    {"CancelledWithoutUpload", false, false},
    {"RefusedWithoutUpload", false, true},
};

INSTANTIATE_TEST_SUITE_P(Files, UnappliedOpen, ::testing::ValuesIn(UnappliedOpens),
                         [](const ::testing::TestParamInfo<TUnappliedOpen>& info) {
                             return std::string(info.param.name);
                         });

// An applied File Open's factory items, which the image does not hold, go
// with the Download: the access masks among them. The factory bytes between
// the items stay as the Download without the File Open leaves them.
TEST_F(OpenThenDownload, AppliedOpenSendsItsFactoryItems) {
    const QByteArray without = MemoryAfterDownload(true, TOpen::None);
    const QByteArray after = MemoryAfterDownload(true, TOpen::Applied);
    const QMap<QByteArray, QByteArray> texts = OtherValuesTexts();
    QByteArray expected = without;
    for (const auto& [address, length] : FactoryItems())
        expected.replace(address - SimSelector::MemoryStart, length,
                         QByteArray::fromHex(texts[MapAddressText(address)]));
    const int factory = 0x0740 - SimSelector::MemoryStart;
    EXPECT_EQ(FirstDifferentByte(expected.mid(factory, 0x60), after.mid(factory, 0x60), 0x0740),
              "");
    EXPECT_EQ(after.mid(SimSelector::MaskAddress - SimSelector::MemoryStart, 4).toHex(),
              "7f7f7f7f");
}

// ------------------------------------------- File Open, File Save, Download by hand

// The file dialog answered as the user answers it, in the file's folder:
// the file's name typed into the name box, then a click on the dialog's
// Open or Save button.
ModalAnswers::Action TypeFileName(const QString& path) {
    return [path](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(d) << "a file dialog was waited for, " << w->objectName().toStdString()
                       << " came";
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(name && buttons) << "the file dialog has no name box or buttons";
        // The folder open and the file picked in its list, as the user
        // leaves them before typing; the name typed is the one taken.
        d->setDirectory(QFileInfo(path).absolutePath());
        d->selectFile(QFileInfo(path).fileName());
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QFileInfo(path).fileName());
        QAbstractButton* accept = nullptr;
        for (QAbstractButton* b : buttons->buttons())
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) accept = b;
        ASSERT_TRUE(accept && accept->isEnabled())
            << "the file dialog takes no click on its button for " << path.toStdString();
        ASSERT_EQ(d->selectedFiles(), QStringList{path}) << "typed: " << name->text().toStdString();
        ::Click(accept);
        EXPECT_FALSE(d->isVisible()) << "the file dialog did not take " << path.toStdString()
                                     << " (its name box: " << name->text().toStdString() << ")";
    };
}

// The chooser's node with the caption.
QTreeWidgetItem* NodeCaptioned(const QString& caption) {
    for (QTreeWidgetItem* n : ParsFrm->Nodes())
        if (n->text(0) == caption) return n;
    return nullptr;
}

// The chooser answered with clicks on the state pictures of the nodes with
// the captions, then a click on OK or Cancel.
ModalAnswers::Action ChooserClicks(const QStringList& pictures, bool ok) {
    return [pictures, ok](QWidget* w) {
        ASSERT_EQ(w, ParsFrm) << "the chooser was waited for";
        for (const QString& caption : pictures) {
            QTreeWidgetItem* node = NodeCaptioned(caption);
            ASSERT_TRUE(node) << caption.toStdString();
            ParsFrm->TreeView1->scrollToItem(node);
            const QRect picture = ParsFrm->TreeView1->StatePictureRect(node);
            ASSERT_FALSE(picture.isEmpty()) << caption.toStdString();
            ClickAt(ParsFrm->TreeView1->viewport(), QPointF(picture.center()));
        }
        ::Click(ok ? ParsFrm->Button1 : ParsFrm->Button2);
    };
}

// Every node of the chooser: caption, state and its item's text.
QStringList ChooserSnapshot() {
    QStringList shot;
    for (QTreeWidgetItem* n : ParsFrm->Nodes())
        shot << QStringLiteral("%1 %2 %3")
                    .arg(n->text(0))
                    .arg(TParsFrm::NodeState(n))
                    .arg(QString::fromLatin1(TParsFrm::NodeItem(n)->Text()));
    return shot;
}

// The blocks a Download wrote, as "address: data" lines.
QStringList WrittenBlocks(const QList<QPair<quint16, QByteArray>>& blocks) {
    QStringList out;
    for (const auto& [address, data] : blocks)
        out << QString::fromLatin1(MapAddressText(address) + ": " + data.toHex().toUpper());
    return out;
}

bool IsChannel(int address) {
    return address >= 0x0600 && address <= 0x06FF;
}

// The data lines of a saved file whose address passes.
QStringList SavedLines(const QByteArray& file, const std::function<bool(int)>& take) {
    QStringList out;
    const QRegularExpression address(QStringLiteral("address=\"0x([0-9A-F]{4})\""));
    for (const QByteArray& line : file.split('\n')) {
        const auto m = address.match(QString::fromLatin1(line));
        if (m.hasMatch() && take(m.captured(1).toInt(nullptr, 16)))
            out << QString::fromLatin1(line.trimmed());
    }
    return out;
}

// The operations of the tool bar as the user runs them, each with a click
// on its tool button once the one before has ended, the file dialogs
// answered with the name typed and the chooser with clicks.
class ByHand : public OpenThenDownload {
protected:
    void Upload() {
        answers.Then(ChooserClicks({}, true));
        Run(m->SpeedButton10);
    }
    void Open(const QString& file, bool ok) {
        answers.Then(TypeFileName(file));
        answers.Then(ChooserClicks({}, ok));
        Run(m->SpeedButton3);
    }
    void Save(const QString& file, const QStringList& pictures = {}) {
        answers.Then(ChooserClicks(pictures, true));
        answers.Then(TypeFileName(file));
        Run(m->SpeedButton4);
    }
    // The blocks the Download wrote.
    QStringList Download(const QStringList& pictures = {}) {
        sim.ClearRecords();
        answers.Then(ChooserClicks(pictures, true));
        Run(m->SpeedButton9);
        return WrittenBlocks(Blocks(3));
    }
    // The operation of the tool button has ended, its windows answered.
    void Run(QWidget* button) {
        ClickWhenIdle(button);
        EXPECT_TRUE(ProgramIdle()) << "the operation did not end";
        EXPECT_EQ(answers.Left(), 0u) << "a window that was answered never opened";
    }
    // The example memory in the selector, no box shown yet.
    void Restart() {
        ASSERT_TRUE(sim.SetMemory(SimSelector::MemoryStart, ExampleMemory()));
        MessageScript::Clear();
    }
};

// A file with an item text that is not whole bytes of hex.
struct TNotWholeBytes {
    const char* name;
    QMap<QByteArray, QByteArray> texts; // over the other values of every item
    const char* error;
};

void PrintTo(const TNotWholeBytes& c, std::ostream* os) {
    *os << c.name;
}

class OpenedNotWholeBytes : public ByHand, public ::testing::WithParamInterface<TNotWholeBytes> {};

// After an Upload, the file is refused whole with the conversion error: the
// window, the chooser's document and SectionsMask are as the Upload left
// them, and the next Download writes the blocks that a Download without the
// File Open writes, and leaves the same memory.
TEST_P(OpenedNotWholeBytes, IsRefusedWholeAndLeavesNothingForADownload) {
    const TNotWholeBytes& c = GetParam();
    Restart();
    Upload();
    const QStringList without = Download();
    const QByteArray memoryWithout = sim.Memory();
    EXPECT_EQ(MessageScript::Shown(), QStringList({Text(192), Text(192)}));

    Restart();
    QMap<QByteArray, QByteArray> texts = OtherValuesTexts();
    texts.insert(c.texts);
    const QString chosen = Path(QStringLiteral("bytes.xml"));
    WriteAll(chosen, WholeFile(texts));
    Upload();
    const QStringList window = WindowSnapshot(), chooser = ChooserSnapshot();
    const quint8 sections = m->SectionsMask;
    Open(chosen, true);
    EXPECT_EQ(MessageScript::Shown(), QStringList({Text(192), QString::fromLatin1(c.error)}));
    EXPECT_EQ(FirstDifference(window, WindowSnapshot()), "");
    EXPECT_EQ(FirstDifference(chooser, ChooserSnapshot()), "");
    EXPECT_EQ(m->SectionsMask, sections);

    EXPECT_EQ(Download(), without);
    EXPECT_EQ(FirstDifferentByte(memoryWithout, sim.Memory()), "");
}

const TNotWholeBytes NotWholeBytes[] = {
    {"OptionNotHex", {{"0x07EA", "0Z"}}, "'$0Z' is not a valid integer value"},
    {"OptionOneDigit", {{"0x07EA", "1"}}, "'$1' is not a valid integer value"},
    {"OptionTwoBytes", {{"0x07EB", "0102"}}, "'$0102' is not a valid integer value"},
    {"CounterOneDigitShort", {{"0x0800", "00012"}}, "'$2' is not a valid integer value"},
    {"CounterTwoBytes", {{"0x0839", "0001"}}, "'$0001' is not a valid integer value"},
    {"ModeByteOneDigit", {{"0x0747", "5"}}, "'$5' is not a valid integer value"},
    {"FactoryItemNotHex", {{"0x0749", "G0"}}, "'$G0' is not a valid integer value"},
    {"FactoryItemOddLength", {{"0x076C", "1234567"}}, "'$7' is not a valid integer value"},
    {"ChannelOddLength",
     {{"0x0600", "47553A4A2964060605050404010101011"}},
     "'$1' is not a valid integer value"},
    {"LineRecordOddLength", {{"0x0700", "0100FFFF0000FF05F"}}, "'$F' is not a valid integer value"},
    {"ParameterOneDigit", {{"0x07A5", "5"}}, "'$5' is not a valid integer value"},
    {"CountryCodesOddLength",
     {{"0x07B2", "49542E2E2E2E2E2E2"}},
     "'$2' is not a valid integer value"},
};

INSTANTIATE_TEST_SUITE_P(Files, OpenedNotWholeBytes, ::testing::ValuesIn(NotWholeBytes),
                         [](const ::testing::TestParamInfo<TNotWholeBytes>& info) {
                             return std::string(info.param.name);
                         });

// The chooser's states of before a File Open that is cancelled or refused.
struct TStatesPutBack {
    const char* name;
    bool partOpened; // after the Upload, an applied File Open of some items
    bool refused;    // the File Open refused by a value; else cancelled
};

void PrintTo(const TStatesPutBack& c, std::ostream* os) {
    *os << c.name;
}

class StatesPutBack : public ByHand, public ::testing::WithParamInterface<TStatesPutBack> {};

// A File Open that is not applied puts back the chooser's states of before
// it: the File Save after it writes, byte for byte, the file that the same
// steps without it write, with the factory items and the counters that only
// the document holds. The file not applied holds channels only, so that its
// load leaves every other node not available.
TEST_P(StatesPutBack, FileSaveIsTheOneWithoutTheFileOpen) {
    const TStatesPutBack& c = GetParam();
    const QString part = Path(QStringLiteral("part.xml"));
    WriteAll(part, FileOf(OtherValuesTexts(), [](int address) {
                 return IsChannel(address) || (address >= 0x0740 && address <= 0x079F) ||
                        address >= 0x0800;
             }));
    QMap<QByteArray, QByteArray> texts;
    for (int n = 1; n <= 16; ++n)
        texts[MapAddressText(ChannelAddress(n))] = QByteArray(16, char(0x20 + n)).toHex().toUpper();
    if (c.refused) texts["0x06F0"] = "47553X4A296406060505040401010101";
    const QString channels = Path(QStringLiteral("channels.xml"));
    WriteAll(channels, FileOf(texts, IsChannel));

    QByteArray saved[2];
    for (const bool withOpen : {false, true}) {
        SCOPED_TRACE(withOpen);
        Restart();
        Upload();
        if (c.partOpened) Open(part, true);
        if (withOpen) Open(channels, c.refused);
        const QString file =
            Path(withOpen ? QStringLiteral("with.xml") : QStringLiteral("without.xml"));
        Save(file);
        saved[withOpen] = ReadAll(file);
        QStringList boxes{Text(192)};
        if (withOpen && c.refused) boxes << QStringLiteral("'$3X' is not a valid integer value");
        EXPECT_EQ(MessageScript::Shown(), boxes);
    }
    // The factory items and the counters are in the file.
    EXPECT_EQ(SavedLines(saved[0], [](int a) { return a == 0x0744 || a == 0x0839; }).size(), 2);
    const auto every = [](int) { return true; };
    EXPECT_EQ(SavedLines(saved[1], every), SavedLines(saved[0], every));
    EXPECT_TRUE(saved[1] == saved[0]) << "the files differ";
}

const TStatesPutBack StatesPutBackCases[] = {
    {"CancelledAfterUpload", false, false},
    {"RefusedAfterUpload", false, true},
    {"CancelledAfterPartOpened", true, false},
    {"RefusedAfterPartOpened", true, true},
};

INSTANTIATE_TEST_SUITE_P(Files, StatesPutBack, ::testing::ValuesIn(StatesPutBackCases),
                         [](const ::testing::TestParamInfo<TStatesPutBack>& info) {
                             return std::string(info.param.name);
                         });

// A File Open of channels only adds the channels to the sections marked: the
// File Save after it still writes the configuration and the statistic
// options of the screen, those of the File Save before it.
TEST_F(ByHand, OpenedChannelsKeepTheOtherSectionsMarked) {
    Restart();
    Upload();
    const QString before = Path(QStringLiteral("before.xml"));
    Save(before);
    const QString channels = Path(QStringLiteral("channels.xml"));
    WriteAll(channels, FileOf(OtherValuesTexts(), IsChannel));
    Open(channels, true);
    const QString after = Path(QStringLiteral("after.xml"));
    Save(after);

    const auto screenItems = [](int a) {
        return a >= 0x0700 && a <= 0x07FD && (a < 0x0740 || a > 0x079F);
    };
    const QStringList kept = SavedLines(ReadAll(before), screenItems);
    ASSERT_EQ(kept.size(), 8 + 18 + 1 + 20); // lines, parameters, country codes, options
    EXPECT_EQ(SavedLines(ReadAll(after), screenItems), kept);
    EXPECT_EQ(SavedLines(ReadAll(after), IsChannel),
              SavedLines(FileOf(OtherValuesTexts(), IsChannel), IsChannel));
}

// A section that the screen marks, in the chooser of a File Save or a
// Download, after a File Open that left its items not available.
struct TMarkedGroup {
    const char* name;
    bool download; // else File Save
    const char* group;
    int first, last; // the addresses of the section's items
};

void PrintTo(const TMarkedGroup& c, std::ostream* os) {
    *os << c.name;
}

class MarkedGroup : public ByHand, public ::testing::WithParamInterface<TMarkedGroup> {};

// The section's group node shows chosen: one click on its state picture
// leaves the section's items out of the file or the Download, and the
// channels go as they are.
TEST_P(MarkedGroup, OneClickLeavesTheSectionOut) {
    const TMarkedGroup& c = GetParam();
    Restart();
    Upload();
    const QString channels = Path(QStringLiteral("channels.xml"));
    WriteAll(channels, FileOf(OtherValuesTexts(), IsChannel));
    Open(channels, true);
    const auto section = [&c](int a) { return a >= c.first && a <= c.last; };
    QStringList left, sent;
    if (c.download) {
        for (const QString& block : Download({QString::fromLatin1(c.group)})) {
            const int a = block.mid(2, 4).toInt(nullptr, 16);
            if (section(a)) left << block;
            if (IsChannel(a)) sent << block;
        }
    } else {
        const QString file = Path(QStringLiteral("saved.xml"));
        Save(file, {QString::fromLatin1(c.group)});
        left = SavedLines(ReadAll(file), section);
        sent = SavedLines(ReadAll(file), IsChannel);
    }
    EXPECT_EQ(left, QStringList());
    EXPECT_EQ(sent.size(), 16);
}

const TMarkedGroup MarkedGroups[] = {
    {"SavedWithoutConfiguration", false, "Configuration", 0x0700, 0x07B9},
    {"SavedWithoutStatistics", false, "Statistics", 0x07EA, 0x083B},
    {"DownloadedWithoutConfiguration", true, "Configuration", 0x0700, 0x07B9},
    {"DownloadedWithoutStatistics", true, "Statistics", 0x07EA, 0x083B},
};

INSTANTIATE_TEST_SUITE_P(Files, MarkedGroup, ::testing::ValuesIn(MarkedGroups),
                         [](const ::testing::TestParamInfo<TMarkedGroup>& info) {
                             return std::string(info.param.name);
                         });

// ------------------------------------------------------------------ File Save

TEST_F(OperationFiles, SavedFileThatCannotBeWritten) {
    m->SectionsMask = 0x01;
    const QString saved = Path(QStringLiteral("saved.xml"));
    EXPECT_TRUE(RunCurrentTestAsUnprivilegedUser());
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
    if (bad == Bad::NoPermission && RunsAsUnprivilegedUserOnly()) return;
    const QString path = Path(QStringLiteral("fw.u19"));
    // A sound file for this boot loader: the header record and an end record.
    const QByteArray good = "S00C000051563336424C313030C4\r\nS9030000FC\r\n";
    MakeBad(path, bad, good);
    const QByteArray before =
        CannotBeRead(bad) || bad == Bad::Missing ? QByteArray() : ReadAll(path);
    DwnlFrm->FormActivate();
    DwnlFrm->Label1->setText(path);
    DwnlFrm->FileChosen = true;
    sim.ClearRecords();
    Click([] { DwnlFrm->Button3Click(); });

    if (bad == Bad::Empty) {
        // No line 1 for this boot loader: known once the boot loader has
        // answered, and nothing is sent to it.
        EXPECT_EQ(MessageScript::Shown(), QStringList{Text(303)});
    } else {
        // A file that cannot be read, or holds a line that is no record, is
        // refused while the selector still runs its own firmware.
        ExpectOneBoxNaming(path);
        EXPECT_TRUE(sim.Frames().isEmpty());
        EXPECT_FALSE(sim.InBootLoader());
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
    EXPECT_TRUE(RunCurrentTestAsUnprivilegedUser());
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

// ---------------------------------------------------------------- statistics

// What the Statistics page shows: each slot's option and counter.
QStringList StatisticsSlots() {
    QStringList shown;
    for (int i = 1; i <= 20; ++i)
        shown << QStringLiteral("%1 %2")
                     .arg(MainFrm->ComboBox[size_t(69 + i)]->currentIndex())
                     .arg(MainFrm->umNumberEdit[size_t(208 + i)]->Value());
    return shown;
}

// Read, then Write, with a settings file that its user may not read: its
// statistic options are unknown, not absent. Each click is refused with the
// file error naming the file; the page shows what it showed, and no option
// is written and no counter erased in the selector.
TEST_F(OperationFiles, StatisticsWithASettingsFileThatCannotBeRead) {
    if (RunsAsUnprivilegedUserOnly()) return;
    const QString settings = Path(QStringLiteral("qv36.ini"));
    m->TabbedNotebook1->setCurrentWidget(m->NotebookPage[3]);
    const QStringList shown = StatisticsSlots();
    const QByteArray memory = sim.Memory();
    ASSERT_TRUE(QFile::setPermissions(settings, QFileDevice::Permissions()));
    for (QPushButton* button : {m->Button5, m->Button6}) {
        SCOPED_TRACE(button->objectName().toStdString());
        MessageScript::Clear();
        EXPECT_TRUE(ProgramIdle()) << "the operation before did not end";
        ::Click(button);
        EXPECT_EQ(MessageScript::Shown(),
                  QStringList{QStringLiteral("File access denied: \"%1\"").arg(settings)});
        EXPECT_TRUE(ProgramIdle());
        EXPECT_EQ(StatisticsSlots(), shown);
    }
    EXPECT_EQ(FirstDifferentByte(memory, sim.Memory()), "");
    EXPECT_EQ(sim.StoreCount(), 0);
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
// the type as not supported, as a missing file does; a folder in the file's
// place, or a file that cannot be read, is no file of limits: the window's
// start is refused with the file error naming it, and no type is known.
// Nothing is written.
TEST_P(ProductionFiles, LimitsFile) {
    const Bad bad = GetParam();
    if (bad == Bad::NoPermission && RunsAsUnprivilegedUserOnly()) return;
    const QString path = FtFrm->ProductionPath();
    MakeBad(path, bad, Example("Production.ini"));
    const QByteArray before =
        bad == Bad::Missing || CannotBeRead(bad) ? QByteArray() : ReadAll(path);
    const bool sound = bad == Bad::LongLine || bad == Bad::Large;
    Click([] { FtFrm->FormActivate(); });
    FtFrm->Timer84->stop();
    bool loaded = false;
    Click([&] { loaded = FtFrm->LoadTestLimits(); });
    EXPECT_EQ(loaded, sound);
    if (sound) {
        EXPECT_EQ(MessageScript::Shown(), QStringList{});
    } else if (CannotBeRead(bad)) {
        EXPECT_EQ(MessageScript::Shown(),
                  QStringList({QStringLiteral("File access denied: \"%1\"").arg(path),
                               QStringLiteral("QV36") + LoadText(15)}));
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
