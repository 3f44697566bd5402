// The one writer of whole files: a write that fails half-way leaves the old
// file exactly as it was and raises the file error.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

#include "platform/Errors.core.h"
#include "platform/FileWriter.core.h"
#include "support/FileSizeLimit.h"
#include "support/ReadOnly.h"
#include "support/TestFiles.h"

namespace {

class FileWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path() const { return dir.filePath(QStringLiteral("out.xml")); }
    QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir dir;
};

TEST_F(FileWriterTest, ReplacesTheWholeFile) {
    WriteAll(Path(), QByteArray(5000, 'o'));
    WriteWholeFile(Path(), "new");
    EXPECT_EQ(ReadAll(Path()), "new");
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("out.xml")});
}

TEST_F(FileWriterTest, WriteThatFailsLeavesTheOldFileAndNoScraps) {
    WriteAll(Path(), "old contents");
    {
        TFileSizeLimit limit(1000); // the disk is full after 1000 bytes
        ASSERT_TRUE(limit.Active());
        try {
            WriteWholeFile(Path(), QByteArray(64 * 1024, 'n'));
            FAIL() << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Text(), QStringLiteral("Write error: \"%1\"").arg(Path()));
        }
        // A new file that cannot be written is not created at all.
        EXPECT_THROW(WriteWholeFile(dir.filePath("new.xml"), QByteArray(4000, 'n')), EFileError);
    }
    EXPECT_EQ(ReadAll(Path()), "old contents");
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("out.xml")});
}

// A folder that cannot take the temporary file: the write is refused with
// the file error, the old file keeps its bytes and its inode (it was neither
// replaced nor rewritten in place) and no new file is made. It runs as root
// (the folder immutable) and as a user, whose read-only folder still lets
// the user rewrite an own file in place.
TEST_F(FileWriterTest, AFolderThatCannotHoldTheTemporaryFileKeepsTheOldFile) {
    EXPECT_TRUE(RunCurrentTestAsUnprivilegedUser());
    WriteAll(Path(), "old contents");
    const quint64 inode = InodeOf(Path());
    ASSERT_NE(inode, 0u);
    {
        TReadOnlyFolder folder(dir.path());
        if (!folder.Effective())
            GTEST_SKIP() << "no folder here can be made read-only for this user";
        try {
            WriteWholeFile(Path(), "new contents, longer than the old ones");
            ADD_FAILURE() << "the write into a read-only folder was not refused";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Text(), QStringLiteral("File access denied: \"%1\"").arg(Path()));
        }
        EXPECT_THROW(WriteWholeFile(dir.filePath("new.xml"), "x"), EFileError);
    }
    EXPECT_EQ(ReadAll(Path()), "old contents");
    EXPECT_EQ(InodeOf(Path()), inode);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("out.xml")});
}

// The last step fails: the temporary file is written whole, but it cannot
// be renamed over the old file, which is append-only (it may be written to,
// but neither replaced nor removed, by root too). The write raises the file
// error, the old file keeps its bytes and the temporary file is gone.
TEST_F(FileWriterTest, AReplaceThatIsRefusedKeepsTheOldFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file append-only";
    WriteAll(Path(), "old contents");
    struct TAppendOnly {
        QString path;
        bool set;
        ~TAppendOnly() { SetFileFlag(path, FS_APPEND_FL, false); }
    } appendOnly{Path(), SetFileFlag(Path(), FS_APPEND_FL, true)};
    if (!appendOnly.set) GTEST_SKIP() << "this file system has no append-only files";
    try {
        WriteWholeFile(Path(), "new contents");
        ADD_FAILURE() << "the write whose rename was refused raised no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Text(), QStringLiteral("Write error: \"%1\"").arg(Path()));
    }
    EXPECT_EQ(ReadAll(Path()), "old contents");
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("out.xml")});
}

TEST_F(FileWriterTest, MissingFolderOrAFolderInTheWay) {
    EXPECT_THROW(WriteWholeFile(dir.filePath("no/such/out.xml"), "x"), EFileError);
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub.xml"));
    EXPECT_THROW(WriteWholeFile(dir.filePath("sub.xml"), "x"), EFileError);
}

} // namespace

// The same file under another name: the path itself, a symbolic link, a hard
// link; a file of its own, or a missing one, is not.
TEST(SameFile, LinksLeadToTheFileTheyName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.filePath(QStringLiteral("qv36.ini"));
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const QString sym = dir.filePath(QStringLiteral("sym"));
    const QString hard = dir.filePath(QStringLiteral("hard"));
    const QString own = dir.filePath(QStringLiteral("own"));
    ASSERT_TRUE(QFile::link(data, sym));
    ASSERT_EQ(::link(QFile::encodeName(data).constData(), QFile::encodeName(hard).constData()), 0);
    ASSERT_TRUE(QFile::copy(data, own));
    EXPECT_TRUE(SameFile(data, data));
    EXPECT_TRUE(SameFile(sym, data));
    EXPECT_TRUE(SameFile(hard, data));
    EXPECT_FALSE(SameFile(own, data));
    EXPECT_FALSE(SameFile(dir.filePath(QStringLiteral("missing")), data));
    EXPECT_THROW(RefuseToOverwrite(sym, DataFiles(dir.path())), EFileError);
    EXPECT_NO_THROW(RefuseToOverwrite(own, DataFiles(dir.path())));
}
