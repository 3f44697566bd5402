// The fault matrix: every operation that talks to the selector, against every
// fault on the line. Each cell names the boxes the user gets; every cell also
// checks that the busy indication is off and the tool bar and notebook are
// enabled again, that a failed operation left the program's data (and the
// selector's memory outside the block it wrote) as they were, and that a
// Search afterwards finds the selector again.
#include <QLineEdit>

#include <functional>
#include <stdexcept>
#include <string>

#include "FaultFixture.h"
#include "editor/ChannelRecord.core.h"
#include "link/NVMemory.core.h"
#include "platform/SpinEdit.h"
#include "tests/sim/SimTestUtil.h"
#include "tests/support/TestFiles.h"

namespace {

// Declared ahead so that the std::function members of Operation can take a FaultMatrix& before the
// fixture class is defined.
class FaultMatrix;

// One operation: the request that the faults hit, and how to run and judge it.
struct Operation {
    // Each Cell refers to its operation by this string, and the test looks it up in Operations by
    // name, so the two spellings must match exactly.
    const char* name;
    // -1 marks Search. Target then aims at every answer, and the pseudo-terminal path aims its
    // held-back answer at header 246 instead.
    int header;
    int sub;          // -1: any
    int polls;        // polls of that request
    bool dataReply;   // its reply carries data (else a bare ACK)
    bool everyAnswer; // the fault hits every answer of the selector, not only the request's
    // Optional (nullptr for several operations). It runs before the memory snapshot and before the
    // fault is armed, so its own changes are part of the baseline and are never faulted.
    std::function<void(FaultMatrix&)> prepare;
    // Performs the operation and leaves its outcome in the fixture's result, ok or data, where
    // check reads it.
    std::function<void(FaultMatrix&)> run;
    // succeeded: the cell expects the operation to succeed; onSim: the
    // in-process selector served it (its memory can be compared).
    std::function<void(FaultMatrix&, bool succeeded, bool onSim)> check;
};

// One instance of the parameterised test. In the Cells table only the Fault::None cell of each
// operation has succeeds set.
struct Cell {
    const char* operation;
    // Fault::PortVanish moves the cell to a selector-sim process on a pseudo-terminal; every other
    // fault is armed on the in-process selector.
    Fault fault;
    // The one box the user gets, empty for none: its parts joined, "#N"
    // standing for text N of the string table.
    const char* box;
    // Passed to the operation's check as its succeeded argument.
    bool succeeds;
};

// Its members are public so that the free lambdas in Operations can reach the fixture's state and
// the selector.
class FaultMatrix : public FaultTest, public ::testing::WithParamInterface<Cell> {
public:
    // Read operations preset it to "kept", so a failed read is seen to have left the buffer
    // untouched.
    QByteArray data;   // a read's buffer
    // Only ReadChannel fills it, with channel 3's record as the program held it before the read.
    QByteArray before; // state taken before the operation
    // Taken after prepare and before the fault is armed; ExpectMemoryOutside compares against it.
    QByteArray memoryBefore;
    // 0 on success. Failures give 1, except a failed PIN entry, which the PinEntry check expects
    // to give 2.
    quint8 result = 0;
    bool ok = false;
    // Set at the start of each test; Target and InjectInProcess dereference it, so they must not
    // run before that.
    const Operation* op = nullptr;
    // Kept so the Terminal check can tell which fault the cell used.
    Fault fault = Fault::None;

    SimSelector& Sim() { return sim; }
    TMainFrm* Main() { return m; }
    // Indexes of the log rows that begin with "<- ", the replies; the Terminal check counts every
    // other row as a sent frame.
    QList<int> LogReplies() const {
        QList<int> rows;
        for (int i = 0; i < m->ListBox2->count(); ++i)
            if (m->ListBox2->item(i)->text().startsWith(QStringLiteral("<- "))) rows << i;
        return rows;
    }
    // Memory outside [from, from + len) is as it was before the operation.
    void ExpectMemoryOutside(int from, int len) {
        const QByteArray now = sim.Memory();
        // Converts the device address to an index into Memory(). For WriteNVBlock the 18 bytes
        // from index 0x07A0 - MemoryStart are skipped, and everything on either side must be
        // unchanged.
        const int at = from - SimSelector::MemoryStart;
        EXPECT_EQ(now.left(at), memoryBefore.left(at));
        EXPECT_EQ(now.mid(at + len), memoryBefore.mid(at + len));
    }

protected:
    // For an everyAnswer operation (Search), header and sub become -1 and the fault is persistent,
    // so every answer is hit. Otherwise only the named request's answers are hit, over its polls.
    FaultTarget Target() const {
        FaultTarget t;
        t.header = op->everyAnswer ? -1 : op->header;
        t.sub = op->everyAnswer ? -1 : op->sub;
        t.polls = op->polls;
        t.dataReply = op->dataReply;
        t.persistent = op->everyAnswer;
        return t;
    }

    // Called only on the in-process path, after prepare and the memory snapshot. lineFaults
    // records what is armed so ExpectSearchFinds can disarm it.
    void InjectInProcess(const Cell& c) {
        // The address poll has its own form of a second device: two address bytes.
        if (op->everyAnswer && c.fault == Fault::SecondDevice)
            sim.InjectFault(SimFault::SecondDevice, true, 253);
        else
            ArmLineFault(sim, c.fault, Target(), &lineFaults);
    }

    // A Search finds the selector again: the program is usable.
    void ExpectSearchFinds() {
        // Disarmed first; otherwise the Search would meet the same fault and fail.
        DisarmLineFaults(sim, &lineFaults);
        // Cleared so that only the Search's own box is counted.
        MessageScript::Clear();
        m->SpeedButton11Click();
        ASSERT_EQ(MessageScript::Shown().size(), 1);
        // Only the prefix is compared, because the found address differs by cell (AddressChange
        // leaves 3, Search leaves 5).
        EXPECT_TRUE(MessageScript::Last().startsWith(LoadText(97)))
            << MessageScript::Last().toStdString();
        EXPECT_TRUE(ProgramIdle());
    }
};

// 18 bytes, the length of the parameter block that WriteNVBlock writes at 0x07A0.
const QByteArray NewBlock = QByteArray::fromHex("0102030405060708090A0B0C0D0E0F101112");
// 16 bytes, the length of channel 3's record at 0x0620 that WriteChannel writes.
const QByteArray NewRecord = QByteArray::fromHex("6465666768690506070809107A029B2A");

// The operations the matrix covers; every Cell's operation string must name one of them.
const Operation Operations[] = {
    {"Search", -1, -1, 5, true, true, [](FaultMatrix& t) { t.Sim().SetAddress(5); },
     [](FaultMatrix& t) { t.Main()->SpeedButton11Click(); },
     [](FaultMatrix& t, bool succeeded, bool) {
         EXPECT_EQ(t.Main()->ShowMessages, 1);
         EXPECT_TRUE(t.Main()->TabbedNotebook1->isEnabled());
         // The address must be 5, the one prepare gave the selector; after a failed Search the
         // address is not checked.
         if (succeeded) {
             EXPECT_EQ(DeviceAddress, 5);
         }
     }},
    {"IdentifyMaker", 246, -1, 5, true, false, nullptr,
     [](FaultMatrix& t) { t.ok = t.Main()->IdentifySelector(); },
     [](FaultMatrix& t, bool succeeded, bool) { EXPECT_EQ(t.ok, succeeded); }},
    {"IdentifyMasks", 255, 2, 10, true, false,
     [](FaultMatrix& t) { t.Sim().SetMasks(0xFF, 0xFF, 0xFE, 0xFD); },
     [](FaultMatrix& t) { t.ok = t.Main()->IdentifySelector(); },
     [](FaultMatrix& t, bool succeeded, bool) {
         EXPECT_EQ(t.ok, succeeded);
         // On failure the masks must be all zero, the value-initialised std::array.
         const std::array<quint8, 4> expect =
             succeeded ? std::array<quint8, 4>{0xFF, 0xFF, 0xFE, 0xFD} : std::array<quint8, 4>{};
         EXPECT_EQ(t.Main()->AccessMasks, expect);
     }},
    {"Terminal", 255, 2, 10, true, false,
     [](FaultMatrix& t) { t.Main()->Edit1->setText(QStringLiteral("FF0207A004")); },
     [](FaultMatrix& t) { t.Main()->Button2Click(); },
     [](FaultMatrix& t, bool, bool) {
         // The terminal's input is cleared whether or not the exchange worked.
         EXPECT_TRUE(t.Main()->Edit1->text().isEmpty());
         // The sent frame is logged; a reply only when it came whole and good.
         const int replies = int(t.LogReplies().size());
         // Exactly one non-reply row, the logged request frame.
         EXPECT_EQ(t.Main()->ListBox2->count() - replies, 1);
         // Nak and ShortReply still bring a complete frame that gets logged; the other faults
         // bring no reply row at all.
         const bool whole =
             t.fault == Fault::None || t.fault == Fault::Nak || t.fault == Fault::ShortReply;
         EXPECT_EQ(replies, whole ? 1 : 0);
     }},
    {"AddressChange", 251, -1, 5, false, false,
     [](FaultMatrix&) {
         AddrFrm->FormActivate();
         // On failure the check expects the address to stay at 2.
         AddrFrm->SpinEdit1->SetValue(3);
     },
     [](FaultMatrix&) { AddrFrm->Button1Click(); },
     [](FaultMatrix&, bool succeeded, bool) { EXPECT_EQ(DeviceAddress, succeeded ? 3 : 2); }},
    {"PinChange", 219, -1, 5, false, false,
     [](FaultMatrix&) {
         PinFrm->FormActivate();
         // Edit2 and Edit3 hold the same new PIN; on success the selector's PIN must equal those
         // digits read as hex bytes.
         PinFrm->Edit1->setText(QStringLiteral("12345678"));
         PinFrm->Edit2->setText(QStringLiteral("87654321"));
         PinFrm->Edit3->setText(QStringLiteral("87654321"));
     },
     [](FaultMatrix&) { PinFrm->Button1Click(); },
     [](FaultMatrix& t, bool succeeded, bool onSim) {
         // All three PIN fields are emptied in every case, success or failure.
         EXPECT_TRUE(PinFrm->Edit1->text().isEmpty());
         EXPECT_TRUE(PinFrm->Edit2->text().isEmpty());
         EXPECT_TRUE(PinFrm->Edit3->text().isEmpty());
         if (succeeded && onSim) {
             EXPECT_EQ(t.Sim().Pin(), QByteArray::fromHex("87654321"));
         }
     }},
    {"PinEntry", 218, -1, 6, false, false,
     [](FaultMatrix& t) {
         // The selector and the program share the same masks, with the third byte zero. The
         // program holds a PIN whose bytes are 12 34 56 78.
         t.Sim().SetMasks(0xFF, 0xFF, 0x00, 0xFF);
         t.Main()->AccessMasks = {0xFF, 0xFF, 0x00, 0xFF};
         // Bit 2 is set beforehand so that a failed entry is seen to clear it.
         t.Main()->UnlockFlags = 2;
         t.Main()->EnteredPin = QString::fromLatin1(QByteArray::fromHex("12345678"));
         t.data = "kept";
     },
     [](FaultMatrix& t) { t.result = t.Main()->ReadNVBlock(0x07A0, 18, AreaParameters, t.data); },
     [](FaultMatrix& t, bool succeeded, bool onSim) {
         if (succeeded) {
             EXPECT_EQ(t.result, 0);
             if (onSim) {
                 EXPECT_EQ(t.data, t.Sim().ReadMemory(0x07A0, 18));
             }
             EXPECT_TRUE(t.Main()->UnlockFlags & 2);
         } else {
             // 2 rather than ReadNVBlock's failure value 1, and the buffer keeps "kept".
             EXPECT_EQ(t.result, 2);
             EXPECT_EQ(t.data, QByteArray("kept"));
             EXPECT_FALSE(t.Main()->UnlockFlags & 2);
         }
     }},
    {"ReadNVBlock", 255, 2, 50, true, false, [](FaultMatrix& t) { t.data = "kept"; },
     [](FaultMatrix& t) { t.result = t.Main()->ReadNVBlock(0x07A0, 18, AreaParameters, t.data); },
     [](FaultMatrix& t, bool succeeded, bool onSim) {
         // Failure gives 1, and the buffer must keep its preset contents.
         EXPECT_EQ(t.result, succeeded ? 0 : 1);
         if (!succeeded) {
             EXPECT_EQ(t.data, QByteArray("kept"));
         }
         if (succeeded && onSim) {
             EXPECT_EQ(t.data, t.Sim().ReadMemory(0x07A0, 18));
         }
     }},
    {"WriteNVBlock", 255, 3, 10, false, false, nullptr,
     [](FaultMatrix& t) { t.result = t.Main()->WriteNVBlock(0x07A0, NewBlock, AreaParameters); },
     [](FaultMatrix& t, bool succeeded, bool onSim) {
         EXPECT_EQ(t.result, succeeded ? 0 : 1);
         // On the pseudo-terminal the in-process selector did not serve the write, so only the
         // return value is checked.
         if (!onSim) return;
         // Checked on failure too: even an unacknowledged write must not touch memory outside its
         // block.
         t.ExpectMemoryOutside(0x07A0, 18);
         if (succeeded) {
             EXPECT_EQ(t.Sim().ReadMemory(0x07A0, 18), NewBlock);
         }
     }},
    {"ReadChannel", 255, 2, 10, true, false,
     [](FaultMatrix& t) { t.before = t.Main()->ChannelToString(3); },
     [](FaultMatrix& t) { t.result = t.Main()->ReadChannel(3); },
     [](FaultMatrix& t, bool succeeded, bool onSim) {
         EXPECT_EQ(t.result, succeeded ? 0 : 1);
         if (!succeeded) {
             EXPECT_EQ(t.Main()->ChannelToString(3), t.before);
         }
         if (succeeded && onSim) {
             // The selector's record is decoded and re-encoded before comparing, so the expected
             // value is in the same form ChannelToString gives.
             QByteArray expect = t.Sim().ReadMemory(0x0620, 16);
             ChannelRowState row;
             quint8 high = 0;
             DecodeChannelRecord(expect, row, high);
             EXPECT_EQ(t.Main()->ChannelToString(3), EncodeChannelRecord(row, high));
         }
     }},
    {"WriteChannel", 255, 3, 10, false, false,
     [](FaultMatrix& t) { t.Main()->StringToChannel(3, NewRecord); },
     [](FaultMatrix& t) { t.result = t.Main()->WriteChannel(3); },
     [](FaultMatrix& t, bool succeeded, bool onSim) {
         EXPECT_EQ(t.result, succeeded ? 0 : 1);
         // The program's copy of the record stays as written, whether or not the write succeeded.
         EXPECT_EQ(t.Main()->ChannelToString(3), NewRecord);
         if (!onSim) return;
         t.ExpectMemoryOutside(0x0620, 16);
         if (succeeded) {
             EXPECT_EQ(t.Sim().ReadMemory(0x0620, 16), NewRecord);
         }
     }},
    {"StoreAndReset", 255, 3, 8, false, false, nullptr,
     [](FaultMatrix& t) { t.ok = t.Main()->StoreAndReset(); },
     [](FaultMatrix& t, bool succeeded, bool onSim) {
         EXPECT_EQ(t.ok, succeeded);
         // No reset follows a store that was not acknowledged.
         if (onSim && !succeeded) {
             // A successful store is followed by exactly one reset, a failed one by none.
             EXPECT_EQ(t.Sim().ResetCount(), 0);
         }
         if (onSim && succeeded) {
             EXPECT_EQ(t.Sim().ResetCount(), 1);
         }
     }},
};

// Lets googletest print a failing parameter as, for example, "ReadNVBlock with" plus the fault's
// name.
void PrintTo(const Cell& c, std::ostream* os) {
    *os << c.operation << " with " << FaultName(c.fault);
}

TEST_P(FaultMatrix, GivesItsMessageAndLeavesTheProgramUsable) {
    const Cell& c = GetParam();
    op = &OperationNamed(Operations, c.operation);
    fault = c.fault;
    // Only PortVanish needs a real port that can disappear; every other fault is injected
    // in-process.
    const bool onPty = c.fault == Fault::PortVanish;
    if (onPty) {
        // The request's answer is held back; the far end goes away while the
        // program waits for it.
        QStringList options{QStringLiteral("--delay-ms"), QStringLiteral("60000")};
        // Search aims at header 246; a header with any sub is given alone; otherwise header/sub,
        // e.g. "255/2" for ReadNVBlock.
        const QString target = op->header < 0 ? QStringLiteral("246")
                               : op->sub < 0  ? QString::number(op->header)
                                             : QStringLiteral("%1/%2").arg(op->header).arg(op->sub);
        options << QStringLiteral("--fault") << QStringLiteral("delay@%1:always").arg(target);
        // The external process does not see prepare's SetMasks, so PinEntry's masks FF FF 00 FF
        // are passed to it on its command line.
        if (std::string(c.operation) == "PinEntry")
            options << QStringLiteral("--masks") << QStringLiteral("FFFF00FF");
        ASSERT_TRUE(UsePty(options));
        // The same header and sub choice as the delay target, used to recognise the echo of the
        // faulted request.
        const int header = op->header < 0 ? 246 : op->header;
        const int sub = op->header < 0 ? -1 : op->sub;
        // Called at each poll. Once poll 2 or later finds that the echo names the target request,
        // the far end is stopped, so the program is waiting for the held answer when the port
        // vanishes.
        ccTfrm->PollObserver = [this, header, sub](int poll) {
            const QByteArray& rx = ccTfrm->RxBuffer;
            // The echo of the request names the exchange. It comes from
            // another process, which a busy machine can leave without time
            // until the exchange's last poll has passed: the first poll waits
            // for it.
            if (poll == 1 && pty.Running()) {
                EXPECT_TRUE(WaitUntil([&] { return rx.size() >= 5; }, kGenerousWaitMs))
                    << "no echo of the request came";
            }
            // For ReadNVBlock this needs rx[3] == 255 and rx[4] == 2; when sub is -1 only rx[3] is
            // compared.
            const bool target = rx.size() >= 4 && quint8(rx[3]) == header &&
                                (sub < 0 || (rx.size() > 4 && quint8(rx[4]) == sub));
            if (poll >= 2 && target && pty.Running()) pty.Stop();
        };
    }
    if (op->prepare) op->prepare(*this);
    // Taken after prepare, so that preparation's own writes are not counted against the operation.
    memoryBefore = sim.Memory();
    if (!onPty) InjectInProcess(c);
    // Cleared last, so boxes raised while preparing do not count toward the cell's expected box.
    MessageScript::Clear();

    op->run(*this);

    // BoxTexts expands c.box, e.g. "#99|2" into text 99 followed by "2"; an empty box expects no
    // box at all.
    EXPECT_EQ(MessageScript::Shown(), BoxTexts(c.box));
    EXPECT_TRUE(ProgramIdle());
    // onSim is false on the pseudo-terminal, where the in-process memory cannot be compared.
    op->check(*this, c.succeeds, !onPty);

    if (onPty) {
        // If the far end still runs, the observer never saw the target request's echo.
        EXPECT_FALSE(pty.Running());
        ExpectSearchFindsOnNewPty();
    } else {
        ExpectSearchFinds();
    }
}

// Text numbers: 2 " found at  ", 52 "Address changed", 55 "Error write address",
// 78 "Communication error", 84 "Error write password", 97 "Coin selector with
// address ", 99 "Coin selector not found!", 127 "Error reading read/write
// masks", 192 "Operation finished", 292 "This is not Corvanti device",
// 321 "Wrong Password".
using F = Fault;
// Nine faults for each of the twelve operations; in every group only the Fault::None cell
// succeeds.
const Cell Cells[] = {
    {"Search", F::None, "#97|5|#2|COM3", true},
    {"Search", F::NoAnswer, "#99", false},
    {"Search", F::BadChecksum, "#99", false},
    {"Search", F::Nak, "#292", false},
    {"Search", F::Noise, "#99", false},
    {"Search", F::SecondDevice, "#99|2", false},
    {"Search", F::ShortReply, "#292", false},
    {"Search", F::Late, "#99", false},
    {"Search", F::PortVanish, "#99", false},

    {"IdentifyMaker", F::None, "", true},
    {"IdentifyMaker", F::NoAnswer, "", false},
    {"IdentifyMaker", F::BadChecksum, "", false},
    {"IdentifyMaker", F::Nak, "#292", false},
    {"IdentifyMaker", F::Noise, "", false},
    {"IdentifyMaker", F::SecondDevice, "", false},
    {"IdentifyMaker", F::ShortReply, "#292", false},
    {"IdentifyMaker", F::Late, "", false},
    {"IdentifyMaker", F::PortVanish, "", false},

    {"IdentifyMasks", F::None, "", true},
    {"IdentifyMasks", F::NoAnswer, "#78|2", false},
    {"IdentifyMasks", F::BadChecksum, "#78|1", false},
    {"IdentifyMasks", F::Nak, "#127|0", false},
    {"IdentifyMasks", F::Noise, "#78|2", false},
    {"IdentifyMasks", F::SecondDevice, "#78|2", false},
    {"IdentifyMasks", F::ShortReply, "#127|0", false},
    {"IdentifyMasks", F::Late, "#78|2", false},
    {"IdentifyMasks", F::PortVanish, "#78|2", false},

    {"Terminal", F::None, "", true},
    {"Terminal", F::NoAnswer, "", false},
    {"Terminal", F::BadChecksum, "", false},
    {"Terminal", F::Nak, "", false},
    {"Terminal", F::Noise, "", false},
    {"Terminal", F::SecondDevice, "", false},
    {"Terminal", F::ShortReply, "", false},
    {"Terminal", F::Late, "", false},
    {"Terminal", F::PortVanish, "", false},

    {"AddressChange", F::None, "#52", true},
    {"AddressChange", F::NoAnswer, "#55", false},
    {"AddressChange", F::BadChecksum, "#55", false},
    {"AddressChange", F::Nak, "#55", false},
    {"AddressChange", F::Noise, "#55", false},
    {"AddressChange", F::SecondDevice, "#55", false},
    {"AddressChange", F::ShortReply, "#55", false},
    {"AddressChange", F::Late, "#55", false},
    {"AddressChange", F::PortVanish, "#55", false},

    {"PinChange", F::None, "#192", true},
    {"PinChange", F::NoAnswer, "#84", false},
    {"PinChange", F::BadChecksum, "#84", false},
    {"PinChange", F::Nak, "#84", false},
    {"PinChange", F::Noise, "#84", false},
    {"PinChange", F::SecondDevice, "#84", false},
    {"PinChange", F::ShortReply, "#84", false},
    {"PinChange", F::Late, "#84", false},
    {"PinChange", F::PortVanish, "#84", false},

    {"PinEntry", F::None, "", true},
    {"PinEntry", F::NoAnswer, "#78", false},
    {"PinEntry", F::BadChecksum, "#321", false},
    {"PinEntry", F::Nak, "#321", false},
    {"PinEntry", F::Noise, "#321", false},
    {"PinEntry", F::SecondDevice, "#78", false},
    {"PinEntry", F::ShortReply, "#78", false},
    {"PinEntry", F::Late, "#78", false},
    {"PinEntry", F::PortVanish, "#78", false},

    {"ReadNVBlock", F::None, "", true},
    {"ReadNVBlock", F::NoAnswer, "", false},
    {"ReadNVBlock", F::BadChecksum, "", false},
    {"ReadNVBlock", F::Nak, "", false},
    {"ReadNVBlock", F::Noise, "", false},
    {"ReadNVBlock", F::SecondDevice, "", false},
    {"ReadNVBlock", F::ShortReply, "", false},
    {"ReadNVBlock", F::Late, "", false},
    {"ReadNVBlock", F::PortVanish, "", false},

    {"WriteNVBlock", F::None, "", true},
    {"WriteNVBlock", F::NoAnswer, "", false},
    {"WriteNVBlock", F::BadChecksum, "", false},
    {"WriteNVBlock", F::Nak, "", false},
    {"WriteNVBlock", F::Noise, "", false},
    {"WriteNVBlock", F::SecondDevice, "", false},
    {"WriteNVBlock", F::ShortReply, "", false},
    {"WriteNVBlock", F::Late, "", false},
    {"WriteNVBlock", F::PortVanish, "", false},

    {"ReadChannel", F::None, "", true},
    {"ReadChannel", F::NoAnswer, "", false},
    {"ReadChannel", F::BadChecksum, "", false},
    {"ReadChannel", F::Nak, "", false},
    {"ReadChannel", F::Noise, "", false},
    {"ReadChannel", F::SecondDevice, "", false},
    {"ReadChannel", F::ShortReply, "", false},
    {"ReadChannel", F::Late, "", false},
    {"ReadChannel", F::PortVanish, "", false},

    {"WriteChannel", F::None, "", true},
    {"WriteChannel", F::NoAnswer, "", false},
    {"WriteChannel", F::BadChecksum, "", false},
    {"WriteChannel", F::Nak, "", false},
    {"WriteChannel", F::Noise, "", false},
    {"WriteChannel", F::SecondDevice, "", false},
    {"WriteChannel", F::ShortReply, "", false},
    {"WriteChannel", F::Late, "", false},
    {"WriteChannel", F::PortVanish, "", false},

    {"StoreAndReset", F::None, "", true},
    {"StoreAndReset", F::NoAnswer, "", false},
    {"StoreAndReset", F::BadChecksum, "", false},
    {"StoreAndReset", F::Nak, "", false},
    {"StoreAndReset", F::Noise, "", false},
    {"StoreAndReset", F::SecondDevice, "", false},
    {"StoreAndReset", F::ShortReply, "", false},
    {"StoreAndReset", F::Late, "", false},
    {"StoreAndReset", F::PortVanish, "", false},
};

// MatrixCellName gives each instance its test name from its Cell, so each operation and fault pair
// must appear only once.
INSTANTIATE_TEST_SUITE_P(Line, FaultMatrix, ::testing::ValuesIn(Cells), MatrixCellName<Cell>);

} // namespace
