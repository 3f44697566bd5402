/*
 * Tests TComPort in two ways: against a virtual endpoint registered under a port name, and against
 * a real pseudo-terminal. EchoEndpoint records each host call as a string and echoes every write
 * back, either during the write or after a 5 ms timer. This lets the tests check that received
 * bytes are announced through RxChar only once the event loop runs. waitFor drives the event loop
 * in 5 ms steps until a condition holds. Pty opens a raw master whose slave path TComPort opens
 * like a serial device, and the tests read and write that master directly with poll.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/ComPort.h"
#include "platform/Errors.core.h"
#include "platform/Wait.core.h"
#include "support/WaitFor.h"

namespace {

// Echoes every write back a little later, as the line does.
class EchoEndpoint : public TVirtualSerialEndpoint {
public:
    // Set by HostOpened and cleared by HostClosed; the delayed echo checks it, so an echo due
    // after a close is dropped instead of injected.
    TComPort* port = nullptr;
    QStringList calls;
    // When true, HostWrite injects the echo before returning;
    // InjectionDuringWriteIsAnnouncedFromTheEventLoop uses this.
    bool synchronous = false;
    void HostOpened(TComPort* p) override {
        port = p;
        calls << "open";
    }
    void HostClosed() override {
        port = nullptr;
        calls << "close";
    }
    void HostWrite(const QByteArray& bytes) override {
        calls << "write " + bytes.toHex();
        if (synchronous) {
            port->InjectReceived(bytes);
            return;
        }
        // The 5 ms delay makes the echo arrive after WriteStr has returned, so rx and InputCount
        // are still empty right after the write.
        QTimer::singleShot(5, [this, bytes] {
            if (port) port->InjectReceived(bytes);
        });
    }
    void HostBaudRate(int baud) override { calls << QString("baud %1").arg(baud); }
};

// Waits until the condition holds or the time is up.
template <class F> bool waitFor(F condition, int ms = kGenerousWaitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms)
        WaitProcessingEvents(5);
    // The condition is checked once more after the loop, so one that became true during the last
    // wait still counts when time runs out.
    return condition();
}

class ComPortVirtual : public ::testing::Test {
protected:
    EchoEndpoint endpoint;
    TComPort port;
    QList<int> rx;
    void SetUp() override {
        TComPort::RegisterVirtualPort("SIM1", &endpoint);
        // Each RxChar appends its count; for the 5-byte echo the first entry is 5.
        QObject::connect(&port, &TComPort::RxChar, [this](int n) { rx << n; });
        port.SetPort("SIM1");
    }
    void TearDown() override { TComPort::RegisterVirtualPort("SIM1", nullptr); }
};

TEST_F(ComPortVirtual, EchoArrivesThroughRxCharLater) {
    port.Open();
    EXPECT_TRUE(port.Connected());
    EXPECT_EQ(port.WriteStr(QByteArray::fromHex("02000001fd")), 5);
    EXPECT_TRUE(rx.isEmpty());
    EXPECT_EQ(port.InputCount(), 0);
    ASSERT_TRUE(waitFor([&] { return !rx.isEmpty(); }));
    EXPECT_EQ(rx.first(), 5);
    QByteArray got;
    // Of the 5 buffered bytes, asking for 3 returns 020000; asking for 10 then returns only the 2
    // left, 01fd.
    EXPECT_EQ(port.ReadStr(got, 3), 3);
    EXPECT_EQ(got, QByteArray::fromHex("020000"));
    EXPECT_EQ(port.ReadStr(got, 10), 2);
    EXPECT_EQ(got, QByteArray::fromHex("01fd"));
    port.SetBaudRate(38400);
    port.Close();
    EXPECT_FALSE(port.Connected());
    // The log shows that Open reports a rate of 9600 to the endpoint before any write, and that
    // SetBaudRate on an open port reaches the endpoint too.
    EXPECT_EQ(endpoint.calls,
              (QStringList{"open", "baud 9600", "write 02000001fd", "baud 38400", "close"}));
}

TEST_F(ComPortVirtual, InjectionDuringWriteIsAnnouncedFromTheEventLoop) {
    endpoint.synchronous = true;
    port.Open();
    port.WriteStr("ab");
    // Even a synchronous echo is not announced inside WriteStr; one RxChar of 2 follows from the
    // event loop.
    EXPECT_TRUE(rx.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !rx.isEmpty(); }));
    EXPECT_EQ(rx, QList<int>{2});
}

TEST_F(ComPortVirtual, UnregisteringTheEndpointClosesThePort) {
    port.Open();
    // Unregistering the name while the port is open closes the port, and later writes throw.
    TComPort::RegisterVirtualPort("SIM1", nullptr);
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(endpoint.calls.last(), "close");
    EXPECT_THROW(port.WriteStr("x"), EComPort);
}

TEST_F(ComPortVirtual, ChangingThePortOfAnOpenPortReopensIt) {
    EchoEndpoint other;
    TComPort::RegisterVirtualPort("SIM2", &other);
    port.Open();
    // SetPort on an open port closes the old endpoint and opens the new one, which again receives
    // the 9600 rate.
    port.SetPort("SIM2");
    EXPECT_TRUE(port.Connected());
    EXPECT_EQ(endpoint.calls.last(), "close");
    EXPECT_EQ(other.calls, (QStringList{"open", "baud 9600"}));
    TComPort::RegisterVirtualPort("SIM2", nullptr);
    EXPECT_FALSE(port.Connected());
}

TEST(ComPort, OpenFailureThrowsWithTheName) {
    // For the empty name the contains check holds trivially; the isEmpty check still requires some
    // message.
    for (const char* name : {"/nonexistent/ttyQV", "COM3", ""}) {
        TComPort port;
        port.SetPort(name);
        try {
            port.Open();
            ADD_FAILURE() << name << " opened";
        } catch (const EComPort& e) {
            EXPECT_TRUE(e.Text().contains(name)) << e.what();
            EXPECT_FALSE(e.Text().isEmpty());
        }
        EXPECT_FALSE(port.Connected());
    }
}

TEST(ComPort, WriteToClosedPortThrows) {
    TComPort port;
    EXPECT_THROW(port.WriteStr("\x01"), EComPort);
    QByteArray got = "old";
    // A closed port's ReadStr still clears the buffer ("old" becomes empty) and returns 0.
    EXPECT_EQ(port.ReadStr(got, 4), 0);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(port.InputCount(), 0);
}

TEST(ComPort, BaudRates) {
    TComPort port;
    for (int baud : {4800, 9600, 19200, 38400}) {
        port.SetBaudRate(baud);
        EXPECT_EQ(port.BaudRate(), baud);
    }
    // A rate outside the four listed ones throws and keeps the previous rate, 38400.
    EXPECT_THROW(port.SetBaudRate(1234), EComPort);
    EXPECT_EQ(port.BaudRate(), 38400);
}

TEST(ComPort, EnumComPortsCanBeGivenByATest) {
    TComPort::SetPortListForTests(QStringList{"ttyS0", "ttyUSB3"});
    EXPECT_EQ(TComPort::EnumComPorts(), (QStringList{"ttyS0", "ttyUSB3"}));
    TComPort::SetPortListForTests(QStringList{});
    EXPECT_TRUE(TComPort::EnumComPorts().isEmpty());
    // nullopt restores the machine's own enumeration; the check only rules out that the test list
    // stayed in force.
    TComPort::SetPortListForTests(std::nullopt);
    const QStringList real = TComPort::EnumComPorts(); // the machine's list
    EXPECT_FALSE(real.contains("ttyUSB3") && real.contains("ttyS0") && real.size() == 2);
}

// A pseudo-terminal made here: TComPort opens the slave by its path.
class Pty {
public:
    int master = -1;
    QString slave;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        // On any failure slave stays empty, which the tests and OpenOnPty check before using it.
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        termios t{};
        tcgetattr(master, &t);
        // Raw mode makes the terminal pass every byte unchanged, with no line-ending or
        // flow-control translation.
        cfmakeraw(&t);
        tcsetattr(master, TCSANOW, &t);
        slave = QString::fromLocal8Bit(ptsname(master));
    }
    ~Pty() {
        if (master >= 0) close(master);
    }
    QByteArray read(qsizetype count, int ms = kGenerousWaitMs) {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < count && clock.elapsed() < ms) {
            pollfd p{master, POLLIN, 0};
            // The 50 ms poll lets the loop recheck the deadline when nothing arrives.
            if (poll(&p, 1, 50) <= 0) continue;
            char buf[256];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) got.append(buf, n);
        }
        return got;
    }
};

// Opens the port on the terminal's slave side; false when that failed.
bool OpenOnPty(TComPort& port, const Pty& pty) {
    if (pty.slave.isEmpty()) return false;
    port.SetPort(pty.slave);
    port.Open();
    return port.Connected();
}

TEST(ComPort, WorksOnAPseudoTerminal) {
    Pty pty;
    ASSERT_FALSE(pty.slave.isEmpty());
    TComPort port;
    QList<int> rx;
    QObject::connect(&port, &TComPort::RxChar, [&](int n) { rx << n; });
    port.SetPort(pty.slave);
    port.Open();
    ASSERT_TRUE(port.Connected());

    const QByteArray out = QByteArray::fromHex("280001b5ff000d0a11137f");
    EXPECT_EQ(port.WriteStr(out), out.size());
    EXPECT_EQ(pty.read(out.size()), out); // no event loop needed: written at once

    port.SetBaudRate(19200);
    const QByteArray in = QByteArray::fromHex("01000200fd0d0a0003");
    // Bytes written to the master arrive on the slave that the port reads, and the event loop
    // delivers them to InputCount.
    ASSERT_EQ(::write(pty.master, in.constData(), in.size()), in.size());
    ASSERT_TRUE(waitFor([&] { return port.InputCount() >= in.size(); }));
    EXPECT_FALSE(rx.isEmpty());
    QByteArray got;
    EXPECT_EQ(port.ReadStr(got, 100), in.size());
    EXPECT_EQ(got, in);
    port.Close();
    EXPECT_FALSE(port.Connected());
    EXPECT_THROW(port.WriteStr("x"), EComPort);
}

// The far end of the line closes (a USB adapter pulled out): the port does
// not go on reporting it on every turn of the event loop but is closed, and
// a write says so.
TEST(ComPort, AHungUpLineIsClosed) {
    Pty pty;
    TComPort port;
    ASSERT_TRUE(OpenOnPty(port, pty));
    // Closing the master hangs up the slave side that the port holds open.
    close(pty.master);
    pty.master = -1;
    EXPECT_TRUE(waitFor([&] { return !port.Connected(); }));
    EXPECT_THROW(port.WriteStr("x"), EComPort);
}

// A write longer than the line takes at once waits in the event loop: timers
// run meanwhile (here the one that reads the far end, without which the
// write could not end), and every byte arrives.
TEST(ComPort, ALongWriteWaitsInTheEventLoop) {
    Pty pty;
    TComPort port;
    ASSERT_TRUE(OpenOnPty(port, pty));
    port.SetBaudRate(38400);
    // 32 KiB is more than the terminal buffers, so WriteStr cannot finish until the timer below
    // drains the master.
    const QByteArray out(32 * 1024, char(0x55)); // more than the terminal buffers
    QByteArray got;
    int ticks = 0;
    QTimer reader;
    reader.setInterval(5);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        ++ticks;
        char buf[4096];
        for (;;) {
            pollfd p{pty.master, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0) break;
            const ssize_t n = ::read(pty.master, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, n);
        }
    });
    reader.start();
    EXPECT_EQ(port.WriteStr(out), out.size());
    // A count above zero shows that timers ran while WriteStr was still writing.
    const int ticksDuringWrite = ticks;
    reader.stop();
    EXPECT_GT(ticksDuringWrite, 0);
    // Bytes still in the terminal when the timer stops are read here, so the full 32 KiB can be
    // compared.
    got += pty.read(out.size() - got.size());
    EXPECT_EQ(got.size(), out.size());
}

} // namespace
