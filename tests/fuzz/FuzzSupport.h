#pragma once
// Input generation shared by the fuzz drivers: a seeded generator, random
// byte strings and mutations of seed files.
#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace fuzz {

struct Options {
    double seconds = 20;
    unsigned seed = 0;
    QByteArrayList seeds;
};

inline Options ParseArgs(int argc, char** argv) {
    Options o;
    if (argc > 1) o.seconds = std::atof(argv[1]);
    if (argc > 2) o.seed = unsigned(std::strtoul(argv[2], nullptr, 10));
    if (o.seed == 0) o.seed = unsigned(std::random_device{}());
    for (int i = 3; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (f.open(QIODevice::ReadOnly)) o.seeds.append(f.readAll());
    }
    if (o.seeds.isEmpty()) o.seeds.append(QByteArray("<MachineData></MachineData>"));
    std::printf("seed %u, %.1f s\n", o.seed, o.seconds);
    std::fflush(stdout);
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
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz
