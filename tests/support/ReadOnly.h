#pragma once
// Folders and files that cannot be written, for the cases of the writers
// that must leave an old file as it was, and a second run of such a case as
// an unprivileged user.
//
// Root and a user meet different refusals: root writes wherever the mode
// forbids it, so its runs make a folder immutable, which refuses every
// change ("Operation not permitted"); a user's read-only folder refuses a
// new file ("Permission denied") but lets the user rewrite the files it
// already owns in place. A writer that fell back to writing in place would
// pass the first and fail only the second, so each case also runs as a user.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/WaitFor.h"

// Sets or clears a flag of the file system's own (FS_IMMUTABLE_FL,
// FS_APPEND_FL) on a file or folder; they stop root too, whom permissions do
// not, and only root may set them. True when the flag is as asked afterwards.
inline bool SetFileFlag(const QString& path, int flag, bool on) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = false;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags = on ? (flags | flag) : (flags & ~flag);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// Sets or clears the immutable flag: no change of any kind.
inline void SetImmutableFlag(const QString& path, bool on) {
    SetFileFlag(path, FS_IMMUTABLE_FL, on);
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

// The inode of a file (0 when it cannot be read): a file rewritten in place
// keeps it, a file replaced by a new one does not.
inline quint64 InodeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return quint64(st.st_ino);
}

// The user a case runs as in its second run (nobody).
constexpr uid_t kUnprivilegedId = 65534;

// True in the copy of a test program that runs a case as that user.
inline bool RunningAsUnprivilegedCopy() {
    return qEnvironmentVariableIsSet("QV_TEST_UNPRIVILEGED");
}

// As root, runs the current test once more in a copy of this test program
// as user and group 65534, and gives its result: success when the copy ran
// the test to its end without a failure (a skip is a failure: the case was
// not run). Not root, or in the copy itself: success without a run.
inline ::testing::AssertionResult RunCurrentTestAsUnprivilegedUser() {
    if (::geteuid() != 0 || RunningAsUnprivilegedCopy()) return ::testing::AssertionSuccess();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_TEST_UNPRIVILEGED"), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), QDir::tempPath());
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    copy.setProcessEnvironment(env);
    copy.setWorkingDirectory(QDir::tempPath());
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.setChildProcessModifier([] {
        // In the child between fork and exec: nothing but system calls.
        const gid_t group = kUnprivilegedId;
        if (::setgroups(1, &group) != 0 || ::setgid(kUnprivilegedId) != 0 ||
            ::setuid(kUnprivilegedId) != 0)
            ::_exit(126);
    });
    copy.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=") + QString::fromStdString(name)});
    // The copy runs one case; the bound leaves the rest of CTest's limit to
    // the run as root.
    if (!copy.waitForFinished(2 * kGenerousWaitMs)) {
        copy.kill();
        copy.waitForFinished(5000);
        return ::testing::AssertionFailure()
               << "the run as user " << kUnprivilegedId << " did not end within "
               << 2 * kGenerousWaitMs << " ms:\n"
               << copy.readAll().toStdString();
    }
    const QByteArray out = copy.readAll();
    const bool passed = copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0 &&
                        out.contains(QByteArray("[       OK ] ") + name.c_str());
    if (passed) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the run as user " << kUnprivilegedId << " failed (exit " << copy.exitCode() << "):\n"
           << out.toStdString();
}
