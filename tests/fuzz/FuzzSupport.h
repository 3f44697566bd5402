#pragma once
// Input generation shared by the fuzz drivers: a seeded generator, random
// byte strings and mutations of seed files.
#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QStringList>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QV_FUZZ_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_FUZZ_SANITIZED 1
#endif
#endif
#ifdef QV_FUZZ_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

// Undefined behaviour counts as a finding: it ends the driver with a report,
// through abort, so that the handler of SIGABRT saves the input.
// (Defined here, not inline: each driver is one file that includes this once.)
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:abort_on_error=1:print_stacktrace=1";
}

namespace fuzz {

// How a driver runs:
//   <driver> [--inputs N] [--seeds S1,S2,...] [--minutes M] [--save DIR] [files...]
// The files (seed files and kept findings) run first, as they stand; then,
// for each of the fixed seeds, N generated inputs from a generator of that
// seed (defaults: 1000 inputs, seed 1). With --minutes the driver runs for
// that long instead, chunk after chunk of N inputs, each chunk from a fresh
// random seed. Every seed is printed with the number of inputs it ran, and a
// failure with its seed and input number, so it is found again by running
// its seed for as many inputs. With --save (or QV_FUZZ_SAVE) the input of a
// failure is also written as a file into that folder.
struct Options {
    long inputs = 1000;
    std::vector<unsigned> seeds{1};
    double minutes = 0;
    QByteArrayList files;
    QStringList fileNames;
};

namespace detail {

constexpr long Done = -2; // every input has run

struct State {
    QString saveDir;
    QByteArray driver;
    unsigned seed = 0;
    long input = -1; // index of the generated input of the seed, -1 for a file
    QByteArray file; // name of the file that runs, when one does
    QByteArray current;
    bool saved = false;
    bool reported = false; // the failure has been told
};

inline State& state() {
    static State s;
    return s;
}

inline QString SavePath() {
    const State& s = state();
    const QString name = s.input < 0
                             ? QStringLiteral("%1-file.bin").arg(QString::fromLocal8Bit(s.driver))
                             : QStringLiteral("%1-seed-%2-input-%3.bin")
                                   .arg(QString::fromLocal8Bit(s.driver))
                                   .arg(s.seed)
                                   .arg(s.input);
    return s.saveDir + QLatin1Char('/') + name;
}

// Writes the input that runs into the save folder, once.
inline void SaveCurrent(const QByteArray& input) {
    State& s = state();
    if (s.saved || s.saveDir.isEmpty() || s.input == Done) return;
    s.saved = true;
    const QString path = SavePath();
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(input) == input.size())
        std::fprintf(stderr, "input saved as %s\n", qPrintable(path));
    else
        std::fprintf(stderr, "cannot save the input as %s\n", qPrintable(path));
}

inline void Where() {
    const State& s = state();
    if (s.input == Done)
        std::fprintf(stderr, "after the last input\n");
    else if (s.input < 0)
        std::fprintf(stderr, "while running the file %s\n", s.file.constData());
    else
        std::fprintf(stderr, "while running seed %u, input %ld (rerun: --seeds %u --inputs %ld)\n",
                     s.seed, s.input, s.seed, s.input + 1);
}

// A sanitizer finding ends the program without passing through Fail: the
// input that ran is saved from the sanitizer's last call (the address
// sanitizer's death callback) or from the abort that ends it (undefined
// behaviour, whose run time has a callback of its own).
inline void OnSanitizerDeath() {
    State& s = state();
    if (s.reported) return;
    s.reported = true;
    Where();
    SaveCurrent(s.current);
    std::fflush(stderr);
}

inline void OnAbort(int) {
    OnSanitizerDeath();
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

} // namespace detail

// The input that runs now, for the report of a sanitizer finding.
inline void Current(const QByteArray& input) {
    detail::state().current = input;
}

// The inputs that generated inputs take parts of: the files, or a minimal
// document when there are none.
inline QByteArrayList SeedsOf(const Options& o) {
    if (o.files.isEmpty()) return {QByteArray("<MachineData></MachineData>")};
    return o.files;
}

inline Options ParseArgs(int argc, char** argv) {
    Options o;
    detail::State& st = detail::state();
    const QByteArray self(argv[0]);
    st.driver = self.mid(self.lastIndexOf('/') + 1);
    st.saveDir = qEnvironmentVariable("QV_FUZZ_SAVE");
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == "--inputs" && hasValue) {
            o.inputs = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--seeds" && hasValue) {
            o.seeds.clear();
            for (const QByteArray& s : QByteArray(argv[++i]).split(','))
                if (!s.isEmpty())
                    o.seeds.push_back(unsigned(std::strtoul(s.constData(), nullptr, 10)));
        } else if (arg == "--minutes" && hasValue) {
            o.minutes = std::atof(argv[++i]);
        } else if (arg == "--save" && hasValue) {
            st.saveDir = QString::fromLocal8Bit(argv[++i]);
        } else {
            QFile f(QString::fromLocal8Bit(argv[i]));
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                std::exit(2);
            }
            o.files.append(f.readAll());
            o.fileNames.append(QString::fromLocal8Bit(argv[i]));
        }
    }
    if (o.inputs < 1) o.inputs = 1;
#ifdef QV_FUZZ_SANITIZED
    __sanitizer_set_death_callback(&detail::OnSanitizerDeath);
#endif
    std::signal(SIGABRT, &detail::OnAbort);
    return o;
}

class Generator {
public:
    explicit Generator(unsigned seed) : m_rng(seed) {}
    unsigned Next(unsigned n) { return n ? unsigned(m_rng() % n) : 0; }
    bool Chance(unsigned percent) { return Next(100) < percent; }

    QByteArray RandomBytes(int maxLen) {
        QByteArray s(int(Next(unsigned(maxLen) + 1)), '\0');
        for (char& c : s)
            c = char(Next(256));
        return s;
    }

    // Pieces that steer inputs into the interesting corners.
    QByteArray Piece() {
        static const char* const pieces[] = {"<",
                                             ">",
                                             "/>",
                                             "</",
                                             "<?xml ",
                                             "<?XML-STYLESHEET href=\"",
                                             "<!--",
                                             "-->",
                                             "<![CDATA[",
                                             "]]>",
                                             "\"",
                                             "=",
                                             " ",
                                             "  ",
                                             "\r\n",
                                             "\n\r",
                                             "\n",
                                             "\t",
                                             "&lt;",
                                             "&gt;",
                                             "&quot;",
                                             "&amp;",
                                             "&amp;lt;",
                                             "<br/>",
                                             "<Group caption=\"",
                                             "</Group>",
                                             "<Data caption=\"",
                                             "</Data>",
                                             "address=\"0x",
                                             "0x0",
                                             "\">",
                                             "[",
                                             "]",
                                             "[Configurations]",
                                             "[CHANNEL]",
                                             "[Factory]",
                                             "[SETTINGS]",
                                             "[STATISTIC]",
                                             "COUNTRY_CODE=",
                                             "06",
                                             "07A0",
                                             "zz",
                                             "\xff",
                                             "\x1a"};
        const unsigned n = sizeof(pieces) / sizeof(pieces[0]);
        if (Chance(3)) return QByteArray(1, '\0');
        if (Chance(4)) return QByteArray(int(4000 + Next(300)), char("x <>\n\""[Next(6)]));
        return QByteArray(pieces[Next(n)]);
    }

    QByteArray Mutate(QByteArray s) {
        const unsigned steps = 1 + Next(8);
        for (unsigned i = 0; i < steps; ++i) {
            const int pos = s.isEmpty() ? 0 : int(Next(unsigned(s.size()) + 1));
            switch (Next(7)) {
            case 0: // flip a byte
                if (!s.isEmpty()) s[qMin(pos, int(s.size()) - 1)] = char(Next(256));
                break;
            case 1: // delete a run
                s.remove(pos, int(Next(64)));
                break;
            case 2: // insert a piece
                s.insert(pos, Piece());
                break;
            case 3: { // duplicate a chunk
                const QByteArray chunk = s.mid(pos, int(Next(512)));
                s.insert(int(Next(unsigned(s.size()) + 1)), chunk);
                break;
            }
            case 4: // cut
                s.truncate(pos);
                break;
            case 5: // random bytes
                s.insert(pos, RandomBytes(16));
                break;
            default: // line ends swapped
                s.replace("\r\n", Chance(50) ? "\n" : "\r");
                break;
            }
            if (s.size() > 200000) s.truncate(200000);
        }
        return s;
    }

    QByteArray Input(const QByteArrayList& seeds) {
        if (Chance(10)) return RandomBytes(int(Next(6000)));
        if (Chance(10)) {
            QByteArray s;
            const unsigned n = Next(60);
            for (unsigned i = 0; i < n; ++i)
                s += Piece();
            return s;
        }
        return Mutate(seeds[int(Next(unsigned(seeds.size())))]);
    }

private:
    std::mt19937 m_rng;
};

class Deadline {
public:
    explicit Deadline(double seconds)
        : m_end(std::chrono::steady_clock::now() +
                std::chrono::milliseconds(long(seconds * 1000))) {}
    bool Passed() const { return std::chrono::steady_clock::now() >= m_end; }

private:
    std::chrono::steady_clock::time_point m_end;
};

[[noreturn]] inline void Fail(const char* what, const QByteArray& input) {
    std::fprintf(stderr, "FAILED: %s\ninput (%lld bytes, hex): %s\n", what,
                 static_cast<long long>(input.size()), input.left(2000).toHex().constData());
    detail::Where();
    detail::SaveCurrent(input);
    detail::state().reported = true;
    std::fflush(stderr);
    std::abort();
}

// Runs the files as they stand (fileInput) and the generated inputs
// (generated), as the options ask; returns the exit code of the driver.
// Each call of either function is one input: it reports its input with
// Current and a fault with Fail.
template <class FileInput, class Generated>
int Run(const Options& o, FileInput fileInput, Generated generated) {
    detail::State& st = detail::state();
    for (qsizetype i = 0; i < o.files.size(); ++i) {
        st.input = -1;
        st.file = o.fileNames[i].toLocal8Bit();
        Current(o.files[i]);
        fileInput(o.files[i]);
    }
    std::printf("%lld files\n", static_cast<long long>(o.files.size()));
    std::fflush(stdout);
    long total = 0;
    auto chunk = [&](unsigned seed, const Deadline* deadline) {
        Generator gen(seed);
        st.seed = seed;
        long n = 0;
        for (; n < o.inputs && !(deadline && deadline->Passed()); ++n) {
            st.input = n;
            generated(gen);
        }
        total += n;
        std::printf("seed %u: %ld inputs\n", seed, n);
        std::fflush(stdout);
    };
    if (o.minutes > 0) {
        const Deadline deadline(o.minutes * 60);
        std::random_device random;
        while (!deadline.Passed())
            chunk(unsigned(random()), &deadline);
    } else {
        for (unsigned seed : o.seeds)
            chunk(seed, nullptr);
    }
    st.input = detail::Done;
    std::printf("%ld inputs in all\n", total);
    return 0;
}

} // namespace fuzz
