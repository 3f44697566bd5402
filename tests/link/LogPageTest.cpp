// The Comm. log page: the list cap, the colours, "Clear log", "Log to file"
// and the masking of secrets in the log.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "LinkFixture.h"
#include "platform/FileWriter.core.h"
#include "support/Fifo.h"
#include "support/UserInput.h"
#include "widgets/ResourceLocalizer.core.h"

using namespace linktest;

namespace {

class LogTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        savedProgramDir = MainFrm->ProgramDir;
        MainFrm->ProgramDir = dir.path();
    }
    void TearDown() override {
        LinkTest::TearDown();
        MainFrm->ProgramDir = savedProgramDir;
    }
    QByteArray LogFileBytes() const {
        QFile f(QDir(dir.path()).filePath("log.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    QString savedProgramDir;
};

// Paints one line through the list's delegate and counts the pixels that are
// clearly blue and clearly red.
std::pair<int, int> PaintedColours(const QString& text) {
    QImage image(300, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 300, 16);
        option.font = MainFrm->ListBox2->font();
        option.state = QStyle::State_Enabled;
        QListWidget list;
        list.addItem(text);
        MainFrm->ListBox2->itemDelegate()->paint(&painter, option, list.model()->index(0, 0));
    }
    int blue = 0, red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 150 && c.red() < 100 && c.green() < 100) ++blue;
            if (c.red() > 150 && c.blue() < 100 && c.green() < 100) ++red;
        }
    return {blue, red};
}

} // namespace

TEST_F(LogTest, The2002ndLineRemovesTheFirst) {
    for (int i = 1; i <= 2002; ++i)
        MainFrm->LogLine(QStringLiteral("-> %1").arg(i));
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 2001);
    EXPECT_EQ(lines.first(), "-> 2");
    EXPECT_EQ(lines.last(), "-> 2002");
    EXPECT_EQ(MainFrm->ListBox2->currentRow(), 2000);
}

TEST_F(LogTest, ReceivedLinesAreBlueSentLinesRed) {
    const auto [replyBlue, replyRed] = PaintedColours("<- 01000200FD");
    EXPECT_GT(replyBlue, 10);
    EXPECT_EQ(replyRed, 0);
    const auto [sentBlue, sentRed] = PaintedColours("-> 020001FEFF");
    EXPECT_GT(sentRed, 10);
    EXPECT_EQ(sentBlue, 0);
}

TEST_F(LogTest, ListHasFixedItemHeightAndFixedPitchFont) {
    QStyleOptionViewItem option;
    EXPECT_EQ(MainFrm->ListBox2->itemDelegate()->sizeHint(option, QModelIndex()).height(), 16);
    EXPECT_EQ(MainFrm->ListBox2->font().pixelSize(), 12);
    EXPECT_TRUE(MainFrm->ListBox2->font().fixedPitch());
}

TEST_F(LogTest, LogToFileTickedTwiceEmptiesTheFileAgain) {
    MainFrm->LogLine("-> before");
    MainFrm->CheckBox162->setChecked(true);
    MainFrm->LogLine("-> 020001FEFF");
    MainFrm->LogLine("<- 01000200FD");
    EXPECT_EQ(LogFileBytes(), "-> 020001FEFF\r\n<- 01000200FD\r\n");

    MainFrm->CheckBox162->setChecked(false);
    MainFrm->LogLine("-> not copied");
    EXPECT_EQ(LogFileBytes(), "-> 020001FEFF\r\n<- 01000200FD\r\n");

    MainFrm->CheckBox162->setChecked(true);
    EXPECT_EQ(LogFileBytes(), "");
    MainFrm->LogLine("-> again");
    EXPECT_EQ(LogFileBytes(), "-> again\r\n");
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
}

TEST_F(LogTest, ExchangeIsCopiedToTheFile) {
    MainFrm->CheckBox162->setChecked(true);
    QByteArray reply;
    ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 0);
    EXPECT_EQ(LogFileBytes(), "-> 020001FEFF\r\n<- 01000200FD\r\n");
}

TEST_F(LogTest, FileThatCannotBeCreatedIsReportedAndTheBoxUnticked) {
    MainFrm->ProgramDir = QDir(dir.path()).filePath("missing-folder");
    MainFrm->CheckBox162->setChecked(true);
    ASSERT_EQ(MessageScript::Shown().size(), 1);
    EXPECT_TRUE(MessageScript::Last().contains("log.txt"));
    EXPECT_FALSE(MainFrm->CheckBox162->isChecked());
    MainFrm->LogLine("-> 020001FEFF"); // the list goes on, no further box
    EXPECT_EQ(LogLines(), QStringList({"-> 020001FEFF"}));
    EXPECT_EQ(MessageScript::Shown().size(), 1);
    EXPECT_FALSE(QFile::exists(QDir(MainFrm->ProgramDir).filePath("log.txt")));
}

// A log.txt that is a link (symbolic or hard) to one of the data files is
// refused before it is opened: the data file keeps its bytes, the box is
// unticked and the file error names log.txt.
TEST_F(LogTest, LogFileNeverReplacesADataFileThroughALink) {
    const QDir d(dir.path());
    const QString log = d.filePath("log.txt");
    for (const char* name : {"qv36.ini", "io.ini", "Production.ini", "template.xml"}) {
        for (const bool symbolic : {true, false}) {
            SCOPED_TRACE(std::string(name) + (symbolic ? " symbolic" : " hard"));
            const QString data = d.filePath(name);
            const QByteArray bytes = QByteArray("[SETTINGS]\r\nkept=") + name + "\r\n";
            {
                QFile f(data);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(bytes);
            }
            QFile::remove(log);
            if (symbolic)
                ASSERT_TRUE(QFile::link(data, log));
            else
                ASSERT_EQ(
                    ::link(QFile::encodeName(data).constData(), QFile::encodeName(log).constData()),
                    0);
            MessageScript::Clear();
            MainFrm->CheckBox162->setChecked(true);
            MainFrm->LogLine("-> 020001FEFF");
            EXPECT_FALSE(MainFrm->CheckBox162->isChecked());
            ASSERT_EQ(MessageScript::Shown().size(), 1);
            EXPECT_TRUE(MessageScript::Last().contains(log)) << MessageScript::Last().toStdString();
            QFile f(data);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), bytes);
            MainFrm->CheckBox162->setChecked(false);
        }
    }
    // A log.txt of its own is written as before.
    QFile::remove(log);
    MessageScript::Clear();
    MainFrm->CheckBox162->setChecked(true);
    MainFrm->LogLine("-> 020001FEFF");
    EXPECT_EQ(LogFileBytes(), "-> 020001FEFF\r\n");
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
}

namespace {

struct IrregularCase {
    const char* name;
    // Makes log.txt in the folder (and what it leads to).
    bool (*Make)(const QDir& dir);
    // The file a symbolic link leads to (in the folder), which keeps its
    // bytes or stays missing; nullptr when there is none.
    const char* leadsTo = nullptr;
    friend void PrintTo(const IrregularCase& c, std::ostream* os) { *os << c.name; }
};

const QByteArray LinkedBytes("[kept]\r\n");

bool MakeFifo(const QDir& dir) {
    return ::mkfifo(QFile::encodeName(dir.filePath("log.txt")).constData(), 0600) == 0;
}

bool MakeLinkToFifo(const QDir& dir) {
    return ::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600) == 0 &&
           QFile::link(dir.filePath("pipe"), dir.filePath("log.txt"));
}

bool MakeFolder(const QDir& dir) {
    return dir.mkdir("log.txt");
}

bool MakeLinkToFolder(const QDir& dir) {
    return dir.mkdir("folder") && QFile::link(dir.filePath("folder"), dir.filePath("log.txt"));
}

bool MakeLinkToDevice(const QDir& dir) {
    return QFile::link("/dev/null", dir.filePath("log.txt"));
}

bool MakeOtherFile(const QDir& dir) {
    QFile f(dir.filePath("other.txt"));
    return f.open(QIODevice::WriteOnly) && f.write(LinkedBytes) == LinkedBytes.size() && f.flush();
}

bool MakeLinkToFile(const QDir& dir) {
    return MakeOtherFile(dir) && QFile::link(dir.filePath("other.txt"), dir.filePath("log.txt"));
}

// log.txt as a second name of a file of the user's.
bool MakeHardLinkToFile(const QDir& dir) {
    return MakeOtherFile(dir) &&
           ::link(QFile::encodeName(dir.filePath("other.txt")).constData(),
                  QFile::encodeName(dir.filePath("log.txt")).constData()) == 0;
}

// Opening would create the file the link leads to.
bool MakeDanglingLink(const QDir& dir) {
    return QFile::link(dir.filePath("missing.txt"), dir.filePath("log.txt"));
}

bool MakeLinkIntoMissingFolder(const QDir& dir) {
    return QFile::link(dir.filePath("nowhere/log.txt"), dir.filePath("log.txt"));
}

class IrregularLogTest : public LogTest, public ::testing::WithParamInterface<IrregularCase> {};

} // namespace

// A log.txt that is no regular file, or a link to anything (symbolic, or a
// second name of a file), is refused before it is opened, as the data files
// are: ticking "Log to file" with a click returns at once (a FIFO that nobody
// reads would block the open for good), the file error names log.txt, the
// box is unticked, later lines go to the list alone, and what a link leads
// to keeps its bytes (or is not made).
TEST_P(IrregularLogTest, ANonRegularLogFileIsRefused) {
    const QDir d(dir.path());
    const QString log = d.filePath("log.txt");
    ASSERT_TRUE(GetParam().Make(d));
    const QString target = GetParam().leadsTo ? d.filePath(GetParam().leadsTo) : QString();
    const bool targetThere = !target.isEmpty() && QFileInfo::exists(target);
    QWidget* page = MainFrm->CheckBox162->parentWidget();
    MainFrm->TabbedNotebook1->setCurrentWidget(page);

    bool letGo = false;
    {
        // The open would return at once; thirty seconds allow for a busy machine.
        TFifoWatchdog watchdog(d.filePath("log.txt"), std::chrono::seconds(30));
        ClickBox(MainFrm->CheckBox162);
        letGo = watchdog.Finish();
        EXPECT_FALSE(letGo) << "ticking \"Log to file\" blocked in opening log.txt";
        EXPECT_FALSE(MainFrm->CheckBox162->isChecked());
        MainFrm->LogLine("-> 020001FEFF");
        MainFrm->CheckBox162->setChecked(false); // closes a file the watchdog let through
    }
    EXPECT_EQ(MessageScript::Shown().join('|').toStdString(),
              QStringLiteral("File access denied: \"%1\"").arg(log).toStdString());
    EXPECT_EQ(LogLines(), QStringList({"-> 020001FEFF"}));
    // log.txt is what it was, and so is what it leads to.
    EXPECT_TRUE(QFileInfo(log).isSymLink() || !QFileInfo(log).isFile() ||
                SameFile(log, d.filePath("other.txt")));
    if (targetThere) {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), LinkedBytes);
    } else if (!target.isEmpty()) {
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Log, IrregularLogTest,
    ::testing::Values(IrregularCase{"Fifo", MakeFifo}, IrregularCase{"LinkToFifo", MakeLinkToFifo},
                      IrregularCase{"Folder", MakeFolder},
                      IrregularCase{"LinkToFolder", MakeLinkToFolder},
                      IrregularCase{"LinkToDevice", MakeLinkToDevice},
                      IrregularCase{"LinkToFile", MakeLinkToFile, "other.txt"},
                      IrregularCase{"HardLinkToFile", MakeHardLinkToFile, "other.txt"},
                      IrregularCase{"DanglingLink", MakeDanglingLink, "missing.txt"},
                      IrregularCase{"LinkIntoMissingFolder", MakeLinkIntoMissingFolder,
                                    "nowhere/log.txt"}),
    [](const ::testing::TestParamInfo<IrregularCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(LogTest, ClearLogAsksFirst) {
    MainFrm->LogLine("-> 020001FEFF");
    MessageScript::Push(QMessageBox::Cancel);
    MainFrm->Button1->click();
    EXPECT_EQ(MessageScript::Last(), LoadText(213));
    EXPECT_EQ(LogLines().size(), 1);
    MessageScript::Push(QMessageBox::Ok);
    MainFrm->Button1->click();
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(LogTest, Captions) {
    MainFrm->init_language_commlog();
    EXPECT_EQ(MainFrm->Button2->text(), LoadText(238));
    EXPECT_EQ(MainFrm->Button1->text(), LoadText(66));
    EXPECT_EQ(MainFrm->CheckBox162->text(), LoadText(174));
    EXPECT_EQ(MainFrm->ListBox2->objectName(), "ListBox2");
    EXPECT_EQ(MainFrm->Edit1->objectName(), "Edit1");
    EXPECT_EQ(MainFrm->CheckBox162->objectName(), "CheckBox162");
}

TEST(LogCaptions, EnglishTexts) {
    EnsureWindows();
    const int saved = LanguageBase;
    LanguageBase = 1000;
    MainFrm->init_language_commlog();
    EXPECT_EQ(MainFrm->Button2->text(), "Send command");
    EXPECT_EQ(MainFrm->Button1->text(), "Clear log");
    EXPECT_EQ(MainFrm->CheckBox162->text(), "Log to file");
    LanguageBase = saved;
    MainFrm->init_language_commlog();
}

namespace {

struct SecretCase {
    const char* name;
    const char* body;    // header and data, hex
    const char* logLine; // the request as logged
    const char* secret;  // hex that must appear nowhere
};

class SecretTest : public LogTest, public ::testing::WithParamInterface<SecretCase> {};

} // namespace

TEST_P(SecretTest, SecretBytesAreMaskedInListAndFile) {
    const SecretCase& c = GetParam();
    MainFrm->CheckBox162->setChecked(true);
    QByteArray reply;
    ccTfrm->Transaction(2, Hex(c.body), true, true, 10, reply);
    const QStringList lines = LogLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), c.logLine);
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(c.secret)) << line.toStdString();
    EXPECT_FALSE(LogFileBytes().contains(c.secret));
    EXPECT_TRUE(LogFileBytes().startsWith(QByteArray(c.logLine) + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Log, SecretTest,
    ::testing::Values(SecretCase{"EnterPin", "DA12345678", "-> 020401DA**********", "12345678"},
                      SecretCase{"NewPin", "DB87654321", "-> 020401DB**********", "87654321"},
                      SecretCase{"FactoryResponse", "FF01A1B2C3D4E5F6",
                                 "-> 020701FF****************", "A1B2C3D4E5F6"}),
    [](const ::testing::TestParamInfo<SecretCase>& info) { return std::string(info.param.name); });

TEST_F(LogTest, OtherFramesStayInTheClear) {
    QByteArray reply;
    ccTfrm->Transaction(2, Hex("FF00"), true, true, 10, reply); // factory challenge
    ccTfrm->Transaction(2, Hex("FF02077404"), true, true, 10, reply);
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "-> 020101FF00FD");
    EXPECT_TRUE(lines[1].startsWith("<- 010602")); // the challenge reply in the clear
    EXPECT_EQ(lines[2], "-> 020401FF0207740479");
}

TEST_F(LogTest, BusyPictureStandsStillAfterEnd) {
    MainFrm->BusyBegin();
    EXPECT_TRUE(BusyShown());
    EXPECT_EQ(MainFrm->Image1Movie->state(), QMovie::Running);
    EXPECT_EQ(MainFrm->Image1Movie->speed(), 50);
    MainFrm->BusyEnd();
    EXPECT_TRUE(BusyOff());
    EXPECT_NE(MainFrm->Image1Movie->state(), QMovie::Running);
}
