// The tool windows and the section chooser against a host of their own, with
// no main window in the program: what each asks of its host, and that the
// selector's memory is reached through the host alone.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "FakeHost.h"
#include "exchange/ParsFrm.h"
#include "tests/sim/SimTestUtil.h"
#include "tests/support/UserInput.h"
#include "tools/CheckFrm.h"
#include "tools/CprgFrm.h"
#include "tools/DwnlFrm.h"
#include "tools/ErFrm.h"
#include "tools/FtFrm.h"

namespace {

// The hex text HexText gives for a 16-byte record of FF bytes, which is what the erase hands to
// StringToChannel for each chosen channel.
const QString FF16 = QString(32, QLatin1Char('F'));

// Shows the window and lets the steps that its showing posts run.
void ShowSettled(QWidget* w) {
    w->show();
    // Delivers the events that showing posted, then runs whatever those steps queue in turn, so
    // the window's activation has finished before the test reads or clicks it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Headers of the frames the selector received, 255 frames as 255/sub.
QStringList HeadersOf(const SimSelector& sim) {
    QStringList out;
    for (const QByteArray& f : sim.Frames()) {
        // Byte 3 is read as the header and byte 4 as its sub-header, so a frame needs at least
        // five bytes; shorter ones are left out of the list.
        if (f.size() < 5) continue;
        const quint8 h = quint8(f[3]);
        // For example, a frame whose byte 3 is 255 and byte 4 is 3 is listed as "255/3", and one
        // whose byte 3 is 228 as "228".
        out << (h == 255 ? QStringLiteral("255/%1").arg(quint8(f[4])) : QString::number(h));
    }
    return out;
}

// ------------------------------------------------------------------ erase

class EraseWithHost : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        f = std::make_unique<TErFrm>(host);
        ShowSettled(f.get());
    }
    // Owned by the fixture, so the window is destroyed only after TearDown has closed the port.
    std::unique_ptr<TErFrm> f;
};

TEST_F(EraseWithHost, WritesTheChosenChannelsAndCountersThroughTheHost) {
    struct Case {
        const char* name;
        std::deque<TMemoryResult> writes;
        bool stored;
        QStringList calls;
        QStringList boxes;
        bool closed;
        // Only the last case sets this to false, so the settle is refused there.
        bool granted = true; // the host settles the access of the erase
    };
    // The access of both areas is settled before the first write, and ended
    // on the way out.
    const QString settle = QStringLiteral("SettleAccess write 01 20");
    const QString end = QStringLiteral("EndSettledAccess");
    // The full sequence for the boxes checked below: channels 2 and 5 each get an FF record and a
    // channel write, box 37 gives the write at 0839 in area 20, then the store, then the end of
    // the settled access.
    const QStringList all{settle,           "StringToChannel 2 " + FF16,
                          "WriteChannel 2", "StringToChannel 5 " + FF16,
                          "WriteChannel 5", "WriteNVBlock 0839 01 20",
                          "StoreAndReset",  end};
    // WriteResults are used in call order: {MemoryDone, MemoryDone, MemoryFailed} lets the two
    // channel writes pass and fails the third write, so the calls stop after all.mid(0, 6) and
    // only the end follows. A refused channel write shows no error box, and a failed store still
    // closes the window.
    const Case cases[] = {
        {"every write done", {}, true, all, {"Erase selection?", "Operation finished"}, true},
        {"a channel write fails",
         {MemoryFailed},
         true,
         all.mid(0, 3) << end,
         {"Erase selection?", "Error erase channels"},
         false},
        {"a channel write refused",
         {MemoryRefused},
         true,
         all.mid(0, 3) << end,
         {"Erase selection?"},
         false},
        {"the counter write fails",
         {MemoryDone, MemoryDone, MemoryFailed},
         true,
         all.mid(0, 6) << end,
         {"Erase selection?", "Error erase statistic "},
         false},
        {"the store fails", {}, false, all, {"Erase selection?", "Error write to NV memory"}, true},
        {"the access refused", {}, true, {settle, end}, {"Erase selection?"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same window serves every case, and an earlier case may have closed it, so it is
        // shown again first.
        ShowSettled(f.get());
        host.Calls.clear();
        host.WriteResults = c.writes;
        host.StoreAcknowledged = c.stored;
        host.AccessGranted = c.granted;
        // The script is reset per case so that Shown() lists only this case's boxes.
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(true);
        // Boxes 1 to 38 are all set, so a box checked by an earlier case cannot carry over; only
        // 2, 5 and 37 end up checked.
        for (int i = 1; i <= 38; ++i)
            f->CheckBox[size_t(i)]->setChecked(i == 2 || i == 5 || i == 37);
        // Answers the "Erase selection?" question; the boxes after it are answered automatically.
        MessageScript::Push(QMessageBox::Yes);
        Click(f->Button1);
        EXPECT_EQ(host.Calls, c.calls);
        EXPECT_EQ(MessageScript::Shown(), c.boxes);
        EXPECT_EQ(f->isHidden(), c.closed);
        // The simulated selector receives no frames, so every change to memory went through the
        // host.
        EXPECT_TRUE(sim.Frames().isEmpty()); // the window itself sends nothing
    }
}

TEST_F(EraseWithHost, NoToTheQuestionAsksNothingOfTheHost) {
    f->CheckBox[3]->setChecked(true);
    MessageScript::Push(QMessageBox::No);
    Click(f->Button1);
    // With No, not even the settle is asked for.
    EXPECT_TRUE(host.Calls.isEmpty());
    EXPECT_FALSE(f->isHidden());
}

// --------------------------------------------------------- coin programming

class CoinProgrammingWithHost : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Set before the window is built, because its activation reads the codes from the host.
        host.CountryCodes = {QStringLiteral("EU"), QStringLiteral("HR"), QStringLiteral("..")};
        f = std::make_unique<TCprgFrm>(host);
    }
    void TearDown() override {
        // The window is destroyed first, while the port is still open and the virtual port still
        // registered.
        f.reset();
        HostTest::TearDown();
    }
    // Shows the window and waits for its activation; the sampling timer is
    // then off and the test runs the ticks.
    void Open() {
        f->show();
        // The end of activation is seen as Timer1 starting; stopping it lets each sampling step
        // run only when Tick calls it.
        ASSERT_TRUE(WaitUntil([&] { return f->Timer1->isActive(); }, 5000))
            << "the coin programming window's activation did not end";
        f->Timer1->stop();
    }
    void Tick() {
        f->Timer1Timer();
        // Stopped again in case the step restarted the timer.
        f->Timer1->stop();
    }
    std::unique_ptr<TCprgFrm> f;
};

TEST_F(CoinProgrammingWithHost, TheActivationTakesTheCountryCodesAndTheChannelFromTheHost) {
    // A record other than the 16 FF bytes makes the activation report channel 1 as already
    // programmed and take its record into the window.
    host.Rows[1] = QByteArray::fromHex("6464646464640505050505057001000A");
    Open();
    QStringList items;
    for (int i = 0; i < f->ComboBox6->count(); ++i)
        items << f->ComboBox6->itemText(i);
    EXPECT_EQ(items, host.CountryCodes);
    EXPECT_EQ(host.Calls, QStringList{"ChannelToString 1"});
    EXPECT_EQ(f->ChannelToStr(), host.Rows[1]);
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Channel 1 is allready programmed!"});
    // The window's own frames during activation go to the simulated selector, not to the host.
    EXPECT_EQ(HeadersOf(sim), (QStringList{"228", "226"}));
}

TEST_F(CoinProgrammingWithHost, SaveAndCloseWriteAndStoreThroughTheHost) {
    Open();
    sim.InsertCoin(0, QByteArray::fromHex("646464646464"));
    // One tick reads the inserted coin, which adds one sample to ListBox1.
    Tick();
    ASSERT_EQ(f->ListBox1->count(), 1);
    host.Calls.clear();
    MessageScript::Push(QMessageBox::Ok);
    Click(f->Button4);
    f->Timer1->stop();
    // Request access, write the record, write the channel, then read the next channel's record.
    ASSERT_EQ(host.Calls.size(), 4);
    EXPECT_EQ(host.Calls[0], "RequestAccess write 01");
    // Only the start is checked: the record begins with the six bytes of the sample inserted
    // above.
    EXPECT_TRUE(host.Calls[1].startsWith("StringToChannel 1 646464646464"))
        << host.Calls[1].toStdString();
    EXPECT_EQ(host.Calls[2], "WriteChannel 1");
    EXPECT_EQ(host.Calls[3], "ChannelToString 2"); // on to the next channel
    EXPECT_EQ(f->State.CurrentChannel, 2);

    host.Calls.clear();
    // Cleared so that HeadersOf below lists only the frames of the store and the close.
    sim.ClearRecords();
    MessageScript::Push(QMessageBox::Yes); // store the saved channel
    Click(f->Button1);
    EXPECT_EQ(host.Calls, QStringList{"StoreAndReset"});
    EXPECT_EQ(MessageScript::Last(), "Save data to NV memory?");
    EXPECT_TRUE(f->isHidden());
    // Coins accepted again before the store, and once more as the window closes.
    EXPECT_EQ(HeadersOf(sim), (QStringList{"228", "228"}));
}

TEST_F(CoinProgrammingWithHost, AnAccessTheHostRefusesWritesNothing) {
    Open();
    // Refused only after activation, so the activation itself still ran normally.
    host.AccessGranted = false;
    host.Calls.clear();
    sim.ClearRecords();
    MessageScript::Push(QMessageBox::Ok);
    Click(f->Button4);
    f->Timer1->stop();
    EXPECT_EQ(host.Calls, QStringList{"RequestAccess write 01"});
    // The channel does not advance when nothing was written.
    EXPECT_EQ(f->State.CurrentChannel, 1);
    EXPECT_FALSE(HeadersOf(sim).contains("255/3"));
}

// ------------------------------------------------------------------ firmware

class FirmwareWithHost : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The simulated boot loader answers at 9600 baud; TearDown sets the port back to 9600
        // after the transfer.
        sim.SetBootBaud(9600);
        f = std::make_unique<TDwnlFrm>(host);
        ShowSettled(f.get());
        const QString path = dir.filePath(QStringLiteral("fw.u19"));
        QByteArray text;
        // Each record is turned into a text line: "S", the record's type character (byte 1), then
        // its remaining bytes as upper-case hex.
        for (const QByteArray& r : {BootRecord('0', 0, "QV36BL100"),
                                    BootRecord('1', 0x1000, QByteArray::fromHex("01020304")),
                                    BootRecord('9', 0, QByteArray())})
            text += "S" + r.mid(1, 1) + r.mid(2).toHex().toUpper() + "\r\n";
        WriteAll(path, text);
        f->Label1->setText(path);
        // Set directly so the transfer starts without the file dialog.
        f->FileChosen = true;
    }
    std::unique_ptr<TDwnlFrm> f;
};

TEST_F(FirmwareWithHost, TheTransferAsksForAccessAndTurnsTheLogOffAndOnAgain) {
    Click(f->Button3);
    // Access is asked for area 40, and the terminal is switched off for the transfer and on again
    // after it.
    EXPECT_EQ(host.Calls,
              (QStringList{"RequestAccess write 40", "SetTerminalOn 0", "SetTerminalOn 1"}));
    EXPECT_EQ(sim.FirmwareUpdates(), 1);
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Operation finished"});
    EXPECT_TRUE(f->isHidden());
}

TEST_F(FirmwareWithHost, AnAccessTheHostRefusesStartsNoBootLoader) {
    host.AccessGranted = false;
    Click(f->Button3);
    EXPECT_EQ(host.Calls, QStringList{"RequestAccess write 40"});
    // With access refused, only the frame with header 254 reaches the selector and no boot record
    // is sent, yet the window still closes.
    EXPECT_EQ(HeadersOf(sim), QStringList{"254"});
    EXPECT_TRUE(sim.BootRecords().isEmpty());
    EXPECT_TRUE(f->isHidden());
}

// ------------------------------------------------------------- selector test

TEST_F(HostTest, TheSelectorTestReadsTheLineRecordsThroughTheHost) {
    // Seven 8-byte records at 0700 to 0730, all zeros, so every read succeeds; ReadNVBlock fails
    // for any address not in Memory.
    for (int k = 0; k < 7; ++k)
        host.Memory[quint16(0x0700 + 8 * k)] = QByteArray(8, char(0));
    // 0x0710 is record k = 2, the third output, whose button is expected hidden below; 0x0718 is k
    // = 3, the fourth.
    host.Memory[0x0710] = QByteArray::fromHex("8100000000000000"); // output 3: an input
    host.Memory[0x0718] = QByteArray::fromHex("0103000000000000"); // output 4: sorter S3
    TCheckFrm f(host);
    f.show();
    ASSERT_TRUE(WaitUntil([&] { return f.Timer1->isActive(); }, 5000))
        << "the selector test's activation did not end";
    f.Timer1->stop();
    QStringList reads;
    for (int k = 0; k < 7; ++k)
        reads << QStringLiteral("ReadNVBlock %1 8 02").arg(0x0700 + 8 * k, 4, 16, QLatin1Char('0'));
    EXPECT_EQ(host.Calls, reads);
    // Only frame 229 is sent by the window; the line records come from host reads alone.
    EXPECT_EQ(HeadersOf(sim), QStringList{"229"}); // the memory is not read by the window
    EXPECT_TRUE(f.SpeedButton[3]->isHidden());
    EXPECT_FALSE(f.SpeedButton[4]->isHidden());
    EXPECT_FALSE(f.SpeedButton[12]->isHidden()); // S3
    EXPECT_TRUE(f.SpeedButton[11]->isHidden());  // S2
    Click(f.Button1);
    EXPECT_TRUE(f.isHidden());
}

// -------------------------------------------------------------- factory test

TEST_F(HostTest, TheFactoryTestTakesItsLimitsFromTheHostsFolderAndIdentifiesThroughIt) {
    // TearDown sets FactoryModeOn back from FactoryMode.
    FactoryModeOn = true;
    // MIN_INSERTION=00 here differs from the 02 that SetUp wrote to qv36.ini, and the expected
    // result is the calibration error naming that parameter.
    WriteAll(dir.filePath(QStringLiteral("Production.ini")), "[QV36]\r\nMIN_INSERTION=00\r\n");
    // The selector answers no poll after the cycle's first: it is taken
    // away once the cycle has failed.
    QObject::connect(&sim, &SimSelector::FrameReceived, &sim, [&](const QByteArray& frame) {
        // Once a frame with header 246 arrives, a NoAnswer fault is turned on for header 254.
        if (quint8(frame[3]) == 246) sim.InjectFault(SimFault::NoAnswer, true, 254);
    });
    struct Case {
        bool supported;
        QStringList calls;
    };
    for (const Case& c : {Case{true, {"IsSupportedType QV36", "ShowIdentification"}},
                          Case{false, {"IsSupportedType QV36"}}}) {
        SCOPED_TRACE(c.supported);
        // The fault set by the handler in the previous case would otherwise still be active.
        sim.ClearFaults();
        host.Calls.clear();
        host.Supported = c.supported;
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(true);
        TFtFrm f(host);
        // The limits file path is built from the host's folder, not from the working folder.
        EXPECT_EQ(f.ProductionPath(), QDir::cleanPath(dir.path()) + QDir::separator() +
                                          QStringLiteral("Production.ini"));
        f.FormActivate();
        // FormActivate starts Timer84; it is stopped so the single cycle below runs by hand.
        f.Timer84->stop();
        ASSERT_EQ(f.ListBox2->count(), 1);
        EXPECT_EQ(f.ListBox2->item(0)->text(), "QV36");
        f.Timer84Timer();
        f.TestRunning = false;
        f.Timer84->stop();
        // When the type is not supported, ShowIdentification is never asked for; the cycle fails
        // in both cases.
        EXPECT_EQ(host.Calls, c.calls);
        EXPECT_EQ(f.PanelColor(), TFtFrm::Failed);
        EXPECT_EQ(MessageScript::Shown(),
                  QStringList{"Calibration error, parameter MIN_INSERTION"});
    }
}

// ----------------------------------------------------------- section chooser

const QByteArray kTemplate =
    "<!-- format=\"QV24/QV36\" -->\r\n<MachineData>\r\n"
    "<Group caption=\"One\">\r\n"
    "  <Data caption=\"Channel 1\" address=\"0x0600\" length=\"16\"></Data>\r\n"
    "</Group>\r\n</MachineData>\r\n";

TEST_F(HostTest, TheChooserFillsTheTemplateOfTheHostsFolder) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    WriteAll(dir.filePath(QStringLiteral("template.xml")), kTemplate);
    const QString oldDir = QDir::currentPath();
    // The template exists only in the host's folder, so the chooser can only find it through the
    // host.
    QDir::setCurrent(elsewhere.path()); // no template in the working folder
    TParsFrm frm(&host);
    QByteArray filled = kTemplate;
    // Fills the 16-byte field with 16 bytes of hex text.
    filled.replace("></Data>", ">00112233445566778899AABBCCDDEEFF</Data>");
    WriteAll(elsewhere.filePath(QStringLiteral("in.xml")), filled);
    frm.LoadXmlFile(elsewhere.filePath(QStringLiteral("in.xml")));
    frm.Button1Click();
    // Given "out", the sections are expected in out.xml.
    frm.SaveSelectedSections(elsewhere.filePath(QStringLiteral("out")));
    // Restored before the checks, so a failing check does not leave later tests in the other
    // folder.
    QDir::setCurrent(oldDir);
    EXPECT_TRUE(ReadAll(elsewhere.filePath(QStringLiteral("out.xml")))
                    .contains(R"(length="16">00112233445566778899AABBCCDDEEFF</Data>)"));
}

TEST_F(HostTest, ALongLoadOfTheChooserRunsTheHostsBusyIndicationOnce) {
    QByteArray text = "<!-- format=\"QV24/QV36\" -->\r\n<MachineData>\r\n";
    for (int g = 0; g < 2000; ++g) {
        text += "<Group caption=\"Group\">\r\n";
        for (int i = 0; i < 16; ++i)
            text += "  <Data caption=\"Channel 1\" address=\"0x0600\" length=\"16\"></Data>\r\n";
        text += "</Group>\r\n";
    }
    text += "</MachineData>\r\n";
    WriteAll(dir.filePath(QStringLiteral("big.xml")), text);
    TParsFrm frm(&host);
    frm.LoadTemplate(dir.filePath(QStringLiteral("big.xml")));
    // One root plus 2000 groups, each one group node and 16 data nodes: 1 + 2000 × 17 = 34001.
    EXPECT_EQ(frm.NodeCount(), 1 + 2000 * 17);
    // One BusyBegin and one BusyEnd for the whole load, not one pair per group.
    EXPECT_EQ(host.Calls, (QStringList{"BusyBegin", "BusyEnd"}));
}

} // namespace
