// A data file that is no regular file (a FIFO, a device), or a symbolic link
// to one or to a folder, is refused with the file error naming it, before it
// is opened: neither the start-up nor a read waits for it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

#include "editor/MainFrm.h"
#include "editor/Program.h"
#include "exchange/TemplateFill.core.h"
#include "platform/Errors.core.h"
#include "platform/IniFile.core.h"
#include "platform/Messages.h"
#include "tests/support/Fifo.h"
#include "tests/support/ProgramFolder.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

enum class TKind { Fifo, Device, LinkToFifo, LinkToDevice, LinkToFolder };

const TKind AllKinds[] = {TKind::Fifo, TKind::Device, TKind::LinkToFifo, TKind::LinkToDevice,
                          TKind::LinkToFolder};

bool IsFifo(TKind kind) {
    return kind == TKind::Fifo || kind == TKind::LinkToFifo;
}

bool IsDevice(TKind kind) {
    return kind == TKind::Device || kind == TKind::LinkToDevice;
}

// Puts a FIFO or a device in place of the file, or a symbolic link to one
// (or to a folder) made beside it; false when this system lets the test
// make no device. The device is a node of its own in the test's folder
// (what /dev/null is), never a link to a device of the system: a writer
// that followed the link would replace that device.
bool MakeIrregular(const QString& file, TKind kind) {
    QFile::remove(file);
    const bool linked =
        kind == TKind::LinkToFifo || kind == TKind::LinkToDevice || kind == TKind::LinkToFolder;
    const QString node = linked ? file + QStringLiteral(".target") : file;
    QFile::remove(node);
    QDir(node).removeRecursively();
    const QByteArray path = QFile::encodeName(node);
    bool made = false;
    if (kind == TKind::LinkToFolder)
        made = QDir().mkdir(node);
    else if (IsFifo(kind))
        made = ::mkfifo(path.constData(), 0600) == 0;
    else
        made = ::mknod(path.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    return made && (!linked || QFile::link(node, file));
}

const char* KindName(TKind kind) {
    static const char* const names[] = {"FIFO", "device", "link to a FIFO", "link to a device",
                                        "link to a folder"};
    return names[int(kind)];
}

class DataFileKind : public ::testing::Test, protected TProgramFolder {
protected:
    void SetUp() override { Enter(); }
    void TearDown() override { Leave(); }
};

} // namespace

TEST_F(DataFileKind, StartupRefusesADataFileThatIsNoRegularFile) {
    for (const char* name : {"qv36.ini", "io.ini", "template.xml"}) {
        for (const TKind kind : AllKinds) {
            SCOPED_TRACE(std::string(name) + " " + KindName(kind));
            DestroyAllWindows();
            for (const QFileInfo& f : QDir(dir.path())
                                          .entryInfoList(QDir::AllEntries | QDir::System |
                                                         QDir::Hidden | QDir::NoDotAndDotDot)) {
                if (f.isDir() && !f.isSymLink())
                    QDir(f.filePath()).removeRecursively();
                else
                    QFile::remove(f.filePath());
            }
            ASSERT_NO_FATAL_FAILURE(CopyExampleData());
            const QString file = dir.filePath(QString::fromLatin1(name));
            if (!MakeIrregular(file, kind)) {
                ASSERT_TRUE(IsDevice(kind));
                continue; // no device can be made here
            }
            std::optional<TFifoWriter> writer;
            if (IsFifo(kind)) writer.emplace(file);
            MessageScript::Clear();
            CreateAllWindows();
            MainFrm->FormActivate();
            QStringList boxes = MessageScript::Shown();
            boxes.removeAll(LoadText(179)); // the resolution hint of the small offscreen screen
            boxes.removeAll(LoadText(99));  // the Search finds no selector
            ASSERT_EQ(boxes.size(), 1) << boxes.join('|').toStdString();
            EXPECT_EQ(boxes[0], QStringLiteral("File access denied: \"%1\"").arg(file));
            if (writer) {
                EXPECT_EQ(writer->opened, 0);
            }
        }
    }
}

// The readers of the data files, one by one, with Production.ini among them,
// and the reader of the file chosen in File Open.
TEST_F(DataFileKind, ReadersRefuseAFileThatIsNoRegularFile) {
    for (const TKind kind : AllKinds) {
        SCOPED_TRACE(KindName(kind));
        const QString file = dir.filePath(QStringLiteral("Production.ini"));
        if (!MakeIrregular(file, kind)) {
            ASSERT_TRUE(IsDevice(kind));
            continue; // no device can be made here
        }
        std::optional<TFifoWriter> writer;
        if (IsFifo(kind)) writer.emplace(file);
        const QString error = QStringLiteral("File access denied: \"%1\"").arg(file);
        try {
            TIniFile(file).ReadSections();
            ADD_FAILURE() << "read";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Text(), error);
        }
        try {
            TIniFile(file).WriteString(QStringLiteral("A"), QStringLiteral("b"),
                                       QStringLiteral("c"));
            ADD_FAILURE() << "written";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Text(), error);
        }
        try {
            ReadWholeFile(file);
            ADD_FAILURE() << "read whole";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Text(), error);
        }
        try {
            ReadFileLines(file, [](QByteArrayView) {});
            ADD_FAILURE() << "read line by line";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Text(), error);
        }
        if (writer) {
            EXPECT_EQ(writer->opened, 0);
        }
    }
    // A missing file reads as empty, as before.
    EXPECT_TRUE(TIniFile(dir.filePath(QStringLiteral("missing.ini"))).ReadSections().isEmpty());
}
