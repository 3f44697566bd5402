// The one writer of whole files: a write that fails half-way leaves the old
// file exactly as it was and raises the file error.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/Errors.core.h"
#include "platform/FileWriter.core.h"
#include "support/FileSizeLimit.h"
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

TEST_F(FileWriterTest, MissingFolderOrAFolderInTheWay) {
    EXPECT_THROW(WriteWholeFile(dir.filePath("no/such/out.xml"), "x"), EFileError);
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub.xml"));
    EXPECT_THROW(WriteWholeFile(dir.filePath("sub.xml"), "x"), EFileError);
}

} // namespace
