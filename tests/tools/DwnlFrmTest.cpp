// The firmware upgrade window against the simulated boot loader.
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <sys/stat.h>

#include "ToolsFixture.h"
#include "platform/Errors.core.h"
#include "tests/support/Fifo.h"
#include "tests/support/TestFiles.h"

namespace {

// A record line: mark, type, then count, address, data and the check byte
// (the complement of the sum of count, address and data) in hex.
QByteArray Record(char type, quint16 addr, const QByteArray& data) {
    QByteArray body = SimBytes({quint8(addr >> 8), quint8(addr & 0xFF)}) + data;
    const quint8 count = quint8(body.size() + 1);
    quint8 sum = count;
    for (char c : body)
        sum = quint8(sum + quint8(c));
    return QByteArray("S") + type +
           (QByteArray(1, char(count)) + body + char(~sum)).toHex().toUpper();
}

QByteArray Header(const QByteArray& ident = "QV36BL100") {
    return Record('0', 0, ident);
}

// The bytes the host sends for a line.
QByteArray Sent(const QByteArray& line, char type) {
    return QByteArray("\x55") + type + QByteArray::fromHex(line.mid(2));
}

} // namespace

class DwnlTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        f = DwnlFrm;
        // Most tests run the handlers with the window hidden. A window that
        // was shown and closed before has lost its native window, and a
        // close of it then sends no close event: it gets a new one.
        f->winId();
        sim.SetBootBaud(9600);
        m->TerminalOn = 1;
        f->FormActivate();
    }
    void TearDown() override {
        QObject::disconnect(&sim, &SimSelector::BootRecordReceived, nullptr, nullptr);
        ToolTest::TearDown();
    }
    // A fresh start for the next case of a table: the selector back in its
    // ccTalk firmware, no records, no boxes.
    void NextCase() {
        sim.ClearRecords();
        sim.SetBootMode(false);
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(true);
    }
    // Writes the lines as the firmware file and chooses it.
    void Choose(const QList<QByteArray>& lines, const QByteArray& end = "\r\n") {
        QByteArray text;
        for (const QByteArray& l : lines)
            text += l + end;
        const QString path = dir.filePath(QStringLiteral("fw.u19"));
        WriteAll(path, text);
        f->Label1->setText(path);
        f->FileChosen = true;
    }
    // Writes the lines as the firmware file; its full name.
    QString WriteFile(const QList<QByteArray>& lines) {
        QByteArray text;
        for (const QByteArray& l : lines)
            text += l + "\r\n";
        const QString path = dir.filePath(QStringLiteral("fw.u19"));
        WriteAll(path, text);
        return path;
    }
    // Opens the window as the tool bar's Upgrade does and runs the user's
    // steps in it once it is up; a window the steps leave open is closed
    // with its Close button.
    void InWindow(const std::function<void()>& steps) {
        ModalProbe probe;
        probe.Arm(
            f, [] { return true; },
            [&] {
                steps();
                if (f->isVisible()) Click(f->Button1);
            },
            "the firmware window");
        m->SpeedButton2Click();
        EXPECT_TRUE(probe.shown);
    }
    // The records that reached the boot loader ("V" left out).
    QList<QByteArray> Records() const {
        QList<QByteArray> out;
        for (const QByteArray& r : sim.BootRecords())
            if (r != "V") out << r;
        return out;
    }
    // After every transfer: 9600 baud, logging on.
    void ExpectCleanedUp() {
        EXPECT_EQ(ccTfrm->ComPort1->BaudRate(), 9600);
        EXPECT_EQ(m->TerminalOn, 1);
        EXPECT_EQ(f->ProgressBar1->value(), 0);
    }
    TDwnlFrm* f = nullptr;
    const QByteArray r1 = Record('1', 0x1000, SimBytes({1, 2, 3, 4}));
    const QByteArray r9 = Record('9', 0x0000, {});
};

TEST_F(DwnlTest, AMatchingFileIsSentRecordByRecord) {
    const QByteArray header = Record('3', 0, "QV36BL100"); // its type is not sent
    Choose({header, r1, r9});
    f->Button3Click();
    EXPECT_EQ(Records(), (QList<QByteArray>{Sent(header, '0'), Sent(r1, '1'), Sent(r9, '9')}));
    EXPECT_EQ(sim.FirmwareUpdates(), 1);
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Operation finished"});
    EXPECT_TRUE(f->Label2->text().startsWith(QStringLiteral("Programming time: ")));
    EXPECT_TRUE(f->Label2->text().endsWith(QStringLiteral(" ms")));
    EXPECT_TRUE(f->Label1->text().isEmpty()); // the window was closed
    ExpectCleanedUp();
}

// As most editors save a file: the empty lines after the last record are
// no records.
TEST_F(DwnlTest, EmptyLinesAtTheEndAreNoRecords) {
    Choose({Header(), r1, r9, "", ""});
    f->Button3Click();
    EXPECT_EQ(Records(), (QList<QByteArray>{Sent(Header(), '0'), Sent(r1, '1'), Sent(r9, '9')}));
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Operation finished"});
    EXPECT_EQ(f->ProgressBar1->maximum(), 3);
    ExpectCleanedUp();
}

TEST_F(DwnlTest, TheBootLoaderAt38400IsFoundAfter9600) {
    sim.SetBootBaud(38400);
    Choose({Header(), r9});
    f->Button3Click();
    EXPECT_EQ(Records().size(), 2);
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Operation finished"});
    ExpectCleanedUp();
}

TEST_F(DwnlTest, StatusesChosenPerRecord) {
    struct Case {
        const char* name;
        QByteArray statuses; // header first
        int sendsOfR1;
        QString message;
    };
    const Case cases[] = {
        {"3 three times", "0333", 3, "Checksum error!"},
        {"3 then 0", "030", 2, "Operation finished"},
        {"1: no resend", "01", 1, "Type error!"},
        {"2: no resend", "02", 1, "FLASH erase error!"},
        {"4 three times", "0444", 3, "FLASH programming error!"},
        {"5 three times", "0555", 3, "Unknown command error!"},
        {"another byte", "0AAA", 3, "Unrecognized error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        sim.QueueRecordStatuses(c.statuses);
        f->FormActivate();
        Choose({Header(), r1, r9});
        f->Button3Click();
        EXPECT_EQ(int(Records().count(Sent(r1, '1'))), c.sendsOfR1);
        EXPECT_EQ(MessageScript::Shown(), QStringList{c.message});
        if (c.message != QLatin1String("Operation finished")) {
            EXPECT_FALSE(Records().contains(Sent(r9, '9')));
        }
        ExpectCleanedUp();
    }
}

TEST_F(DwnlTest, ThreeTimeOutsGiveCommandTimeout) {
    Choose({Header(), r1, r9});
    int records = 0;
    QObject::connect(&sim, &SimSelector::BootRecordReceived, [&](const QByteArray& r) {
        // Injected while record 1 arrives: its three answers go missing.
        if (r != "V" && ++records == 2)
            for (int i = 0; i < 3; ++i)
                sim.InjectFault(SimFault::NoAnswer);
    });
    f->Button3Click();
    EXPECT_EQ(Records(), (QList<QByteArray>{Sent(Header(), '0'), Sent(r1, '1'), Sent(r1, '1'),
                                            Sent(r1, '1')}));
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Command timeout!"});
    ExpectCleanedUp();
}

TEST_F(DwnlTest, NoAnswerToTheHeaderIsATimeOut) {
    Choose({Header(), r9});
    QObject::connect(&sim, &SimSelector::BootRecordReceived, [&](const QByteArray& r) {
        if (r != "V") sim.InjectFault(SimFault::NoAnswer);
    });
    f->Button3Click();
    EXPECT_EQ(Records().size(), 1);
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Time out!"});
    EXPECT_TRUE(f->Label2->text().isEmpty());
    ExpectCleanedUp();
}

// A file whose header names no boot loader, or another one, is only known
// for what it is once the boot loader has identified itself.
TEST_F(DwnlTest, FilesForNoOrAnotherBootLoaderSendNoRecord) {
    struct Case {
        const char* name;
        QList<QByteArray> lines;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"another boot loader", {Header("QV24BL100"), r9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        Choose(c.lines);
        f->Button3Click();
        EXPECT_TRUE(Records().isEmpty());
        EXPECT_EQ(MessageScript::Shown(), QStringList{"Type error!"});
        EXPECT_TRUE(f->Label2->text().isEmpty());
        ExpectCleanedUp();
    }
}

// A file with a line that cannot be sent is refused before anything goes
// to the selector: it keeps running its own firmware.
TEST_F(DwnlTest, AFileWithALineThatIsNoRecordIsRefusedBeforeTheSwitch) {
    struct Case {
        const char* name;
        QList<QByteArray> lines;
        int line; // the line the error names
    };
    QByteArray header = Header();
    header[12] = 'G'; // in the identification
    const Case cases[] = {
        {"a record that is not hex", {Header(), r1, "S1G40011", r9}, 3},
        {"an empty line among the records", {Header(), r1, "", r9}, 3},
        {"an empty line before the header", {"", Header(), r9}, 1},
        {"a blank line at the end", {Header(), r1, r9, " "}, 4},
        {"a header that is not hex", {header, r9}, 1},
        // Count byte, address, 254 data bytes and the check byte: 258 bytes.
        {"a record longer than a count byte tells",
         {Header(), r1, Record('1', 0, QByteArray(254, 'x')), r9},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        const QString path = WriteFile(c.lines);
        bool openAfter = false;
        InWindow([&] {
            ChooseFirmwareFile(path);
            Click(f->Button3);
            openAfter = f->isVisible();
        });
        EXPECT_EQ(
            MessageScript::Shown(),
            QStringList{
                QStringLiteral("Line %1 is not a firmware record: \"%2\"").arg(c.line).arg(path)});
        EXPECT_TRUE(openAfter);
        EXPECT_TRUE(sim.Frames().isEmpty()); // no poll, no switch (255/6)
        EXPECT_TRUE(sim.BootRecords().isEmpty());
        EXPECT_FALSE(sim.InBootLoader());
        ExpectCleanedUp();
    }
}

// The file is read and checked once, before the switch: what is sent is
// what was checked, even when the file changes on the disk meanwhile.
TEST_F(DwnlTest, TheRecordsCheckedBeforeTheSwitchAreTheOnesSent) {
    const QString path = WriteFile({Header(), r1, r9});
    QObject::connect(&sim, &SimSelector::BootRecordReceived, [&](const QByteArray& r) {
        if (r == "V") WriteAll(path, Header() + "\r\nS1G40011\r\n" + r9 + "\r\n");
    });
    InWindow([&] {
        ChooseFirmwareFile(path);
        Click(f->Button3);
    });
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Operation finished"});
    EXPECT_EQ(Records().size(), 3); // header, record 1, end record
    ExpectCleanedUp();
}

// A named pipe chosen as the firmware file is refused like a folder: its
// read would block the program or never end.
TEST_F(DwnlTest, AFifoChosenAsTheFileIsRefusedBeforeTheSwitch) {
    const QString path = dir.filePath(QStringLiteral("fw.u19"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    TFifoWriter writer(path); // an open of the pipe returns instead of hanging
    InWindow([&] {
        ChooseFirmwareFile(path);
        Click(f->Button3);
    });
    EXPECT_EQ(MessageScript::Shown(),
              QStringList{QStringLiteral("File access denied: \"%1\"").arg(path)});
    EXPECT_TRUE(sim.Frames().isEmpty()); // no poll, no switch (255/6)
    EXPECT_FALSE(sim.InBootLoader());
    ExpectCleanedUp();
}

TEST_F(DwnlTest, TheSelectorGoingSilentMidTransferEndsItAndCleansUp) {
    QList<QByteArray> lines{Header()};
    for (int i = 0; i < 6; ++i)
        lines << Record('1', quint16(0x100 * i), SimBytes({quint8(i)}));
    Choose(lines);
    int records = 0;
    QObject::connect(&sim, &SimSelector::BootRecordReceived, [&](const QByteArray& r) {
        if (r != "V" && ++records == 3) sim.InjectFault(SimFault::NoAnswer, true);
    });
    f->Button3Click();
    EXPECT_EQ(Records().size(), 2 + 3); // header, record 1, record 2 three times
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Command timeout!"});
    ExpectCleanedUp();
}

TEST_F(DwnlTest, ThePortGoingAwayMidTransferStillCleansUp) {
    Choose({Header(), r1, r1, r9});
    int records = 0;
    QObject::connect(&sim, &SimSelector::BootRecordReceived, [&](const QByteArray& r) {
        if (r != "V" && ++records == 2)
            QTimer::singleShot(0, [] { TComPort::RegisterVirtualPort("COM3", nullptr); });
    });
    ASSERT_EQ(f->start_monitor(), 0);
    EXPECT_THROW(f->download_prgm(), EComPort);
    EXPECT_EQ(m->TerminalOn, 1);
    EXPECT_EQ(ccTfrm->ComPort1->BaudRate(), 9600);
    EXPECT_EQ(f->ProgressBar1->value(), 0);
}

TEST_F(DwnlTest, NothingIsLoggedDuringTheTransferAndLoggingResumes) {
    Choose({Header(), r1, r9});
    m->ListBox2->clear();
    f->Button3Click();
    // The poll, the switch and the identification are logged, no record is.
    for (int i = 0; i < m->ListBox2->count(); ++i)
        EXPECT_FALSE(m->ListBox2->item(i)->text().startsWith(QStringLiteral("-> 55")));
    const int before = m->ListBox2->count();
    QByteArray reply;
    ccTfrm->Transaction(2, QByteArray(1, char(254)), true, true, 10, reply);
    EXPECT_EQ(m->ListBox2->count(), before + 2);
}

TEST_F(DwnlTest, StartWithoutAFileAsksForOne) {
    f->Button3Click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Open file first!"});
    EXPECT_TRUE(sim.Frames().isEmpty());
}

TEST_F(DwnlTest, RefusedFirmwareAccessClosesTheWindowWithoutSending) {
    m->AccessMasks = {0xFF, 0xBF, 0xFF, 0xFF}; // factory write mask without the firmware bit
    Choose({Header(), r9});
    f->Button3Click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{"This operation is not allowed!"});
    EXPECT_EQ(Count("255/6"), 0);
    EXPECT_TRUE(sim.BootRecords().isEmpty());
    EXPECT_TRUE(f->Label1->text().isEmpty());
}

TEST_F(DwnlTest, NoBootLoaderClosesTheWindowSilently) {
    sim.InjectFault(SimFault::NoAnswer, true);
    Choose({Header(), r9});
    f->Button3Click();
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
    EXPECT_TRUE(f->BootIdent.isEmpty());
    EXPECT_EQ(ccTfrm->ComPort1->BaudRate(), 9600);
    EXPECT_TRUE(f->Label1->text().isEmpty());
}

TEST_F(DwnlTest, AStartDuringATransferIsIgnored) {
    Choose({Header(), r1, r9});
    int polls = 0;
    ccTfrm->PollObserver = [&](int) {
        if (++polls == 60) {
            f->Button3Click();
            f->Button1Click();
        }
    };
    f->Button3Click();
    ccTfrm->PollObserver = nullptr;
    EXPECT_EQ(Records().size(), 3);
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Operation finished"});
}
