#pragma once
// The bad forms of a file (missing, empty, junk, a very long line, very
// large, unreadable: a folder in its place, or a file its user may not read)
// and a folder that cannot be written, for the bad-file tests.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <random>
#include <unistd.h>

#include "tests/support/ReadOnly.h"
#include "tests/support/TestFiles.h"

namespace {

enum class Bad { Missing, Empty, Junk, LongLine, Large, Unreadable, NoPermission };

inline const char* BadName(Bad b) {
    static const char* const names[] = {"Missing", "Empty",      "Junk",        "LongLine",
                                        "Large",   "Unreadable", "NoPermission"};
    return names[int(b)];
}

// The forms that exist but cannot be read.
inline bool CannotBeRead(Bad b) {
    return b == Bad::Unreadable || b == Bad::NoPermission;
}

// A file that its user may not read stops no one as root: a case of such a
// file runs in a copy of the test program as an unprivileged user. True in
// the run as root, which then has nothing more to do (the copy's verdict is
// its own).
inline bool RunsAsUnprivilegedUserOnly() {
    EXPECT_TRUE(RunCurrentTestAsUnprivilegedUser());
    return ::geteuid() == 0 && !RunningAsUnprivilegedCopy();
}

inline void PrintTo(Bad b, std::ostream* os) {
    *os << BadName(b);
}

const Bad AllBad[] = {Bad::Missing, Bad::Empty,      Bad::Junk,        Bad::LongLine,
                      Bad::Large,   Bad::Unreadable, Bad::NoPermission};

inline QByteArray Junk() {
    std::mt19937 rng(16);
    QByteArray junk(64 * 1024, '\0');
    for (char& c : junk)
        c = char(rng() & 0xFF);
    return junk;
}

// Puts a bad form of a file (good: its sound content) at path.
inline void MakeBad(const QString& path, Bad bad, const QByteArray& good) {
    QFile::remove(path);
    switch (bad) {
    case Bad::Missing:
        return;
    case Bad::Empty:
        WriteAll(path, QByteArray());
        return;
    case Bad::Junk:
        WriteAll(path, Junk());
        return;
    case Bad::LongLine:
        // One line of a megabyte in the middle of the file, and one as a value.
        WriteAll(path, QByteArray(1 << 20, 'x') + "\r\n" + good +
                           "\r\n[Long]\r\nLong=" + QByteArray(1 << 20, 'F') + "\r\n");
        return;
    case Bad::Large: {
        QByteArray big = good + "\r\n[Padding]\r\n";
        const QByteArray line = "; padding padding padding padding padding padding padding\r\n";
        while (big.size() < 8 * 1024 * 1024)
            big += line;
        WriteAll(path, big);
        return;
    }
    case Bad::Unreadable:
        // A folder in the file's place: no one can read it, not even root.
        ASSERT_TRUE(QDir().mkpath(path));
        return;
    case Bad::NoPermission:
        // The sound content, which its user may neither read nor write.
        WriteAll(path, good);
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
        return;
    }
}

inline QByteArray Example(const char* name) {
    return ReadAll(QStringLiteral(QV_SOURCE_DIR "/data/") + QString::fromLatin1(name));
}

} // namespace
