#pragma once
// Fixture of the fault tests: the main window with everything the link, the
// search, the memory routines, the terminal and the two dialogs touch, the
// in-process simulated selector on "COM3", and, for the faults where the
// serial port itself matters, selector-sim on a pseudo-terminal that a test
// can end in the middle of an exchange.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMovie>
#include <QProcess>
#include <stdexcept>
#include <string>

#include "link/AddrFrm.h"
#include "link/PinFrm.h"
#include "tests/access/AccessFixture.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/SimProcess.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// selector-sim on a pseudo-terminal, ended by the test.
class TPtySim {
public:
    ~TPtySim() { Stop(); }

    // Starts selector-sim with the options; the slave's path, or empty.
    QString Start(const QStringList& options) { return StartSelectorSim(m_process, options); }

    // The far end goes away: the process ends and its pseudo-terminal closes.
    void Stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool Running() const { return m_process.state() != QProcess::NotRunning; }

private:
    QProcess m_process;
};

// Lets the event loop run once, so that what the program does once it is idle
// again (the busy indication re-enabling the controls) has happened.
inline void LetEventLoopRun() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
}

// The busy indication is off, the tool bar, notebook and bottom panel are
// enabled and the picture stands still.
inline bool ProgramIdle() {
    LetEventLoopRun();
    const bool still = !MainFrm->Image1Movie || MainFrm->Image1Movie->state() != QMovie::Running;
    return linktest::BusyOff() && still;
}

// ------------------------------------------------------- faults on the line

enum class Fault {
    None,
    NoAnswer,
    BadChecksum,
    Nak,
    Noise, // a noise byte between the echo and the reply
    SecondDevice,
    ShortReply,
    Late, // the reply arrives just after the last poll
    PortVanish,
};

inline const char* FaultName(Fault f) {
    static const char* const names[] = {"None",       "NoAnswer",  "BadChecksum",
                                        "Nak",        "Noise",     "SecondDevice",
                                        "ShortReply", "LateReply", "PortVanish"};
    return names[int(f)];
}

// The request that a fault hits.
struct FaultTarget {
    int header = -1;         // -1: every answer of the selector
    int sub = -1;            // 255 sub-command, -1: any
    int address = -1;        // 255/2 and 255/3: the block's address, -1: any
    char recordType = 0;     // not 0: a boot-loader record of this type (header -1)
    int polls = 10;          // polls of the request
    bool dataReply = true;   // its reply carries data (else a bare ACK)
    bool persistent = false; // every answer from the first hit on (resends too)
};

// The frame or boot-loader record is the target request.
inline bool IsTargetRequest(const FaultTarget& t, const QByteArray& r) {
    if (t.recordType) return r.size() >= 2 && r[0] == char(0x55) && r[1] == t.recordType;
    if (t.header < 0) return true;
    if (r.size() < 5 || quint8(r[3]) != t.header) return false;
    if (t.sub >= 0 && quint8(r[4]) != t.sub) return false;
    return t.address < 0 || (r.size() >= 7 && ((quint8(r[5]) << 8) | quint8(r[6])) == t.address);
}

// The exchange under way is the target's (its echo is in front of RxBuffer).
inline bool IsTargetExchange(const FaultTarget& t) {
    return IsTargetRequest(t, ccTfrm->RxBuffer);
}

// Puts the fault on the line of the in-process selector for the target
// request: injected when the selector receives that request, so that earlier
// requests with the same header are answered well. The late reply is held
// back and let go at the target's last poll; for the port vanishing the
// answer is held back and the virtual port goes away (as a pulled adapter
// closes its device) at the target's second poll.
// The connection lives as long as the context object.
inline void ArmLineFault(SimSelector& sim, Fault fault, const FaultTarget& t, QObject* context,
                         const QString& portName = QStringLiteral("COM3")) {
    if (fault == Fault::None) return;
    if (fault == Fault::PortVanish) {
        ccTfrm->PollObserver = [t, portName, done = false](int poll) mutable {
            if (done || poll < 2 || !IsTargetExchange(t)) return;
            done = true;
            TComPort::RegisterVirtualPort(portName, nullptr);
        };
    }
    if (fault == Fault::Late || fault == Fault::PortVanish) sim.SetFaultDelayMs(60000);
    if (fault == Fault::Late) {
        ccTfrm->PollObserver = [t, &sim](int poll) {
            if (poll == t.polls && IsTargetExchange(t)) sim.ReleasePendingOutput();
        };
    }
    auto inject = [&sim, fault, t, armed = false](const QByteArray& request) mutable {
        if (armed || !IsTargetRequest(t, request)) return;
        armed = true;
        const int h = t.recordType ? -1 : t.header;
        const bool p = t.persistent;
        switch (fault) {
        case Fault::NoAnswer:
            sim.InjectFault(SimFault::NoAnswer, p, h, t.sub);
            break;
        case Fault::BadChecksum:
            sim.InjectFault(SimFault::BadChecksum, p, h, t.sub);
            break;
        case Fault::Nak:
            sim.InjectFault(SimFault::Nak, p, h, t.sub);
            break;
        case Fault::Noise:
            sim.InjectFault(SimFault::NoiseBefore, p, h, t.sub);
            break;
        case Fault::SecondDevice:
            sim.InjectFault(SimFault::SecondReply, p, h, t.sub);
            break;
        case Fault::ShortReply:
            sim.InjectFault(t.dataReply ? SimFault::ShortReply : SimFault::Truncated, p, h, t.sub);
            break;
        case Fault::Late:
        case Fault::PortVanish: // the answer is held back while the port goes away
            sim.InjectFault(SimFault::Delay, p, h, t.sub);
            break;
        case Fault::None:
            break;
        }
    };
    if (t.recordType)
        QObject::connect(&sim, &SimSelector::BootRecordReceived, context, inject);
    else
        QObject::connect(&sim, &SimSelector::FrameReceived, context, inject);
}

// The boxes of a cell: ";" between boxes, "|" between the parts of a box,
// "#N" standing for text N of the string table; empty for none.
inline QStringList BoxTexts(const char* spec) {
    QStringList out;
    const QString all = QString::fromLatin1(spec);
    if (all.isEmpty()) return out;
    for (const QString& one : all.split(QLatin1Char(';'))) {
        QString box;
        for (const QString& part : one.split(QLatin1Char('|')))
            box += part.startsWith(QLatin1Char('#')) ? LoadText(part.mid(1).toInt()) : part;
        out << box;
    }
    return out;
}

// A matrix cell's test name: operation and fault.
template <class C> std::string MatrixCellName(const ::testing::TestParamInfo<C>& info) {
    return std::string(info.param.operation) + "_" + FaultName(info.param.fault);
}

// The operation of a matrix table with that name.
template <class Op, size_t N> const Op& OperationNamed(const Op (&table)[N], const char* name) {
    for (const Op& op : table)
        if (std::string(op.name) == name) return op;
    throw std::runtime_error(name);
}

// Takes every armed fault off the line again.
inline void DisarmLineFaults(SimSelector& sim, QObject* context) {
    QObject::disconnect(&sim, nullptr, context, nullptr);
    sim.ClearFaults();
    ccTfrm->PollObserver = nullptr;
}

class FaultTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        linktest::EnsureWindows();
        if (!AddrFrm) AddrFrm = new TAddrFrm;
        if (!PinFrm) PinFrm = new TPinFrm;
        m->TerminalOn = 1;
        m->ListBox2->clear();
        m->AccessMasks = {0xFF, 0xFF, 0xFF, 0xFF};
        // A memory of distinct bytes, with free access masks.
        QByteArray image(SimSelector::MemorySize, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = char(quint8(i * 7 + 3));
        sim.SetMemory(SimSelector::MemoryStart, image);
        sim.SetMasks(0xFF, 0xFF, 0xFF, 0xFF);
        ccTfrm->PollObserver = nullptr;
    }

    void TearDown() override {
        ccTfrm->PollObserver = nullptr;
        ccTfrm->ComPort1->Close();
        pty.Stop();
        SimTest::TearDown();
    }

    // Moves the link onto selector-sim on a pseudo-terminal (the only port
    // the scan lists). False when it cannot be started.
    bool UsePty(const QStringList& options) {
        ccTfrm->ComPort1->Close();
        ptyPath = pty.Start(options);
        if (ptyPath.isEmpty()) return false;
        TComPort::SetPortListForTests(QStringList{ptyPath});
        ccTfrm->ComPort1->SetPort(ptyPath);
        try {
            ccTfrm->ComPort1->Open();
        } catch (const std::exception&) {
            return false;
        }
        return ccTfrm->ComPort1->Connected();
    }

    // The selector comes back on a new pseudo-terminal: the Search finds it there.
    void ExpectSearchFindsOnNewPty() {
        ccTfrm->PollObserver = nullptr;
        ASSERT_TRUE(UsePty({}));
        MessageScript::Clear();
        m->SpeedButton11Click();
        EXPECT_EQ(MessageScript::Shown(),
                  QStringList{LoadText(97) + QStringLiteral("2") + LoadText(2) + ptyPath});
        EXPECT_TRUE(ProgramIdle());
    }

    TPtySim pty;
    QString ptyPath;
    QObject lineFaults; // context of the armed faults' connections
};
