// A Cancel or a refusal changes nothing: an Upload that is cancelled in the
// chooser or refused leaves the chooser's document, its node states, the
// marks and the screen as they were; a Statistics Read that is refused or
// stops half way fills no holder; a preset pick that is refused changes
// nothing and leaves the list on the preset that is shown; a Download, a
// Statistics Write or an erase whose access is refused or whose password
// dialog is cancelled writes nothing. Every step is a click on the program's
// own buttons or a key in its dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <iterator>
#include <optional>
#include <vector>

#include "BadFileKinds.h"
#include "FaultFixture.h"
#include "link/NVMemory.core.h"
#include "platform/Globals.core.h"
#include "platform/IniFile.core.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/UserInput.h"
#include "tools/ErFrm.h"
#include "widgets/umEdit.h"

namespace {

// The chooser answered with a click on its OK or Cancel button.
ModalAnswers::Action ChooserClick(bool ok) {
    return [ok](QWidget* w) {
        EXPECT_EQ(w, ParsFrm);
        ::Click(ok ? ParsFrm->Button1 : ParsFrm->Button2);
    };
}

// The template with every item's text taken from a memory image.
QByteArray FileOf(const QByteArray& memory) {
    const QRegularExpression data(QStringLiteral("address=\"0x([0-9A-F]{4})\" length=\"(\\d+)\""));
    QByteArray out;
    for (QByteArray line : Example("template.xml").split('\n')) {
        const auto m = data.match(QString::fromLatin1(line));
        if (m.hasMatch()) {
            const int at = m.captured(1).toInt(nullptr, 16) - SimSelector::MemoryStart;
            line.replace("></Data>",
                         ">" + memory.mid(at, m.captured(2).toInt()).toHex().toUpper() + "</Data>");
        }
        out += line + '\n';
    }
    return out;
}

// The bytes of the template's factory items in a memory image.
QByteArray FactoryItemBytes(const QByteArray& memory) {
    const QRegularExpression data(
        QStringLiteral("address=\"0x(07[4-9][0-9A-F])\" length=\"(\\d+)\""));
    QByteArray bytes;
    for (const QByteArray& line : Example("template.xml").split('\n')) {
        const auto m = data.match(QString::fromLatin1(line));
        if (m.hasMatch())
            bytes += memory.mid(m.captured(1).toInt(nullptr, 16) - SimSelector::MemoryStart,
                                m.captured(2).toInt());
    }
    return bytes;
}

// The example memory with factory data of its own (the access masks and the
// mode byte, which the screen shows, as they are).
QByteArray OtherFactoryMemory() {
    QByteArray memory = ExampleMemory();
    for (int address = 0x0740; address <= 0x079F; ++address) {
        if (address == 0x0747 || (address >= 0x0774 && address <= 0x0777)) continue;
        char& b = memory[address - SimSelector::MemoryStart];
        b = char(~b);
    }
    return memory;
}

// A file in place of a data file of the working folder turns into a folder
// of that name for the object's lifetime.
class TFolderInPlace {
public:
    explicit TFolderInPlace(const QString& path) : m_path(path), m_bytes(ReadAll(path)) {
        QFile::remove(path);
        EXPECT_TRUE(QDir().mkpath(path));
    }
    ~TFolderInPlace() {
        QDir(m_path).removeRecursively();
        WriteAll(m_path, m_bytes);
    }
    TFolderInPlace(const TFolderInPlace&) = delete;
    TFolderInPlace& operator=(const TFolderInPlace&) = delete;

private:
    QString m_path;
    QByteArray m_bytes;
};

// True when a received frame is a 255 request with the sub-command at Addr.
bool IsBlock(const QByteArray& f, quint8 sub, quint16 addr) {
    return f.size() >= 8 && quint8(f[3]) == 255 && quint8(f[4]) == sub &&
           quint16((quint8(f[5]) << 8) | quint8(f[6])) == addr;
}

// The main window over the transfer fixture's working folder, every
// operation started by a click.
class Unchanged : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        linktest::EnsureWindows();
        ASSERT_TRUE(sim.SetMemory(SimSelector::MemoryStart, ExampleMemory()));
        sim.SetMasks(0xFF, 0xFF, 0xFF, 0xFF);
        m->AccessMasks = {0xFF, 0xFF, 0xFF, 0xFF};
    }
    void TearDown() override {
        DisarmLineFaults(sim, &lineFaults);
        ExchangeTest::TearDown();
    }

    // A click on a button once the operation before has ended: the busy
    // indication lets no click through before.
    static void ClickWhenIdle(QWidget* button) {
        EXPECT_TRUE(ProgramIdle()) << "the operation before did not end";
        ::Click(button);
        EXPECT_TRUE(ProgramIdle()) << "the operation did not end";
    }

    // The selector does not answer its first read or write at the address.
    void NoAnswerTo(quint8 sub, quint16 address) {
        QObject::connect(&sim, &SimSelector::FrameReceived, &lineFaults,
                         [this, sub, address, done = false](const QByteArray& f) mutable {
                             if (done || !IsBlock(f, sub, address)) return;
                             done = true;
                             sim.InjectFault(SimFault::NoAnswer, false);
                         });
    }

    // File Save of every section chosen; the file written.
    QByteArray Saved() {
        const QString path = Path(QStringLiteral("saved.xml"));
        QFile::remove(path);
        answers.Then(ChooserClick(true));
        answers.Then(ChooseFile(path));
        ClickWhenIdle(m->SpeedButton4);
        return ReadAll(path);
    }

    // Download of every section the chooser offers; the boxes it showed.
    QStringList Download() {
        MessageScript::Clear();
        answers.Then(ChooserClick(true));
        ClickWhenIdle(m->SpeedButton9);
        return MessageScript::Shown();
    }

    // Upload of every section, with OK in the chooser.
    void UploadAll() {
        MessageScript::Clear();
        answers.Then(ChooserClick(true));
        ClickWhenIdle(m->SpeedButton10);
        ASSERT_EQ(MessageScript::Shown(), QStringList{Text(192)});
    }

    // The blocks written since the records were cleared.
    QList<quint16> Written() const {
        QList<quint16> out;
        for (const auto& [address, data] : Blocks(3))
            out << address;
        return out;
    }

    QObject lineFaults; // context of the faults put on the line
};

// What the screen shows of the configuration, and the marks.
QStringList Screen() {
    QStringList shot = ImageTexts();
    for (const QByteArray& row : ChannelRows())
        shot << QString::fromLatin1(row.toHex());
    for (int slot = 1; slot <= 20; ++slot) {
        shot << MainFrm->ComboBox[size_t(69 + slot)]->currentText();
        shot << QString::number(MainFrm->umNumberEdit[size_t(208 + slot)]->Value());
    }
    // The line functions' choices and notes.
    for (int line = 1; line <= 8; ++line) {
        shot << QString::number(MainFrm->ComboBox[size_t(99 + line)]->currentIndex());
        shot << MainFrm->Label[size_t(125 + line)]->text();
    }
    shot << QStringLiteral("SectionsMask=%1").arg(MainFrm->SectionsMask);
    return shot;
}

// ------------------------------------------------------------------ Upload

struct TUnfinishedUpload {
    const char* name;
    bool ok;         // OK in the chooser; else Cancel
    bool readFails;  // the selector does not answer the read of line 1
    bool catalogDir; // io.ini is a folder while the configuration takes the blocks
};

void PrintTo(const TUnfinishedUpload& c, std::ostream* os) {
    *os << c.name;
}

class UnfinishedUpload : public Unchanged, public ::testing::WithParamInterface<TUnfinishedUpload> {
protected:
    // After an applied File Open of a file with factory data of its own: the
    // Upload when asked, then a File Save and a Download of every section.
    // The file saved and the selector's memory after the Download.
    QPair<QByteArray, QByteArray> AfterOpen(const TUnfinishedUpload* upload) {
        EXPECT_TRUE(sim.SetMemory(SimSelector::MemoryStart, ExampleMemory()));
        ParsFrm->LoadXmlFile(Path(QStringLiteral("template.xml")));
        m->SectionsMask = 0x02;
        const QString opened = Path(QStringLiteral("other.xml"));
        WriteAll(opened, FileOf(OtherFactoryMemory()));
        MessageScript::Clear();
        answers.Then(ChooseFile(opened));
        answers.Then(ChooserClick(true));
        ClickWhenIdle(m->SpeedButton3);
        EXPECT_EQ(MessageScript::Shown(), QStringList{});

        if (upload) {
            const QStringList screen = Screen();
            MessageScript::Clear();
            answers.Then(ChooserClick(upload->ok));
            if (upload->readFails) NoAnswerTo(2, 0x0700);
            {
                std::optional<TFolderInPlace> folder;
                if (upload->catalogDir) folder.emplace(Path(QStringLiteral("io.ini")));
                ClickWhenIdle(m->SpeedButton10);
            }
            DisarmLineFaults(sim, &lineFaults);
            const QStringList boxes = MessageScript::Shown();
            if (upload->readFails) {
                EXPECT_EQ(boxes, QStringList{Text(125)});
            } else if (upload->catalogDir) {
                EXPECT_EQ(boxes.size(), 1);
                EXPECT_TRUE(boxes.join('|').contains(Path(QStringLiteral("io.ini"))))
                    << boxes.join('|').toStdString();
            } else {
                EXPECT_EQ(boxes, QStringList{});
            }
            EXPECT_EQ(Screen(), screen);
        }
        const QByteArray saved = Saved();
        sim.ClearRecords();
        EXPECT_EQ(Download(), QStringList{Text(192)});
        EXPECT_EQ(Blocks(3).size(), 121);
        EXPECT_EQ(answers.Left(), 0u) << "a window that was answered never opened";
        return {saved, sim.Memory()};
    }
};

// The file saved and the selector written after it are those of the same
// steps without the Upload: the opened file's factory data among them.
TEST_P(UnfinishedUpload, LeavesTheOpenedFileForFileSaveAndDownload) {
    const auto [savedWithout, memoryWithout] = AfterOpen(nullptr);
    const auto [saved, memory] = AfterOpen(&GetParam());
    EXPECT_EQ(saved, savedWithout);
    EXPECT_EQ(memory.toHex(), memoryWithout.toHex());
    EXPECT_EQ(FactoryItemBytes(memory).toHex(), FactoryItemBytes(OtherFactoryMemory()).toHex());
}

const TUnfinishedUpload UnfinishedUploads[] = {
    {"CancelledInTheChooser", false, false, false},
    {"ReadOfALineFails", true, true, false},
    {"RefusedByAFolderForTheLineCatalog", true, false, true},
};

INSTANTIATE_TEST_SUITE_P(Upload, UnfinishedUpload, ::testing::ValuesIn(UnfinishedUploads),
                         [](const ::testing::TestParamInfo<TUnfinishedUpload>& info) {
                             return std::string(info.param.name);
                         });

// -------------------------------------------------------- Statistics Read

class UnfinishedStatisticsRead : public Unchanged, public ::testing::WithParamInterface<bool> {};

// Refused by a folder for the settings file (true), or the counters not
// read: no holder is filled and the statistics are not marked, so the next
// Download writes the channels alone.
TEST_P(UnfinishedStatisticsRead, FillsNoHolderAndLeavesNothingForADownload) {
    const bool catalogDir = GetParam();
    ExampleChannels(sim, m); // the channels marked, nothing else
    m->Edit[12]->setText(QStringLiteral("options before"));
    m->Edit[13]->setText(QStringLiteral("counters before"));
    const QStringList screen = Screen();
    MessageScript::Clear();
    if (!catalogDir) NoAnswerTo(2, 0x0800);
    {
        std::optional<TFolderInPlace> folder;
        if (catalogDir) folder.emplace(Path(QStringLiteral("qv36.ini")));
        ClickWhenIdle(m->Button5);
    }
    DisarmLineFaults(sim, &lineFaults);
    const QStringList boxes = MessageScript::Shown();
    if (catalogDir) {
        EXPECT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.join('|').contains(Path(QStringLiteral("qv36.ini"))))
            << boxes.join('|').toStdString();
    } else {
        EXPECT_EQ(boxes, QStringList{Text(220)});
    }
    EXPECT_EQ(m->Edit[12]->text(), QStringLiteral("options before"));
    EXPECT_EQ(m->Edit[13]->text(), QStringLiteral("counters before"));
    EXPECT_EQ(Screen(), screen);

    const QByteArray memory = sim.Memory();
    sim.ClearRecords();
    EXPECT_EQ(Download(), QStringList{Text(192)});
    QList<quint16> channels;
    for (int n = 1; n <= 16; ++n)
        channels << ChannelAddress(n);
    EXPECT_EQ(Written(), channels);
    EXPECT_EQ(sim.Memory().toHex(), memory.toHex());
}

INSTANTIATE_TEST_SUITE_P(Statistics, UnfinishedStatisticsRead, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "SettingsFileIsAFolder"
                                                           : "CountersNotRead");
                         });

// ------------------------------------------------------------------ presets

// A catalog that the pick of the second preset cannot take: the settings
// file or the line-function catalog as a folder or a file its user may not
// read, or a value of the catalog that cannot be converted.
enum class TPickFault { Folder, NoPermission, DisplayMaskNotHex };

struct TRefusedPick {
    const char* name;
    const char* file;
    TPickFault fault;
    const char* error; // the box; empty: the file error naming the catalog
};

void PrintTo(const TRefusedPick& c, std::ostream* os) {
    *os << c.name;
}

class RefusedPresetPick : public Unchanged, public ::testing::WithParamInterface<TRefusedPick> {};

// The pick is refused with the catalog's error before anything changes: the
// list shows the preset whose values are on the screen, the image, the
// screen and the marks are as they were, and a File Save writes the same
// file.
TEST_P(RefusedPresetPick, ShowsThePresetOnTheScreen) {
    const TRefusedPick& c = GetParam();
    if (c.fault == TPickFault::NoPermission && RunsAsUnprivilegedUserOnly()) return;
    QComboBox* presets = m->ComboBox[65];
    ASSERT_GE(presets->count(), 2);
    presets->setCurrentIndex(1);
    PressKey(presets, Qt::Key_Up); // preset 1 picked and loaded
    ASSERT_EQ(presets->currentIndex(), 0);
    ASSERT_EQ(MessageScript::Shown(), QStringList{});
    const QByteArray saved = Saved();
    const QString shown = presets->currentText();
    const QStringList screen = Screen();
    const bool groups = m->GroupBox[1]->isHidden();
    const QString catalog = Path(QString::fromLatin1(c.file));
    {
        std::optional<TFolderInPlace> folder;
        if (c.fault == TPickFault::Folder) folder.emplace(catalog);
        if (c.fault == TPickFault::NoPermission) {
            ASSERT_TRUE(QFile::setPermissions(catalog, QFileDevice::Permissions()));
        }
        // Output 1 of the second preset is a coin pulse.
        if (c.fault == TPickFault::DisplayMaskNotHex)
            TIniFile(catalog).WriteString(QStringLiteral("Coin pulse"),
                                          QStringLiteral("display mask"), QStringLiteral("XY"));
        MessageScript::Clear();
        PressKey(presets, Qt::Key_Down); // preset 2 picked
        QFile::setPermissions(catalog, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const QString error = *c.error ? QString::fromLatin1(c.error)
                                   : QStringLiteral("File access denied: \"%1\"").arg(catalog);
    EXPECT_EQ(MessageScript::Shown(), QStringList{error});
    EXPECT_EQ(presets->currentText(), shown);
    EXPECT_EQ(Screen(), screen);
    EXPECT_EQ(m->GroupBox[1]->isHidden(), groups);
    if (c.fault == TPickFault::DisplayMaskNotHex)
        TIniFile(catalog).WriteString(QStringLiteral("Coin pulse"), QStringLiteral("display mask"),
                                      QStringLiteral("00"));
    EXPECT_EQ(Saved(), saved);

    // The list goes on from there.
    MessageScript::Clear();
    PressKey(presets, Qt::Key_Down);
    EXPECT_EQ(MessageScript::Shown(), QStringList{});
    EXPECT_EQ(presets->currentIndex(), 1);
    EXPECT_NE(Screen(), screen);
}

const TRefusedPick RefusedPresetPicks[] = {
    {"SettingsAreAFolder", "qv36.ini", TPickFault::Folder, ""},
    {"LineFunctionsAreAFolder", "io.ini", TPickFault::Folder, ""},
    {"LineFunctionsCannotBeRead", "io.ini", TPickFault::NoPermission, ""},
    {"LineFunctionDisplayMaskNotHex", "io.ini", TPickFault::DisplayMaskNotHex,
     "'$XY' is not a valid integer value"},
};

INSTANTIATE_TEST_SUITE_P(Presets, RefusedPresetPick, ::testing::ValuesIn(RefusedPresetPicks),
                         [](const ::testing::TestParamInfo<TRefusedPick>& info) {
                             return std::string(info.param.name);
                         });

// ----------------------------------------- Download, Statistics Write, erase

enum class TPinAnswer { None, Escape, Typed };

// The operation that writes: a Download of everything, a Write on the
// statistics tab after slot 3's option was changed, or an erase of channel 2
// and slot 3's counter in the erase window.
enum class TWriting { Download, StatisticsWrite, Erase };

struct TSettledWrite {
    const char* name;
    quint8 masks[4];   // factory read, factory write, PIN read, PIN write
    bool factoryMode;  // the factory unlock is possible
    TPinAnswer dialog; // the password dialog and its answer
    int caption;       // its caption's text
    const char* typed; // the password or PIN typed
    bool written;      // the operation goes through
    // The request that unlocks the protected area, and the area.
    const char* unlock;
    quint16 first, last;
    TWriting writing = TWriting::Download;
};

void PrintTo(const TSettledWrite& c, std::ostream* os) {
    *os << c.name;
}

class SettledWrite : public Unchanged, public ::testing::WithParamInterface<TSettledWrite> {
protected:
    void TearDown() override {
        FactoryModeOn = FactoryMode;
        if (ErFrm && ErFrm->isVisible()) ErFrm->CloseForm();
        Unchanged::TearDown();
    }

    // The erase window up, with channel 2 and slot 3 ticked by clicks and
    // every other box clear.
    static void TickForErase() {
        if (!ErFrm) ErFrm = new TErFrm(*MainFrm, MainFrm);
        ErFrm->show();
        for (size_t i = 1; i < ErFrm->CheckBox.size(); ++i)
            if (ErFrm->CheckBox[i]->isChecked()) ClickBox(ErFrm->CheckBox[i]);
        ClickBox(ErFrm->CheckBox[2]);
        ClickBox(ErFrm->CheckBox[17 + 3]);
    }
};

// After an Upload of everything, a Download of everything, a Statistics Write
// or an erase: what its access needs is settled before the first write. A
// refusal that the masks decide is told before anything is sent; the
// password dialog comes before the first write, and Escape in it writes and
// stores nothing (and a Statistics Write or an erase changes nothing on the
// screen). A password or PIN typed there is sent where the access to the
// protected area begins, and not asked again.
TEST_P(SettledWrite, RefusalOrCancelWritesNothing) {
    const TSettledWrite& c = GetParam();
    const bool statistics = c.writing == TWriting::StatisticsWrite;
    const bool erase = c.writing == TWriting::Erase;
    FactoryModeOn = c.factoryMode;
    sim.SetMasks(c.masks[0], c.masks[1], c.masks[2], c.masks[3]);
    UploadAll();
    QComboBox* slot3 = m->ComboBox[72];
    if (statistics) {
        const int option = slot3->currentIndex();
        PressKey(slot3, option + 1 < slot3->count() ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_NE(slot3->currentIndex(), option);
    }
    if (erase) TickForErase();
    const QString options = m->Edit[12]->text();
    const QStringList screen = Screen();
    const QByteArray before = sim.Memory();
    sim.ClearRecords();
    int writesAtDialog = -1;
    QString dialogTitle;
    if (c.writing == TWriting::Download) answers.Then(ChooserClick(true));
    if (c.dialog != TPinAnswer::None) {
        answers.Then([&](QWidget* w) {
            ASSERT_EQ(w, PasswordDlg);
            writesAtDialog = int(Blocks(3).size());
            dialogTitle = w->windowTitle();
            if (c.dialog == TPinAnswer::Typed) {
                Type(PasswordDlg->Password, QString::fromLatin1(c.typed));
                PressKey(PasswordDlg->Password, Qt::Key_Return);
            } else {
                PressKey(PasswordDlg->Password, Qt::Key_Escape);
            }
        });
    }
    MessageScript::Clear();
    if (erase) MessageScript::Push(QMessageBox::Yes);
    ClickWhenIdle(erase        ? static_cast<QWidget*>(ErFrm->Button1)
                  : statistics ? static_cast<QWidget*>(m->Button6)
                               : m->SpeedButton9);

    QStringList boxes = MessageScript::Shown();
    if (erase) {
        EXPECT_EQ(boxes.takeFirst(), Text(118)) << "the erase was not confirmed";
    }
    if (c.dialog != TPinAnswer::None) {
        EXPECT_EQ(writesAtDialog, 0) << "blocks written before the dialog";
        EXPECT_EQ(dialogTitle, Text(c.caption));
    }
    EXPECT_EQ(answers.Left(), 0u) << "the dialog never came";
    const QList<quint16> erased{0x07EA, quint16(0x0800 + 3 * (3 - 1))};
    if (!c.written) {
        EXPECT_EQ(boxes, c.dialog == TPinAnswer::None ? QStringList{Text(296)} : QStringList{});
        EXPECT_EQ(Written(), QList<quint16>{});
        EXPECT_EQ(Count(QStringLiteral("218")), 0);
        EXPECT_EQ(sim.StoreCount(), 0);
        EXPECT_EQ(sim.Memory().toHex(), before.toHex());
        if (c.writing != TWriting::Download) {
            EXPECT_EQ(Screen(), screen);
        }
        if (!statistics) return;
        // The option holder and the changed slot are as they were: once the
        // area is open, a Write erases the changed slot's counter.
        EXPECT_EQ(m->Edit[12]->text(), options);
        sim.SetMasks(0xFF, 0xFF, 0xFF, 0xFF);
        m->AccessMasks = {0xFF, 0xFF, 0xFF, 0xFF};
        sim.ClearRecords();
        MessageScript::Clear();
        ClickWhenIdle(m->Button6);
        EXPECT_EQ(MessageScript::Shown(), QStringList{Text(192)});
        EXPECT_EQ(Written(), erased);
        return;
    }
    EXPECT_EQ(boxes, QStringList{Text(192)});
    if (statistics) {
        EXPECT_EQ(Written(), erased);
    } else if (erase) {
        EXPECT_EQ(Written(), (QList<quint16>{ChannelAddress(2), erased[1]}));
        EXPECT_EQ(ChannelRows()[1], QByteArray(16, char(0xFF)));
    } else {
        EXPECT_EQ(Written().size(), 121);
    }
    EXPECT_EQ(sim.StoreCount(), 1);
    // The unlock goes out where the writes to the protected area begin, after
    // the blocks before them.
    const QList<QByteArray>& frames = sim.Frames();
    qsizetype unlock = -1, firstWrite = -1, nextWrite = -1, firstProtected = -1;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QByteArray& f = frames[i];
        if (unlock < 0 && FrameHeaderName(f) == QString::fromLatin1(c.unlock)) unlock = i;
        if (f.size() < 8 || FrameHeaderName(f) != QStringLiteral("255/3")) continue;
        const int address = (quint8(f[5]) << 8) | quint8(f[6]);
        if (firstWrite < 0) firstWrite = i;
        if (unlock >= 0 && nextWrite < 0) nextWrite = i;
        if (firstProtected < 0 && address >= c.first && address <= c.last) firstProtected = i;
    }
    EXPECT_GT(unlock, firstWrite);
    EXPECT_EQ(nextWrite, firstProtected);
}

std::string SettledWriteName(const ::testing::TestParamInfo<TSettledWrite>& info) {
    return std::string(info.param.name);
}

const TSettledWrite SettledDownloads[] = {
    {"FactoryAreaProtected",
     {0xFF, quint8(~AreaFactory), 0xFF, 0xFF},
     false,
     TPinAnswer::None,
     0,
     "",
     false,
     "",
     0,
     0},
    {"FactoryPasswordCancelled",
     {0xFF, quint8(~AreaFactory), 0xFF, 0xFF},
     true,
     TPinAnswer::Escape,
     115,
     "",
     false,
     "",
     0,
     0},
    {"FactoryPasswordTyped",
     {0xFF, quint8(~AreaFactory), 0xFF, 0xFF},
     true,
     TPinAnswer::Typed,
     115,
     "123456ABCDEF",
     true,
     "255/0",
     0x0740,
     0x079F},
    {"PinCancelled",
     {0xFF, 0xFF, 0xFF, quint8(~AreaParameters)},
     false,
     TPinAnswer::Escape,
     116,
     "",
     false,
     "",
     0,
     0},
    {"PinTyped",
     {0xFF, 0xFF, 0xFF, quint8(~AreaParameters)},
     false,
     TPinAnswer::Typed,
     116,
     "12345678",
     true,
     "218",
     0x07A0,
     0x07E9},
};

INSTANTIATE_TEST_SUITE_P(Download, SettledWrite, ::testing::ValuesIn(SettledDownloads),
                         SettledWriteName);

// The counters area protected: the option block, which is not, is written
// first, and the changed slot's counter after it.
const TSettledWrite SettledStatisticsWrites[] = {
    {"CountersAreaProtected",
     {0xFF, quint8(~AreaStatCounters), 0xFF, 0xFF},
     false,
     TPinAnswer::None,
     0,
     "",
     false,
     "",
     0,
     0,
     TWriting::StatisticsWrite},
    {"FactoryPasswordCancelled",
     {0xFF, quint8(~AreaStatCounters), 0xFF, 0xFF},
     true,
     TPinAnswer::Escape,
     115,
     "",
     false,
     "",
     0,
     0,
     TWriting::StatisticsWrite},
    {"FactoryPasswordTyped",
     {0xFF, quint8(~AreaStatCounters), 0xFF, 0xFF},
     true,
     TPinAnswer::Typed,
     115,
     "123456ABCDEF",
     true,
     "255/0",
     0x0800,
     0x083B,
     TWriting::StatisticsWrite},
    {"PinCancelled",
     {0xFF, 0xFF, 0xFF, quint8(~AreaStatCounters)},
     false,
     TPinAnswer::Escape,
     116,
     "",
     false,
     "",
     0,
     0,
     TWriting::StatisticsWrite},
    {"PinTyped",
     {0xFF, 0xFF, 0xFF, quint8(~AreaStatCounters)},
     false,
     TPinAnswer::Typed,
     116,
     "12345678",
     true,
     "218",
     0x0800,
     0x083B,
     TWriting::StatisticsWrite},
};

INSTANTIATE_TEST_SUITE_P(StatisticsWrite, SettledWrite,
                         ::testing::ValuesIn(SettledStatisticsWrites), SettledWriteName);

// The erase, in the cases of the Statistics Write: channel 2, which is not
// protected, is erased first, and slot 3's counter after it.
std::vector<TSettledWrite> SettledErases() {
    std::vector<TSettledWrite> cases(std::begin(SettledStatisticsWrites),
                                     std::end(SettledStatisticsWrites));
    for (TSettledWrite& c : cases)
        c.writing = TWriting::Erase;
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Erase, SettledWrite, ::testing::ValuesIn(SettledErases()),
                         SettledWriteName);

} // namespace
