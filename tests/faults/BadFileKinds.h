#pragma once
// The bad forms of a file (missing, empty, junk, a very long line, very
// large, unreadable) and a folder that cannot be written, for the bad-file
// tests.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <linux/fs.h>
#include <random>
#include <sys/ioctl.h>
#include <unistd.h>

#include "tests/support/TestFiles.h"

namespace {

enum class Bad { Missing, Empty, Junk, LongLine, Large, Unreadable };

inline const char* BadName(Bad b) {
    static const char* const names[] = {"Missing",  "Empty", "Junk",
                                        "LongLine", "Large", "Unreadable"};
    return names[int(b)];
}

inline void PrintTo(Bad b, std::ostream* os) {
    *os << BadName(b);
}

const Bad AllBad[] = {Bad::Missing,  Bad::Empty, Bad::Junk,
                      Bad::LongLine, Bad::Large, Bad::Unreadable};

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
    }
}

// Sets or clears the file system's immutable flag of a file or folder (it
// stops root too, whom permissions do not).
inline void SetImmutableFlag(const QString& path, bool on) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
}

// A folder that cannot be written while the object lives: its permissions,
// and for root (whom permissions do not stop) the file system's immutable flag.
class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(const QString& path) : m_path(path) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        if (::geteuid() == 0) SetImmutableFlag(path, true);
        QFile probe(QDir(path).filePath(QStringLiteral(".probe")));
        m_effective = !probe.open(QIODevice::WriteOnly);
        if (!m_effective) probe.remove();
    }
    ~TReadOnlyFolder() {
        if (::geteuid() == 0) SetImmutableFlag(m_path, false);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool Effective() const { return m_effective; }

private:
    QString m_path;
    bool m_effective = false;
};

// A file that cannot be written while the object lives: its permissions, and
// for root the immutable flag.
class TReadOnlyFile {
public:
    explicit TReadOnlyFile(const QString& path) : m_path(path) {
        QFile::setPermissions(path, QFile::ReadOwner);
        if (::geteuid() == 0) SetImmutableFlag(path, true);
        QFile probe(path);
        m_effective = !probe.open(QIODevice::Append);
    }
    ~TReadOnlyFile() {
        if (::geteuid() == 0) SetImmutableFlag(m_path, false);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    }
    bool Effective() const { return m_effective; }

private:
    QString m_path;
    bool m_effective = false;
};

inline QByteArray Example(const char* name) {
    return ReadAll(QStringLiteral(QV_SOURCE_DIR "/data/") + QString::fromLatin1(name));
}

} // namespace
