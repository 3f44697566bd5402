// selector-sim: the simulated selector on a pseudo-terminal.
//
// Opens a pseudo-terminal, prints the device path of its slave side on the
// first line of standard output and serves the simulated selector on it until
// SIGTERM, SIGINT or SIGHUP arrives, or, when standard input is a pipe, until
// that pipe is closed. A host opens the printed path like a serial port. The
// host's baud rate is read from the slave's terminal settings for every chunk
// of received bytes, so a boot loader at 38400 baud only understands a host at
// 38400 baud.
//
// Lines on standard input (when it is a pipe) are commands:
//   coin N        a coin goes through channel N (0: not recognised)
//   coin N HEX    the same, measured as the 6 bytes HEX (12 hex digits:
//                 AM1 PH1 AM2 PH2 PI3 DIM), which 255/5 then reports
//   status DIGITS the boot loader answers the next records with these
//                 status characters, one each, in order
//   event A B     a coin event with the results A and B (decimal)
//   inputs HEX    answer to header 237 from now on (4 hex digits)
//   optos HEX     answer to header 236 from now on (2 hex digits)
//   analog HEX    answer to header 255/4 from now on (22 hex digits)
//   fault SPEC    inject a fault (same form as --fault)
//   clear-faults  remove every injected fault
//   boot          switch to the boot loader
//   quit          end
//
// Exit codes: 0 after a normal end, 2 for bad options, 1 when the
// pseudo-terminal cannot be opened.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTextStream>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "SimSelector.h"

namespace {

int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char c = 'x';
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}

int BaudOf(speed_t s) {
    switch (s) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

bool Fail(const QString& text) {
    QTextStream(stderr) << "selector-sim: " << text << Qt::endl;
    return false;
}

bool HexBytes(const QString& text, int count, QByteArray& out) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
    if (text.size() != 2 * count || !hex.match(text).hasMatch()) return false;
    out = QByteArray::fromHex(text.toLatin1());
    return true;
}

bool Number(const QString& text, int min, int max, int& out) {
    bool ok = false;
    const int v = text.toInt(&ok, 0);
    if (!ok || v < min || v > max) return false;
    out = v;
    return true;
}

void WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    int tries = 0;
    while (done < bytes.size() && tries < 100) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return;
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 10);
        ++tries;
    }
}

// Writes the memory file in a thread of its own, so that a slow disk never
// holds up an answer: a store hands the stored memory over and the serving
// goes on at once; the file follows as soon as the disk lets it. Images that
// come while one is written collapse into the newest. Each write puts a
// whole new file in place of the old one, so a reader sees the old image or
// the new one, never a part.
class TMemoryFileWriter {
public:
    // extraMs: each write takes that much longer (a slow disk, for tests).
    TMemoryFileWriter(QString path, int extraMs)
        : m_path(std::move(path)), m_extraMs(extraMs), m_thread([this] { Run(); }) {}
    ~TMemoryFileWriter() { Finish(); }

    // Hands the image over; returns at once.
    void Save(const QByteArray& image) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_next = image;
        }
        m_wake.notify_one();
    }

    // Returns once the last image handed over is in the file.
    void Finish() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable()) m_thread.join();
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_next.has_value() || m_stop; });
            if (!m_next) return; // stopped, nothing left to write
            const QByteArray image = *m_next;
            m_next.reset();
            lock.unlock();
            if (m_extraMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_extraMs));
            QString error;
            if (!SimSelector::WriteMemoryImage(m_path, image, &error)) Fail(error);
            lock.lock();
        }
    }

    const QString m_path;
    const int m_extraMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<QByteArray> m_next;
    bool m_stop = false;
    std::thread m_thread; // last: starts once the members above are there
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("selector-sim"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Simulated QV36 selector on a pseudo-terminal; prints the device path first."));
    p.addHelpOption();
    const QList<QCommandLineOption> opts = {
        {QStringLiteral("address"), QStringLiteral("ccTalk address (default 2)."),
         QStringLiteral("N")},
        {QStringLiteral("type"), QStringLiteral("Device type, 4 characters (default QV36)."),
         QStringLiteral("TEXT")},
        {QStringLiteral("maker"), QStringLiteral("Maker id (default Corvanti)."),
         QStringLiteral("TEXT")},
        {QStringLiteral("serial"),
         QStringLiteral(
             "Serial number bytes as sent, LSB first, 6 hex digits (FFFFFF: not programmed)."),
         QStringLiteral("HEX")},
        {QStringLiteral("memory"), QStringLiteral("Memory image: raw 576 bytes from 0x0600."),
         QStringLiteral("FILE")},
        {QStringLiteral("memory-out"),
         QStringLiteral("Stored memory written here after each store (once its answer is on its "
                        "way; the file follows as soon as the disk lets it) and at the end."),
         QStringLiteral("FILE")},
        {QStringLiteral("memory-out-delay-ms"),
         QStringLiteral("Each write of the --memory-out file takes this much longer, as on a "
                        "slow disk (for tests)."),
         QStringLiteral("MS")},
        {QStringLiteral("pin"), QStringLiteral("PIN, 8 hex digits (default 12345678)."),
         QStringLiteral("HEX")},
        {QStringLiteral("masks"),
         QStringLiteral("Access masks at 0x0774: factory read, factory write, PIN read, PIN write; "
                        "8 hex digits."),
         QStringLiteral("HEX")},
        {QStringLiteral("factory-password"),
         QStringLiteral("Factory password, 12 hex digits (default 123456ABCDEF)."),
         QStringLiteral("HEX")},
        {QStringLiteral("boot"), QStringLiteral("Start in the boot loader.")},
        {QStringLiteral("boot-baud"),
         QStringLiteral("Baud rate of the boot loader, 9600 or 38400 (default 38400)."),
         QStringLiteral("N")},
        {QStringLiteral("boot-ident"), QStringLiteral("Boot-loader identification, 18 hex digits."),
         QStringLiteral("HEX")},
        {QStringLiteral("pace"),
         QStringLiteral("Pace bytes like a serial line (about 1.04 ms a byte at 9600).")},
        {QStringLiteral("precise"),
         QStringLiteral("With --pace: each byte leaves within a fraction of a millisecond of its "
                        "time (for benchmarks).")},
        {QStringLiteral("response-ms"),
         QStringLiteral("Time between the end of a request and the answer (default 2)."),
         QStringLiteral("MS")},
        {QStringLiteral("fault"),
         QStringLiteral(
             "Inject a fault: KIND[@HEADER[/SUB]][:always], KIND one of no-answer, "
             "bad-checksum, nak, noise, second-device, delay, short-reply, noise-before, "
             "second-reply, truncated. Repeatable."),
         QStringLiteral("SPEC")},
        {QStringLiteral("delay-ms"), QStringLiteral("Delay of the delay fault (default 200)."),
         QStringLiteral("MS")},
        {QStringLiteral("second-address"),
         QStringLiteral("Address of the second device of the second-device fault (default 3)."),
         QStringLiteral("N")},
        {QStringLiteral("inputs"), QStringLiteral("Answer to header 237, 4 hex digits."),
         QStringLiteral("HEX")},
        {QStringLiteral("optos"), QStringLiteral("Answer to header 236, 2 hex digits."),
         QStringLiteral("HEX")},
        {QStringLiteral("analog"), QStringLiteral("Answer to header 255/4, 22 hex digits."),
         QStringLiteral("HEX")},
        {QStringLiteral("db-version"), QStringLiteral("Database version (header 243, default 1)."),
         QStringLiteral("N")},
        {QStringLiteral("record-status"),
         QStringLiteral("Status characters that answer the boot loader's next records, one "
                        "each (then the computed status applies again)."),
         QStringLiteral("DIGITS")},
        {QStringLiteral("frame-log"),
         QStringLiteral("Append every received frame as an upper-case hex line (boot-loader "
                        "requests as \"BL \" + hex)."),
         QStringLiteral("FILE")},
    };
    p.addOptions(opts);
    if (!p.parse(app.arguments())) {
        Fail(p.errorText());
        return 2;
    }
    if (p.isSet(QStringLiteral("help"))) p.showHelp(0);
    if (!p.positionalArguments().isEmpty()) {
        Fail(QStringLiteral("unexpected argument %1").arg(p.positionalArguments().first()));
        return 2;
    }

    SimSelector sim;
    auto value = [&](const char* name) { return p.value(QString::fromLatin1(name)); };
    auto isSet = [&](const char* name) { return p.isSet(QString::fromLatin1(name)); };
    bool ok = true;
    int n = 0;
    QByteArray bytes;
    if (isSet("address"))
        ok = ok && (Number(value("address"), 1, 255, n) ? (sim.SetAddress(quint8(n)), true)
                                                        : Fail(QStringLiteral("bad --address")));
    if (isSet("type")) {
        if (value("type").toLatin1().size() != 4)
            ok = Fail(QStringLiteral("--type needs 4 characters"));
        else
            sim.SetDeviceType(value("type").toLatin1());
    }
    if (isSet("maker")) sim.SetMakerId(value("maker").toLatin1());
    if (isSet("serial"))
        ok = ok && (HexBytes(value("serial"), 3, bytes)
                        ? (sim.SetSerialBytes(bytes), true)
                        : Fail(QStringLiteral("--serial needs 6 hex digits")));
    if (isSet("memory")) {
        QString error;
        if (!sim.LoadMemoryImage(value("memory"), &error)) ok = Fail(error);
    }
    if (isSet("pin"))
        ok = ok &&
             (HexBytes(value("pin"), 4, bytes) ? (sim.SetPin(bytes), true)
                                               : Fail(QStringLiteral("--pin needs 8 hex digits")));
    if (isSet("masks")) {
        if (HexBytes(value("masks"), 4, bytes))
            sim.SetMasks(quint8(bytes[0]), quint8(bytes[1]), quint8(bytes[2]), quint8(bytes[3]));
        else
            ok = Fail(QStringLiteral("--masks needs 8 hex digits"));
    }
    if (isSet("factory-password"))
        ok = ok && (HexBytes(value("factory-password"), 6, bytes)
                        ? (sim.SetFactoryPassword(bytes), true)
                        : Fail(QStringLiteral("--factory-password needs 12 hex digits")));
    if (isSet("boot-baud")) {
        if (!Number(value("boot-baud"), 0, 1000000, n) || (n != 9600 && n != 38400))
            ok = Fail(QStringLiteral("--boot-baud must be 9600 or 38400"));
        else
            sim.SetBootBaud(n);
    }
    if (isSet("boot-ident"))
        ok = ok && (HexBytes(value("boot-ident"), 9, bytes)
                        ? (sim.SetBootIdent(bytes), true)
                        : Fail(QStringLiteral("--boot-ident needs 18 hex digits")));
    if (isSet("boot")) sim.SetBootMode(true);
    sim.SetPacing(isSet("pace"));
    sim.SetPrecisePacing(isSet("precise"));
    if (isSet("response-ms"))
        ok = ok && (Number(value("response-ms"), 0, 60000, n)
                        ? (sim.SetResponseTimeMs(n), true)
                        : Fail(QStringLiteral("bad --response-ms")));
    for (const QString& spec : p.values(QStringLiteral("fault")))
        if (!sim.InjectFaultSpec(spec)) ok = Fail(QStringLiteral("bad --fault %1").arg(spec));
    if (isSet("delay-ms"))
        ok =
            ok && (Number(value("delay-ms"), 0, 60000, n) ? (sim.SetFaultDelayMs(n), true)
                                                          : Fail(QStringLiteral("bad --delay-ms")));
    if (isSet("second-address"))
        ok = ok && (Number(value("second-address"), 1, 255, n)
                        ? (sim.SetSecondDeviceAddress(quint8(n)), true)
                        : Fail(QStringLiteral("bad --second-address")));
    if (isSet("inputs"))
        ok = ok && (HexBytes(value("inputs"), 2, bytes)
                        ? (sim.SetInputs(quint8(bytes[0]), quint8(bytes[1])), true)
                        : Fail(QStringLiteral("--inputs needs 4 hex digits")));
    if (isSet("optos"))
        ok = ok && (HexBytes(value("optos"), 1, bytes)
                        ? (sim.SetOptos(quint8(bytes[0])), true)
                        : Fail(QStringLiteral("--optos needs 2 hex digits")));
    if (isSet("analog"))
        ok = ok && (HexBytes(value("analog"), 11, bytes)
                        ? (sim.SetAnalog(bytes), true)
                        : Fail(QStringLiteral("--analog needs 22 hex digits")));
    if (isSet("db-version"))
        ok = ok &&
             (Number(value("db-version"), 0, 255, n) ? (sim.SetDatabaseVersion(quint8(n)), true)
                                                     : Fail(QStringLiteral("bad --db-version")));
    if (isSet("record-status")) sim.QueueRecordStatuses(value("record-status").toLatin1());
    QFile frameLog;
    if (isSet("frame-log")) {
        frameLog.setFileName(value("frame-log"));
        if (!frameLog.open(QIODevice::WriteOnly | QIODevice::Append))
            ok = Fail(QStringLiteral("cannot open frame log %1").arg(value("frame-log")));
    }
    int memoryOutDelayMs = 0;
    if (isSet("memory-out-delay-ms"))
        ok = ok && (Number(value("memory-out-delay-ms"), 0, 60000, memoryOutDelayMs) ||
                    Fail(QStringLiteral("bad --memory-out-delay-ms")));
    if (!ok) return 2;
    const QString memoryOut = value("memory-out");

    // The pseudo-terminal. One slave descriptor stays open for the whole run so
    // that the master side keeps working while the host has the port closed.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        Fail(QStringLiteral("cannot open a pseudo-terminal"));
        return 1;
    }
    const char* slaveName = ::ptsname(master);
    const int slave = slaveName ? ::open(slaveName, O_RDWR | O_NOCTTY) : -1;
    if (slave < 0) {
        Fail(QStringLiteral("cannot open the pseudo-terminal's slave side"));
        return 1;
    }
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    QObject::connect(&sim, &SimSelector::Output, &app,
                     [master](const QByteArray& out) { WriteAll(master, out); });
    if (frameLog.isOpen()) {
        QObject::connect(&sim, &SimSelector::FrameReceived, &app, [&frameLog](const QByteArray& f) {
            frameLog.write(f.toHex().toUpper() + "\n");
            frameLog.flush();
        });
        QObject::connect(&sim, &SimSelector::BootRecordReceived, &app,
                         [&frameLog](const QByteArray& r) {
                             frameLog.write("BL " + r.toHex().toUpper() + "\n");
                             frameLog.flush();
                         });
    }
    std::unique_ptr<TMemoryFileWriter> memoryFile;
    if (!memoryOut.isEmpty()) {
        memoryFile = std::make_unique<TMemoryFileWriter>(memoryOut, memoryOutDelayMs);
        QObject::connect(&sim, &SimSelector::MemoryStored, &app,
                         [&sim, &memoryFile]() { memoryFile->Save(sim.StoredMemory()); });
    }

    QSocketNotifier rx(master, QSocketNotifier::Read);
    QObject::connect(&rx, &QSocketNotifier::activated, &app, [&]() {
        char buf[512];
        for (;;) {
            const ssize_t got = ::read(master, buf, sizeof buf);
            if (got <= 0) break;
            termios t{};
            if (::tcgetattr(slave, &t) == 0) {
                const int baud = BaudOf(::cfgetospeed(&t));
                sim.SetHostBaud(baud);
            }
            sim.Feed(QByteArray(buf, int(got)));
        }
    });

    // Ending: signals through a pipe into the event loop.
    if (::pipe(g_signalPipe) != 0) {
        Fail(QStringLiteral("cannot create a pipe"));
        return 1;
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
    QSocketNotifier sigNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&sigNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    // Standard input as a pipe: commands, and its end ends the simulator.
    struct stat st {};
    std::unique_ptr<QSocketNotifier> stdinNotifier;
    QByteArray stdinLine;
    if (::fstat(STDIN_FILENO, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
        stdinNotifier = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(stdinNotifier.get(), &QSocketNotifier::activated, &app, [&]() {
            char buf[256];
            const ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
            if (got <= 0) {
                stdinNotifier->setEnabled(false);
                QCoreApplication::quit();
                return;
            }
            stdinLine.append(buf, int(got));
            qsizetype nl;
            while ((nl = stdinLine.indexOf('\n')) >= 0) {
                const QString line = QString::fromLatin1(stdinLine.left(nl)).trimmed();
                stdinLine.remove(0, nl + 1);
                const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                int ch = 0;
                if (w.size() == 2 && w[0] == QLatin1String("coin") && Number(w[1], 0, 16, ch))
                    sim.InsertCoin(ch);
                else if (w.size() == 3 && w[0] == QLatin1String("coin") &&
                         Number(w[1], 0, 16, ch) && HexBytes(w[2], 6, bytes))
                    sim.InsertCoin(ch, bytes);
                else if (w.size() == 2 && w[0] == QLatin1String("status"))
                    sim.QueueRecordStatuses(w[1].toLatin1());
                else if (w.size() == 2 && w[0] == QLatin1String("fault") &&
                         sim.InjectFaultSpec(w[1]))
                    ;
                else if (w.size() == 3 && w[0] == QLatin1String("event") &&
                         Number(w[1], 0, 255, ch) && Number(w[2], 0, 255, n))
                    sim.PushEvent(quint8(ch), quint8(n));
                else if (w.size() == 2 && w[0] == QLatin1String("inputs") &&
                         HexBytes(w[1], 2, bytes))
                    sim.SetInputs(quint8(bytes[0]), quint8(bytes[1]));
                else if (w.size() == 2 && w[0] == QLatin1String("optos") &&
                         HexBytes(w[1], 1, bytes))
                    sim.SetOptos(quint8(bytes[0]));
                else if (w.size() == 2 && w[0] == QLatin1String("analog") &&
                         HexBytes(w[1], 11, bytes))
                    sim.SetAnalog(bytes);
                else if (w.size() == 1 && w[0] == QLatin1String("clear-faults"))
                    sim.ClearFaults();
                else if (w.size() == 1 && w[0] == QLatin1String("boot"))
                    sim.SetBootMode(true);
                else if (w.size() == 1 && w[0] == QLatin1String("quit"))
                    QCoreApplication::quit();
                else if (!line.isEmpty())
                    Fail(QStringLiteral("unknown command: %1").arg(line));
            }
        });
    }

    std::printf("%s\n", slaveName);
    std::fflush(stdout);

    const int rc = app.exec();
    if (memoryFile) {
        memoryFile->Save(sim.StoredMemory());
        memoryFile->Finish();
    }
    ::close(slave);
    ::close(master);
    return rc;
}
