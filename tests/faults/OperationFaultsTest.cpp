// The fault matrix of the operations that walk over selector memory or run
// in a tool window: Upload, Download, statistics Read and Write, coin
// programming, the firmware upgrade, the selector test and the erase, each
// against every fault on the line of the one request the fault hits. Every
// cell checks the boxes the user gets, that the busy indication is off and
// the tool bar and notebook are enabled again, that what was not written is
// as it was (selector memory, stored memory, the screen), and that a Search
// afterwards finds the selector again. The port vanishes in-process: the
// virtual port goes away while the request waits, as a pulled adapter closes
// its device (the pseudo-terminal form of it is in the link's matrix).
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <functional>
#include <stdexcept>
#include <string>

#include "FaultFixture.h"
#include "platform/Guarded.core.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/sim/SimTestUtil.h"
#include "tests/support/TestFiles.h"
#include "tools/CheckFrm.h"
#include "tools/CprgFrm.h"
#include "tools/DwnlFrm.h"
#include "tools/ErFrm.h"
#include "tools/Firmware.core.h"
#include "widgets/DipSwitch.h"
#include "widgets/Led.h"

namespace {

class OperationFaults;

struct Operation {
    const char* name;
    FaultTarget target;
    std::function<void(OperationFaults&)> prepare;
    std::function<void(OperationFaults&)> run;
    std::function<void(OperationFaults&, bool succeeded)> check;
    // Puts the fault on the line in place of ArmLineFault (null: that one).
    std::function<bool(OperationFaults&, Fault)> arm = nullptr;
};

struct Cell {
    const char* operation;
    Fault fault;
    // The boxes the user gets, ";" between boxes, "|" between the parts of a
    // box, "#N" standing for text N of the string table; empty for none.
    const char* boxes;
    bool succeeds;
};

class OperationFaults : public ExchangeTest, public ::testing::WithParamInterface<Cell> {
public:
    QList<QByteArray> rows; // the screen's channel rows before the operation
    QStringList image;      // the image holders before the operation
    QStringList texts;      // other texts taken before
    QByteArray memoryBefore;
    QByteArray storedBefore;
    Fault fault = Fault::None;

    SimSelector& Sim() { return sim; }
    TMainFrm* Main() { return m; }
    ModalAnswers& Answers() { return answers; }
    QString File(const QString& name) const { return dir.filePath(name); }

    // Memory outside [from, from + len) is as it was before the operation.
    void ExpectMemoryOutside(int from, int len) {
        const QByteArray now = sim.Memory();
        const int at = from - SimSelector::MemoryStart;
        EXPECT_EQ(now.left(at), memoryBefore.left(at));
        EXPECT_EQ(now.mid(at + len), memoryBefore.mid(at + len));
    }
    // Nothing was stored: the selector keeps its stored memory.
    void ExpectNothingStored() {
        EXPECT_EQ(sim.StoreCount(), 0);
        EXPECT_EQ(sim.StoredMemory(), storedBefore);
    }
    QByteArray SimChannel(int n) const {
        return sim.ReadMemory(quint16(0x0600 + 16 * (n - 1)), 16);
    }

protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        linktest::EnsureWindows();
        if (!CprgFrm) CprgFrm = new TCprgFrm(*MainFrm, MainFrm);
        if (!DwnlFrm) DwnlFrm = new TDwnlFrm(*MainFrm, MainFrm);
        if (!ErFrm) ErFrm = new TErFrm(*MainFrm, MainFrm);
        if (!CheckFrm) CheckFrm = new TCheckFrm(*MainFrm, MainFrm);
        ASSERT_TRUE(sim.SetMemory(SimSelector::MemoryStart, ExampleMemory()));
        m->AccessMasks = {0xFF, 0xFF, 0xFF, 0xFF};
        m->TerminalOn = 1;
        ccTfrm->PollObserver = nullptr;
    }
    void TearDown() override {
        DisarmLineFaults(sim, &lineFaults);
        CprgFrm->Timer1->stop();
        if (CheckFrm->isVisible()) CheckFrm->Button1Click();
        CheckFrm->Timer1->stop();
        CheckFrm->Timer2->stop();
        TComPort::RegisterVirtualPort(QStringLiteral("COM3"), &sim);
        ExchangeTest::TearDown();
    }

    // The selector back on its port and in its ccTalk firmware: a Search finds it.
    void ExpectSearchFinds() {
        DisarmLineFaults(sim, &lineFaults);
        if (!ccTfrm->ComPort1->Connected()) {
            TComPort::RegisterVirtualPort(QStringLiteral("COM3"), &sim);
            ccTfrm->ComPort1->SetPort(QStringLiteral("COM3"));
            ccTfrm->ComPort1->Open();
        }
        sim.SetBootMode(false);
        ccTfrm->SetBaudRate(9600);
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(true);
        m->SpeedButton11Click();
        ASSERT_EQ(MessageScript::Shown().size(), 1);
        EXPECT_TRUE(MessageScript::Last().startsWith(LoadText(97)))
            << MessageScript::Last().toStdString();
        EXPECT_TRUE(ProgramIdle());
    }

    QObject lineFaults; // context of the armed faults' connections
};

// Runs a handler as the program connects it: what it throws becomes an error box.
template <class F> void Click(F f) {
    Guarded(std::move(f))();
}

const QByteArray Erased(16, char(0xFF));

// Slot 3 counts as changed at the next Write: its old option differs.
void MarkSlot3Changed(TMainFrm* m) {
    m->StatisticsToImage();
    QString old = m->Edit[12]->text();
    old.replace(4, 2, QStringLiteral("ZZ"));
    m->Edit[12]->setText(old);
}

FaultTarget Block(int sub, int address, int polls, bool dataReply) {
    FaultTarget t;
    t.header = 255;
    t.sub = sub;
    t.address = address;
    t.polls = polls;
    t.dataReply = dataReply;
    return t;
}

FaultTarget Request(int header, int polls) {
    FaultTarget t;
    t.header = header;
    t.polls = polls;
    return t;
}

FaultTarget FirmwareRecord() {
    FaultTarget t;
    t.recordType = '1';
    t.polls = Firmware::RecordPolls;
    t.persistent = true; // every send of the record
    return t;
}

// The selector test window open; one tick has shown inputs 05 81 and the
// measurement with AM1 0A and Reg1 1474; the tick under test reads inputs
// 00 00, AM1 14 and Reg1 737.
void SelectorTestTwoStates(OperationFaults& t) {
    CheckFrm->Test = TSelectorTest();
    CheckFrm->show(); // its activation follows from the event loop
    ASSERT_TRUE(WaitUntil([] { return CheckFrm->Timer1->isActive(); }, kGenerousWaitMs));
    CheckFrm->Timer1->stop();
    t.Sim().SetInputs(0x05, 0x81);
    t.Sim().SetAnalog(QByteArray::fromHex("05C202E10A0C0809057800"));
    CheckFrm->Timer1Timer();
    CheckFrm->Timer1->stop();
    t.Sim().SetInputs(0x00, 0x00);
    t.Sim().SetAnalog(QByteArray::fromHex("02E102E1140C0809057800"));
}

void SelectorTestTick(OperationFaults&) {
    Click([] { CheckFrm->Timer1Timer(); });
    CheckFrm->Timer1->stop();
}

const Operation Operations[] = {
    {"Upload", Block(2, 0x0600, 50, true),
     [](OperationFaults& t) {
         t.rows = ChannelRows();
         t.image = ImageTexts();
         t.Answers().Then(ChooserOk());
     },
     [](OperationFaults& t) { Click([&] { t.Main()->SpeedButton10Click(); }); },
     [](OperationFaults& t, bool succeeded) {
         EXPECT_EQ(t.Sim().Memory(), t.memoryBefore);
         if (succeeded) {
             EXPECT_EQ(ChannelRows().first(), t.SimChannel(1));
         } else {
             // Nothing reaches the configuration, and no section counts as loaded.
             EXPECT_EQ(ChannelRows(), t.rows);
             EXPECT_EQ(ImageTexts(), t.image);
             EXPECT_EQ(t.Main()->SectionsMask, 0);
         }
     }},
    {"Download", Block(3, 0x0600, 10, false),
     [](OperationFaults& t) {
         for (int n = 1; n <= 16; ++n)
             t.Main()->StringToChannel(quint8(n), QByteArray(6, char(n)) + QByteArray(6, 3) +
                                                      QByteArray::fromHex("74010101"));
         t.rows = ChannelRows();
         t.Main()->SectionsMask = 0x01;
         t.Answers().Then(ChooserOk());
     },
     [](OperationFaults& t) { Click([&] { t.Main()->SpeedButton9Click(); }); },
     [](OperationFaults& t, bool succeeded) {
         if (succeeded) {
             EXPECT_EQ(t.Sim().StoreCount(), 1);
             for (int n = 1; n <= 16; ++n)
                 EXPECT_EQ(t.Sim().StoredMemory().mid(16 * (n - 1), 16), t.rows[n - 1]) << n;
         } else {
             // The first block failed: nothing after it written, nothing stored.
             t.ExpectMemoryOutside(0x0600, 16);
             t.ExpectNothingStored();
             EXPECT_EQ(ChannelRows(), t.rows);
         }
     }},
    {"StatisticsRead", Block(2, 0x07EA, 50, true),
     [](OperationFaults& t) {
         t.Main()->Edit[12]->setText(QStringLiteral("options before"));
         t.Main()->Edit[13]->setText(QStringLiteral("counters before"));
     },
     [](OperationFaults& t) { Click([&] { t.Main()->Button5Click(); }); },
     [](OperationFaults& t, bool succeeded) {
         if (succeeded) {
             EXPECT_EQ(t.Main()->Edit[12]->text().toLatin1(),
                       t.Sim().ReadMemory(0x07EA, 20).toHex().toUpper());
             EXPECT_EQ(t.Main()->Edit[13]->text().toLatin1(),
                       t.Sim().ReadMemory(0x0800, 60).toHex().toUpper());
         } else {
             EXPECT_EQ(t.Main()->Edit[12]->text(), QStringLiteral("options before"));
             EXPECT_EQ(t.Main()->Edit[13]->text(), QStringLiteral("counters before"));
         }
     }},
    {"StatisticsWrite", Block(3, 0x07EA, 10, false), nullptr,
     [](OperationFaults& t) { Click([&] { t.Main()->Button6Click(); }); },
     [](OperationFaults& t, bool succeeded) {
         if (succeeded) {
             EXPECT_EQ(t.Sim().StoreCount(), 1);
         } else {
             t.ExpectMemoryOutside(0x07EA, 20);
             t.ExpectNothingStored();
         }
     }},
    {"StatisticsErase", Block(3, 0x0806, 10, false),
     [](OperationFaults& t) { MarkSlot3Changed(t.Main()); },
     [](OperationFaults& t) { Click([&] { t.Main()->Button6Click(); }); },
     [](OperationFaults& t, bool succeeded) {
         if (succeeded) {
             EXPECT_EQ(t.Sim().StoredMemory().at(0x0806 - 0x0600), char(0x01));
         } else {
             // The option block went in; the counters stay, nothing is stored.
             t.ExpectMemoryOutside(0x07EA, 0x0809 - 0x07EA);
             EXPECT_EQ(t.Sim().Memory().mid(0x0800 - 0x0600, 6),
                       t.memoryBefore.mid(0x0800 - 0x0600, 6));
             t.ExpectNothingStored();
         }
     }},
    {"CoinProgActivation", Request(226, 10),
     [](OperationFaults& t) {
         for (int n = 1; n <= 16; ++n)
             t.Main()->StringToChannel(quint8(n), Erased);
     },
     [](OperationFaults&) { Click([] { CprgFrm->FormActivate(); }); },
     [](OperationFaults&, bool succeeded) {
         // Sampling runs only after a counter was read.
         EXPECT_EQ(CprgFrm->Timer1->isActive(), succeeded);
         CprgFrm->Timer1->stop();
     }},
    {"CoinProgSave", Block(3, 0x0600, 10, false),
     [](OperationFaults& t) {
         for (int n = 1; n <= 16; ++n)
             t.Main()->StringToChannel(quint8(n), Erased);
         CprgFrm->FormActivate();
         CprgFrm->Timer1->stop();
         MessageScript::Clear();
         MessageScript::SetAutoAnswer(true);
         MessageScript::Push(QMessageBox::Ok); // "Press OK to save channel 1"
     },
     [](OperationFaults&) {
         Click([] { CprgFrm->Button4Click(); });
         CprgFrm->Timer1->stop();
     },
     [](OperationFaults& t, bool succeeded) {
         if (succeeded) {
             EXPECT_EQ(t.SimChannel(1), t.Main()->ChannelToString(1));
             EXPECT_EQ(CprgFrm->State.SavedChannelsMask, 1);
             EXPECT_EQ(CprgFrm->State.CurrentChannel, 2);
         } else {
             // The window stays on the channel; no other memory is touched.
             EXPECT_EQ(CprgFrm->State.SavedChannelsMask, 0);
             EXPECT_EQ(CprgFrm->State.CurrentChannel, 1);
             t.ExpectMemoryOutside(0x0600, 16);
             t.ExpectNothingStored();
         }
     }},
    {"FirmwareUpgrade", FirmwareRecord(),
     [](OperationFaults& t) {
         t.Sim().SetBootBaud(9600);
         DwnlFrm->FormActivate();
         const QString path = t.File(QStringLiteral("fw.u19"));
         // The header record for this boot loader, one data record, the end record.
         WriteAll(path, "S00C000051563336424C313030C4\r\nS107100001020304DE\r\nS9030000FC\r\n");
         DwnlFrm->Label1->setText(path);
         DwnlFrm->FileChosen = true;
     },
     [](OperationFaults&) { Click([] { DwnlFrm->Button3Click(); }); },
     [](OperationFaults& t, bool succeeded) {
         EXPECT_EQ(t.Sim().FirmwareUpdates(), succeeded ? 1 : 0);
         if (!succeeded) {
             // The records after the refused one are not sent.
             for (const QByteArray& r : t.Sim().BootRecords())
                 EXPECT_FALSE(r.size() > 1 && r[1] == '9');
         }
         // The cleanup ran: 9600 baud, the log records again.
         EXPECT_EQ(ccTfrm->ComPort1->BaudRate(), 9600);
         EXPECT_EQ(t.Main()->TerminalOn, 1);
         EXPECT_EQ(DwnlFrm->ProgressBar1->value(), 0);
     },
     // The boot loader's answer is one status digit: a corrupted record is its
     // checksum error "3", a refused one its unknown command "5".
     [](OperationFaults& t, Fault f) {
         if (f == Fault::BadChecksum) t.Sim().QueueRecordStatuses("0333");
         if (f == Fault::Nak) t.Sim().QueueRecordStatuses("0555");
         return f == Fault::BadChecksum || f == Fault::Nak;
     }},
    {"SelectorTestInputs", Request(237, 20), SelectorTestTwoStates, SelectorTestTick,
     [](OperationFaults&, bool succeeded) {
         // A failed read leaves the switches and input LEDs as they were.
         EXPECT_EQ(CheckFrm->mDipSwitch[7]->State(), !succeeded); // SW1 switch 1
         EXPECT_EQ(CheckFrm->mDipSwitch[9]->State(), !succeeded); // SW1 switch 3
         EXPECT_EQ(CheckFrm->mDipSwitch[1]->State(), !succeeded); // SW2 switch 1
         EXPECT_EQ(CheckFrm->imLed[2]->Checked(), !succeeded);    // input 2
     }},
    {"SelectorTestAnalog", Block(4, -1, 20, true), SelectorTestTwoStates, SelectorTestTick,
     [](OperationFaults&, bool succeeded) {
         // A failed measurement leaves the analog panel as it was.
         EXPECT_EQ(CheckFrm->Label10->text(),
                   succeeded ? QStringLiteral("200 mV") : QStringLiteral("100 mV"));
         EXPECT_EQ(CheckFrm->Gauge1->value(), succeeded ? 50 : 100);
     }},
    {"EraseChannel", Block(3, 0x0610, 10, false),
     [](OperationFaults&) {
         for (int i = 1; i <= 38; ++i)
             ErFrm->CheckBox[size_t(i)]->setChecked(false);
         for (int i : {2, 5, 37}) // channels 2 and 5, slot 20
             ErFrm->CheckBox[size_t(i)]->setChecked(true);
         MessageScript::Push(QMessageBox::Yes);
     },
     [](OperationFaults&) { Click([] { ErFrm->Button1Click(); }); },
     [](OperationFaults& t, bool succeeded) {
         if (succeeded) {
             EXPECT_EQ(t.Sim().StoredMemory().mid(0x40, 16), Erased);
             EXPECT_EQ(t.Sim().StoreCount(), 1);
         } else {
             // Channel 5 and slot 20 are not touched, nothing is stored.
             t.ExpectMemoryOutside(0x0610, 16);
             t.ExpectNothingStored();
         }
     }},
    {"EraseStatistic", Block(3, 0x0839, 10, false),
     [](OperationFaults&) {
         for (int i = 1; i <= 38; ++i)
             ErFrm->CheckBox[size_t(i)]->setChecked(false);
         for (int i : {18, 37}) // slots 1 and 20
             ErFrm->CheckBox[size_t(i)]->setChecked(true);
         MessageScript::Push(QMessageBox::Yes);
     },
     [](OperationFaults&) { Click([] { ErFrm->Button1Click(); }); },
     [](OperationFaults& t, bool succeeded) {
         if (succeeded) {
             EXPECT_EQ(t.Sim().StoredMemory().at(0x0839 - 0x0600), char(0x01));
         } else {
             t.ExpectMemoryOutside(0x0800, 0x083A - 0x0800);
             t.ExpectNothingStored();
         }
     }},
};

void PrintTo(const Cell& c, std::ostream* os) {
    *os << c.operation << " with " << FaultName(c.fault);
}

TEST_P(OperationFaults, GivesItsMessageAndLosesNothing) {
    const Cell& c = GetParam();
    const Operation& op = OperationNamed(Operations, c.operation);
    fault = c.fault;
    MessageScript::Clear();
    MessageScript::SetAutoAnswer(true);
    if (op.prepare) op.prepare(*this);
    memoryBefore = sim.Memory();
    storedBefore = sim.StoredMemory();
    sim.ClearRecords();
    if (!op.arm || !op.arm(*this, c.fault)) ArmLineFault(sim, c.fault, op.target, &lineFaults);

    op.run(*this);

    EXPECT_EQ(MessageScript::Shown(), BoxTexts(c.boxes));
    EXPECT_TRUE(ProgramIdle());
    EXPECT_TRUE(m->TabbedNotebook1->isEnabled());
    op.check(*this, c.succeeds);
    ExpectSearchFinds();
}

// Text numbers: 64 "Checksum error!", 77 "Command timeout!", 78 "Communication
// error", 118 "Erase selection?", 121 "Error erase channels", 122 "Error
// erase statistic ", 125 "Error reading data", 128 "Error write channel",
// 131 "Writing error", 192 "Operation finished", 214 "Press OK to save
// channel ", 220 "Reading error", 306 "Unknown command error!", 308
// "Unrecognized error!".
using F = Fault;
const Cell Cells[] = {
    {"Upload", F::None, "#192", true},
    {"Upload", F::NoAnswer, "#125", false},
    {"Upload", F::BadChecksum, "#125", false},
    {"Upload", F::Nak, "#125", false},
    {"Upload", F::Noise, "#125", false},
    {"Upload", F::SecondDevice, "#125", false},
    {"Upload", F::ShortReply, "#125", false},
    {"Upload", F::Late, "#125", false},
    {"Upload", F::PortVanish, "#125", false},

    {"Download", F::None, "#192", true},
    {"Download", F::NoAnswer, "#131", false},
    {"Download", F::BadChecksum, "#131", false},
    {"Download", F::Nak, "#131", false},
    {"Download", F::Noise, "#131", false},
    {"Download", F::SecondDevice, "#131", false},
    {"Download", F::ShortReply, "#131", false},
    {"Download", F::Late, "#131", false},
    {"Download", F::PortVanish, "#131", false},

    {"StatisticsRead", F::None, "", true},
    {"StatisticsRead", F::NoAnswer, "#220", false},
    {"StatisticsRead", F::BadChecksum, "#220", false},
    {"StatisticsRead", F::Nak, "#220", false},
    {"StatisticsRead", F::Noise, "#220", false},
    {"StatisticsRead", F::SecondDevice, "#220", false},
    {"StatisticsRead", F::ShortReply, "#220", false},
    {"StatisticsRead", F::Late, "#220", false},
    {"StatisticsRead", F::PortVanish, "#220", false},

    // A failed option block ends the Write without a box of its own.
    {"StatisticsWrite", F::None, "#192", true},
    {"StatisticsWrite", F::NoAnswer, "", false},
    {"StatisticsWrite", F::BadChecksum, "", false},
    {"StatisticsWrite", F::Nak, "", false},
    {"StatisticsWrite", F::Noise, "", false},
    {"StatisticsWrite", F::SecondDevice, "", false},
    {"StatisticsWrite", F::ShortReply, "", false},
    {"StatisticsWrite", F::Late, "", false},
    {"StatisticsWrite", F::PortVanish, "", false},

    {"StatisticsErase", F::None, "#192", true},
    {"StatisticsErase", F::NoAnswer, "#122|3", false},
    {"StatisticsErase", F::BadChecksum, "#122|3", false},
    {"StatisticsErase", F::Nak, "#122|3", false},
    {"StatisticsErase", F::Noise, "#122|3", false},
    {"StatisticsErase", F::SecondDevice, "#122|3", false},
    {"StatisticsErase", F::ShortReply, "#122|3", false},
    {"StatisticsErase", F::Late, "#122|3", false},
    {"StatisticsErase", F::PortVanish, "#122|3", false},

    {"CoinProgActivation", F::None, "", true},
    {"CoinProgActivation", F::NoAnswer, "#78", false},
    {"CoinProgActivation", F::BadChecksum, "#78", false},
    {"CoinProgActivation", F::Nak, "#78", false},
    {"CoinProgActivation", F::Noise, "#78", false},
    {"CoinProgActivation", F::SecondDevice, "#78", false},
    {"CoinProgActivation", F::ShortReply, "#78", false},
    {"CoinProgActivation", F::Late, "#78", false},
    {"CoinProgActivation", F::PortVanish, "#78", false},

    {"CoinProgSave", F::None, "#214|1", true},
    {"CoinProgSave", F::NoAnswer, "#214|1;#128", false},
    {"CoinProgSave", F::BadChecksum, "#214|1;#128", false},
    {"CoinProgSave", F::Nak, "#214|1;#128", false},
    {"CoinProgSave", F::Noise, "#214|1;#128", false},
    {"CoinProgSave", F::SecondDevice, "#214|1;#128", false},
    {"CoinProgSave", F::ShortReply, "#214|1;#128", false},
    {"CoinProgSave", F::Late, "#214|1;#128", false},
    {"CoinProgSave", F::PortVanish, "#214|1;#128", false},

    {"FirmwareUpgrade", F::None, "#192", true},
    {"FirmwareUpgrade", F::NoAnswer, "#77", false},
    {"FirmwareUpgrade", F::BadChecksum, "#64", false},
    {"FirmwareUpgrade", F::Nak, "#306", false},
    {"FirmwareUpgrade", F::Noise, "#77", false},
    {"FirmwareUpgrade", F::SecondDevice, "#77", false},
    {"FirmwareUpgrade", F::ShortReply, "#77", false},
    {"FirmwareUpgrade", F::Late, "#77", false},
    // The resend finds the port gone: its write error, after the cleanup.
    {"FirmwareUpgrade", F::PortVanish, "Cannot write to serial port COM3: the port is not open",
     false},

    {"SelectorTestInputs", F::None, "", true},
    {"SelectorTestInputs", F::NoAnswer, "", false},
    {"SelectorTestInputs", F::BadChecksum, "", false},
    {"SelectorTestInputs", F::Nak, "", false},
    {"SelectorTestInputs", F::Noise, "", false},
    {"SelectorTestInputs", F::SecondDevice, "", false},
    {"SelectorTestInputs", F::ShortReply, "", false},
    {"SelectorTestInputs", F::Late, "", false},
    {"SelectorTestInputs", F::PortVanish, "", false},

    {"SelectorTestAnalog", F::None, "", true},
    {"SelectorTestAnalog", F::NoAnswer, "", false},
    {"SelectorTestAnalog", F::BadChecksum, "", false},
    {"SelectorTestAnalog", F::Nak, "", false},
    {"SelectorTestAnalog", F::Noise, "", false},
    {"SelectorTestAnalog", F::SecondDevice, "", false},
    {"SelectorTestAnalog", F::ShortReply, "", false},
    {"SelectorTestAnalog", F::Late, "", false},
    {"SelectorTestAnalog", F::PortVanish, "", false},

    {"EraseChannel", F::None, "#118;#192", true},
    {"EraseChannel", F::NoAnswer, "#118;#121", false},
    {"EraseChannel", F::BadChecksum, "#118;#121", false},
    {"EraseChannel", F::Nak, "#118;#121", false},
    {"EraseChannel", F::Noise, "#118;#121", false},
    {"EraseChannel", F::SecondDevice, "#118;#121", false},
    {"EraseChannel", F::ShortReply, "#118;#121", false},
    {"EraseChannel", F::Late, "#118;#121", false},
    {"EraseChannel", F::PortVanish, "#118;#121", false},

    {"EraseStatistic", F::None, "#118;#192", true},
    {"EraseStatistic", F::NoAnswer, "#118;#122", false},
    {"EraseStatistic", F::BadChecksum, "#118;#122", false},
    {"EraseStatistic", F::Nak, "#118;#122", false},
    {"EraseStatistic", F::Noise, "#118;#122", false},
    {"EraseStatistic", F::SecondDevice, "#118;#122", false},
    {"EraseStatistic", F::ShortReply, "#118;#122", false},
    {"EraseStatistic", F::Late, "#118;#122", false},
    {"EraseStatistic", F::PortVanish, "#118;#122", false},
};

INSTANTIATE_TEST_SUITE_P(Line, OperationFaults, ::testing::ValuesIn(Cells), MatrixCellName<Cell>);

} // namespace
