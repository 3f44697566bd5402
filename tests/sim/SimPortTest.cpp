// The simulated selector behind TComPort: in-process and as selector-sim on a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "SimTestUtil.h"
#include "platform/Errors.core.h"

namespace {

// Collects what a TComPort receives.
struct Receiver {
    // The port the bytes are read from; the Receiver must not outlive it.
    TComPort& port;
    QByteArray got;
    explicit Receiver(TComPort& p) : port(p) {
        // RxChar passes the count available; all of it is read at once and appended, so got holds
        // everything since it was last cleared.
        QObject::connect(&port, &TComPort::RxChar, &port, [this](int count) {
            QByteArray b;
            port.ReadStr(b, count);
            got += b;
        });
    }
};

TEST(SimPort, InProcessSimplePollThroughTComPort) {
    SimSelector sim;
    // Registering the simulator under a name lets TComPort open it in-process instead of a device.
    TComPort::RegisterVirtualPort("SIMPORT", &sim);
    {
        TComPort port;
        port.SetPort("SIMPORT");
        port.Open();
        ASSERT_TRUE(port.Connected());
        Receiver rx(port);
        port.WriteStr(Hex("020001FEFF"));
        // As in the core tests, nothing arrives inside WriteStr.
        EXPECT_TRUE(rx.got.isEmpty()) << "the answer comes through the event loop";
        ASSERT_TRUE(WaitUntil([&] { return rx.got.size() >= 10; }, kGenerousWaitMs));
        WaitProcessingEvents(10);
        EXPECT_EQ(rx.got, Hex("020001FEFF"
                              "01000200FD"));

        // The port's baud setting reaches the simulator as its host rate.
        port.SetBaudRate(38400);
        EXPECT_EQ(sim.HostBaud(), 38400);
        port.SetBaudRate(9600);
        port.Close();
    }
    // Unregistered only after the port's scope has ended.
    TComPort::RegisterVirtualPort("SIMPORT", nullptr);
    EXPECT_EQ(sim.Frames().size(), 1);
}

TEST(SimPort, InProcessBootLoaderFollowsTheHostsBaudRate) {
    TComPort port;
    {
        SimSelector sim;
        sim.SetBootMode(true);
        // AttachToPort registers the name itself, and the name lasts only as long as sim: after
        // its scope the port is closed and reopening throws.
        sim.AttachToPort("SIMBOOT");
        port.SetPort("SIMBOOT");
        port.Open();
        Receiver rx(port);
        port.WriteStr("V");
        WaitProcessingEvents(30);
        EXPECT_EQ(rx.got, QByteArray("V")) << "9600 baud: not understood";
        // The rate is changed with the port closed, then the port is reopened at 38400.
        port.Close();
        port.SetBaudRate(38400);
        port.Open();
        rx.got.clear();
        port.WriteStr("V");
        ASSERT_TRUE(WaitUntil([&] { return rx.got.size() >= 10; }, kGenerousWaitMs));
        EXPECT_EQ(rx.got, QByteArray("VQV36BL100"));
    }
    EXPECT_FALSE(port.Connected()) << "the simulator's end closes the port";
    EXPECT_THROW(port.Open(), EComPort) << "and its name is gone";
}

// Starts selector-sim and ends it again, whatever the test does.
class SimProgram {
public:
    explicit SimProgram(const QStringList& args) {
        proc.setProgram(SELECTOR_SIM_EXE);
        proc.setArguments(args);
        // Keeping standard error apart leaves the device path alone on the first line of standard
        // output.
        proc.setProcessChannelMode(QProcess::SeparateChannels);
        proc.start();
    }
    ~SimProgram() {
        if (proc.state() == QProcess::NotRunning) return;
        // Closing standard input asks the program to end, SIGTERM follows, and kill is the last
        // resort after 3 s.
        proc.closeWriteChannel();
        proc.terminate();
        if (!proc.waitForFinished(3000)) {
            proc.kill();
            proc.waitForFinished(3000);
        }
    }
    // The device path from the first line (empty when none came).
    QString DevicePath() {
        // Up to 5 s for the start and 5 s more for a whole line.
        if (!proc.waitForStarted(5000)) return {};
        QElapsedTimer t;
        t.start();
        while (!proc.canReadLine() && t.elapsed() < 5000)
            proc.waitForReadyRead(100);
        return QString::fromLocal8Bit(proc.readLine()).trimmed();
    }
    QProcess proc;
};

// Writes tx and collects the answer until expect bytes came or maxMs passed.
QByteArray Exchange(TComPort& port, Receiver& rx, const QByteArray& tx, int expect,
                    int maxMs = 2000) {
    rx.got.clear();
    port.WriteStr(tx);
    // The wait's result is not checked; the caller compares the bytes collected.
    WaitUntil([&] { return rx.got.size() >= expect; }, maxMs);
    // The extra 20 ms collects bytes beyond expect, so an answer that is too long shows in the
    // comparison.
    WaitProcessingEvents(20);
    return rx.got;
}

TEST(SimProgram, SimplePollOverThePseudoTerminal) {
    SimProgram sim({});
    const QString path = sim.DevicePath();
    ASSERT_TRUE(path.startsWith("/dev/")) << path.toStdString();
    TComPort port;
    port.SetPort(path);
    port.Open();
    ASSERT_TRUE(port.Connected());
    Receiver rx(port);
    EXPECT_EQ(Exchange(port, rx, Hex("020001FEFF"), 10), Hex("020001FEFF"
                                                             "01000200FD"));
    port.Close();
    // Reopened later, the port is served again.
    port.Open();
    EXPECT_EQ(Exchange(port, rx, Hex("020001FEFF"), 10), Hex("020001FEFF"
                                                             "01000200FD"));
    port.Close();
}

TEST(SimProgram, OptionsFrameLogBootLoaderAndEndOfInput) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("frames.txt");
    const QString memOut = dir.filePath("mem.bin");
    SimProgram sim({"--address", "5", "--type", "QV24", "--serial", "FFFFFF", "--masks", "FFFFFEFE",
                    "--boot-baud", "9600", "--frame-log", log, "--memory-out", memOut, "--pace"});
    const QString path = sim.DevicePath();
    ASSERT_FALSE(path.isEmpty());
    TComPort port;
    port.SetPort(path);
    port.Open();
    Receiver rx(port);
    // Broadcast address poll with header 253: 00 00 01 FD 02 sum to 0x100; the answer is the
    // single byte 05 set by --address.
    const QByteArray poll = Hex("000001FD02");
    EXPECT_EQ(Exchange(port, rx, poll, 6), poll + Hex("05"));
    const QByteArray type = SimSelector::Frame(5, 255, Hex("08"));
    EXPECT_EQ(Exchange(port, rx, type, 14), type + SimSelector::Frame(1, 0, "QV24", 5));
    const QByteArray serial = SimSelector::Frame(5, 242);
    EXPECT_EQ(Exchange(port, rx, serial, 13), serial + SimSelector::Frame(1, 0, Hex("FFFFFF"), 5));
    const QByteArray channel = SimSelector::Frame(5, 255, Hex("02060001"));
    // --masks FFFFFEFE protects the channel area, so reading 0x0600 is refused from address 5.
    EXPECT_EQ(Exchange(port, rx, channel, 14), channel + SimSelector::Frame(1, 5, {}, 5))
        << "channels PIN-protected";
    const QByteArray store = SimSelector::Frame(5, 255, Hex("03"));
    EXPECT_EQ(Exchange(port, rx, store, 11), store + SimSelector::Frame(1, 0, {}, 5));

    // Boot loader at 9600 baud.
    const QByteArray boot = SimSelector::Frame(5, 255, Hex("06"));
    EXPECT_EQ(Exchange(port, rx, boot, 11), boot + SimSelector::Frame(1, 0, {}, 5));
    // --boot-baud 9600 lets the boot loader answer V at the port's default rate; the identifier
    // begins with the type given by --type.
    EXPECT_EQ(Exchange(port, rx, "V", 10), QByteArray("VQV24BL100"));

    // Commands on standard input, then its end ends the program.
    sim.proc.write("boot\n");
    port.Close();
    // Closing standard input ends the program with exit code 0.
    sim.proc.closeWriteChannel();
    EXPECT_TRUE(sim.proc.waitForFinished(3000));
    EXPECT_EQ(sim.proc.exitCode(), 0);

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray expected;
    // The log holds one upper-case hex line per frame, in the order received, followed by the
    // boot-loader line the test expects.
    for (const QByteArray& frame : {poll, type, serial, channel, store, boot})
        expected += frame.toHex().toUpper() + "\n";
    EXPECT_EQ(f.readAll(), expected + "BL 56\n");
    // --memory-out leaves a whole image behind after the store.
    EXPECT_EQ(QFileInfo(memOut).size(), 0x240);
}

// The byte at 0x0700 of a memory file (empty when there is no whole image).
QByteArray ByteInFile(const QString& path) {
    QFile f(path);
    const QByteArray image = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    // Offset 0x0100 of an image starting at 0x0600 is address 0x0700; a short or missing file
    // yields an empty result.
    return image.size() == SimSelector::MemorySize ? image.mid(0x0100, 1) : QByteArray();
}

TEST(SimProgram, AnswersAStoreBeforeItsSlowMemoryFileIsWritten) {
    // Each write of the memory file takes 2 s: far longer than the 80 ms in
    // which a host expects its answer, and longer than the answers may take
    // here even on a busy machine.
    constexpr int kSaveMs = 2000;
    // An answer may take at most half the save time, so one held up by the file write fails the
    // check.
    constexpr int kAnswerMs = kSaveMs / 2;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString memOut = dir.filePath("mem.bin");
    SimProgram sim({"--memory-out", memOut, "--memory-out-delay-ms", QString::number(kSaveMs)});
    const QString path = sim.DevicePath();
    ASSERT_FALSE(path.isEmpty());
    TComPort port;
    port.SetPort(path);
    port.Open();
    Receiver rx(port);
    const QByteArray ack = SimSelector::Frame(1, 0, {}, 2);
    const QByteArray store = SimSelector::Frame(2, 255, Hex("03"));
    const QByteArray poll = SimSelector::Frame(2, 254);
    const auto answered = [&](const QByteArray& request) {
        return Exchange(port, rx, request, int(request.size() + ack.size()), kAnswerMs) ==
               request + ack;
    };

    // Sub-command 3 writes AB at 0x0700, the byte ByteInFile reads.
    const QByteArray writeAb = SimSelector::Frame(2, 255, Hex("030700AB"));
    ASSERT_TRUE(answered(writeAb));
    EXPECT_TRUE(answered(store)) << "the store was not answered within " << kAnswerMs << " ms";
    // The request after a store is not held up by the file either.
    EXPECT_TRUE(answered(poll)) << "the poll after the store was not answered in time";
    // A second store while the first image is still being written.
    const QByteArray writeCd = SimSelector::Frame(2, 255, Hex("030700CD"));
    EXPECT_TRUE(answered(writeCd));
    EXPECT_TRUE(answered(store)) << "the second store was not answered in time";

    // The file follows: the newest stored image, whole.
    EXPECT_TRUE(WaitUntil([&] { return ByteInFile(memOut) == Hex("CD"); }, 4 * kSaveMs + 20000))
        << "the memory file never held the second store's image";

    // A write made after the last store is not stored: the file at the end
    // still holds the stored image.
    EXPECT_TRUE(answered(SimSelector::Frame(2, 255, Hex("030700EF"))));
    port.Close();
    sim.proc.closeWriteChannel();
    // Ending may wait for the last pending file write.
    EXPECT_TRUE(sim.proc.waitForFinished(kSaveMs + 20000));
    EXPECT_EQ(sim.proc.exitCode(), 0);
    // EF was written after the last store, so the final file still holds CD.
    EXPECT_EQ(ByteInFile(memOut), Hex("CD"));
}

TEST(SimProgram, BootLoaderAnswersOnlyAtTheHostRateItWasStartedFor) {
    // --boot starts the program in its boot loader, which answers only at 38400 here.
    SimProgram sim({"--boot", "--boot-ident", "51563336424C313030"});
    const QString path = sim.DevicePath();
    ASSERT_FALSE(path.isEmpty());
    TComPort port;
    port.SetPort(path);
    port.Open();
    Receiver rx(port);
    // At 9600 only the echo comes, and 100 ms is enough to show nothing follows it.
    EXPECT_EQ(Exchange(port, rx, "V", 10, 100), QByteArray("V")) << "9600 baud: echo only";
    port.Close();
    port.SetBaudRate(38400);
    port.Open();
    EXPECT_EQ(Exchange(port, rx, "V", 10), QByteArray("VQV36BL100"));
    const QByteArray header = BootRecord('0', 0, "QV36BL100");
    // A header record naming the matching type gets status 0.
    EXPECT_EQ(Exchange(port, rx, header, header.size() + 1), header + "0");
    port.Close();
}

TEST(SimProgram, BadOptionsEndWithAnError) {
    for (const QStringList& args :
         {QStringList{"--address", "x"}, QStringList{"--masks", "FF"},
          QStringList{"--fault", "never"}, QStringList{"--memory", "/nonexistent/m.bin"},
          QStringList{"--boot-baud", "19200"}, QStringList{"--memory-out-delay-ms", "-1"}}) {
        SimProgram sim(args);
        ASSERT_TRUE(sim.proc.waitForFinished(5000)) << args.join(' ').toStdString();
        // Every invalid option set ends with code 2, nothing on standard output and a message on
        // standard error.
        EXPECT_EQ(sim.proc.exitCode(), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(sim.proc.readAllStandardOutput().isEmpty());
        EXPECT_FALSE(sim.proc.readAllStandardError().isEmpty());
    }
}

TEST(SimProgram, FaultOptionAndSigterm) {
    // The always duration keeps the nak for every poll, so both exchanges are refused.
    SimProgram sim({"--fault", "nak@254:always"});
    const QString path = sim.DevicePath();
    ASSERT_FALSE(path.isEmpty());
    TComPort port;
    port.SetPort(path);
    port.Open();
    Receiver rx(port);
    const QByteArray poll = Hex("020001FEFF");
    EXPECT_EQ(Exchange(port, rx, poll, 10), poll + SimSelector::Frame(1, 5, {}, 2));
    EXPECT_EQ(Exchange(port, rx, poll, 10), poll + SimSelector::Frame(1, 5, {}, 2));
    port.Close();
    // terminate sends SIGTERM, after which the program ends normally with code 0.
    sim.proc.terminate();
    EXPECT_TRUE(sim.proc.waitForFinished(3000));
    EXPECT_EQ(sim.proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.proc.exitCode(), 0);
}

} // namespace
