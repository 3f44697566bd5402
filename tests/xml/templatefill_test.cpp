// Removal of empty groups and the write rule of filled templates.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "exchange/TemplateFill.core.h"
#include "platform/Errors.core.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

namespace {

// Each group caption is numbered by i, so an expected result shows which group survived.
QByteArray Open(int i) {
    return "  <Group caption=\"G" + QByteArray::number(i) + "\">";
}
const QByteArray Close = "  </Group>";

// Builds n groups nested inside each other. For example, n=2 gives Open(0), Open(1), Close, Close.
QByteArrayList Nested(int n) {
    QByteArrayList l;
    for (int i = 0; i < n; ++i)
        l << Open(i);
    for (int i = 0; i < n; ++i)
        l << Close;
    return l;
}

// Builds n empty groups in a row, each opened and closed at once.
QByteArrayList SideBySide(int n) {
    QByteArrayList l;
    for (int i = 0; i < n; ++i)
        l << Open(i) << Close;
    return l;
}

// Wraps the lines in a declaration, the format marker and the MachineData root, so only the inner
// groups differ between cases.
QByteArrayList Framed(const QByteArrayList& inner) {
    return QByteArrayList{"<?xml version=\"1.0\"?>", "<!-- format=\"QV24/QV36\" -->",
                          "<MachineData>"} +
           inner + QByteArrayList{"</MachineData>"};
}

} // namespace

// The cases fix how far one call reaches. Four nested groups and fifteen side-by-side groups
// vanish completely. A fifth nesting level leaves its outermost group, and a sixteenth group in a
// row is left over.
TEST(TemplateFill, EmptyGroupRemoval) {
    struct Case {
        const char* name;
        QByteArrayList in;
        QByteArrayList out;
    };
    // This data line makes group 0 non-empty, so group 0 stays while the empty group 1 after it
    // goes.
    const QByteArray data = "    <Data caption=\"c\" address=\"0x0600\" length=\"16\">00</Data>";
    const Case cases[] = {
        {"four nested", Framed(Nested(4)), Framed({})},
        {"five nested", Framed(Nested(5)), Framed({Open(0), Close})},
        {"fifteen side by side", Framed(SideBySide(15)), Framed({})},
        {"sixteen side by side", Framed(SideBySide(16)), Framed({Open(15), Close})},
        {"group with data stays", Framed({Open(0), data, Close, Open(1), Close}),
         Framed({Open(0), data, Close})},
        {"last line is compared too", {Open(0), Close}, {}},
    };
    for (const Case& c : cases) {
        // RemoveEmptyGroups edits the list in place, and the cases are const, so it works on a
        // copy.
        QByteArrayList lines = c.in;
        RemoveEmptyGroups(lines);
        EXPECT_EQ(lines, c.out) << c.name;
    }
}

// Every line is written with CR LF, and an empty list gives an empty file. A list of exactly three
// lines is written as its third line only.
TEST(TemplateFill, WriteRule) {
    struct Case {
        QByteArrayList lines;
        QByteArray bytes;
    };
    const Case cases[] = {
        {{}, ""},
        {{"a"}, "a\r\n"},
        {{"a", "b"}, "a\r\nb\r\n"},
        {{"<?xml?>", "<MachineData>", "</MachineData>"}, "</MachineData>\r\n"},
        {{"a", "b", "c", "d"}, "a\r\nb\r\nc\r\nd\r\n"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        // The bytes function and the file must agree, so the file holds exactly the bytes that
        // FilledTemplateBytes returns.
        EXPECT_EQ(FilledTemplateBytes(c.lines), c.bytes);
        QByteArrayList lines = c.lines;
        // Each case writes the same file name, so each write must replace the earlier file.
        const QString file = dir.filePath("out.xml");
        WriteFilledTemplate(lines, file);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes);
    }
    // A template that shrinks to three lines is written as its third line.
    QByteArrayList shrinking = {"<MachineData>", Open(0), Close, "x", "</MachineData>"};
    // Removing the empty group 0 leaves MachineData, x and the closing tag, which is three lines.
    // Only the closing tag is written.
    WriteFilledTemplate(shrinking, dir.filePath("three.xml"));
    QFile three(dir.filePath("three.xml"));
    ASSERT_TRUE(three.open(QIODevice::ReadOnly));
    EXPECT_EQ(three.readAll(), "</MachineData>\r\n");
}

TEST(TemplateFill, FileHelpers) {
    QTemporaryDir dir;
    // Only the last suffix is replaced, a missing suffix gets .xml added, and a dot in a directory
    // name does not count as a suffix.
    EXPECT_EQ(XmlFileNameFor("/a/b.csd"), "/a/b.xml");
    EXPECT_EQ(XmlFileNameFor("/a.d/b"), "/a.d/b.xml");
    EXPECT_EQ(XmlFileNameFor("/a/b.x.txt"), "/a/b.x.xml");
    EXPECT_EQ(XmlFileNameFor("/a/b.xml"), "/a/b.xml");
    try {
        ReadTextFileLines(dir.filePath("missing.xml"));
        // This is reached only if no exception was raised.
        FAIL();
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Text(),
                  QStringLiteral("File not found: \"%1\"").arg(dir.filePath("missing.xml")));
    }
    QByteArrayList lines = {"a"};
    try {
        WriteFilledTemplate(lines, dir.filePath("no/such/dir/x.xml"));
        FAIL();
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Text(),
                  QStringLiteral("Path not found: \"%1\"").arg(dir.filePath("no/such/dir/x.xml")));
    }
    struct Case {
        QByteArray data;
        QByteArrayList lines;
    };
    // Lines split at LF with or without CR. Empty lines in between are kept, and a final line
    // break adds no empty line. An empty file gives one empty line. Non-ASCII and zero bytes are
    // kept as they are.
    const Case cases[] = {
        {"", {""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {QByteArray("\xe9\x00z", 3), {QByteArray("\xe9\x00z", 3)}},
    };
    for (const Case& c : cases) {
        QFile f(dir.filePath("in.txt"));
        // Truncate stops a shorter case from leaving the tail of the previous one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.data);
        f.close();
        EXPECT_EQ(ReadTextFileLines(f.fileName()), c.lines);
    }
}

// A write that fails part-way (a full disk) keeps the old file and raises.
TEST(TemplateFill, FailedWriteKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("out.xml");
    WriteAll(file, "old");
    QByteArrayList lines;
    // 500 lines of 56 bytes plus CR LF make about 29 000 bytes, far above the 1024 limit.
    for (int i = 0; i < 500; ++i)
        lines << "<Data caption=\"x\" address=\"0x0600\" length=\"16\">00</Data>";
    {
        // The braces end the limit's life before the checks below.
        TFileSizeLimit limit(1024);
        ASSERT_TRUE(limit.Active());
        EXPECT_THROW(WriteFilledTemplate(lines, file), EFileError);
    }
    EXPECT_EQ(ReadAll(file), "old");
    // Hidden files are listed too, so no temporary or partial file may be left next to out.xml.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.xml"});
}

// A coin selector template needs the format marker and at least one data
// line; the error names the file and tells what is missing.
TEST(TemplateFill, TemplateCheck) {
    const QByteArray marker = "<!-- format=\"QV24/QV36\" -->";
    // A data line needs its address and length; a Data line with only a caption does not count, as
    // the fifth case shows.
    const QByteArray data = "<Data caption=\"a\" address=\"0x0600\" length=\"1\"></Data>";
    struct Case {
        QByteArrayList lines;
        const char* error; // nullptr: accepted
    };
    const Case cases[] = {
        {{""}, "No format=\"QV24/QV36\" marker in the template"},
        {{"\x89PNG", "\x01\x02<<&&"}, "No format=\"QV24/QV36\" marker in the template"},
        {{"<MachineData>", data, "</MachineData>"},
         "No format=\"QV24/QV36\" marker in the template"},
        {{marker, "<MachineData>", "</MachineData>"}, "No data lines in the template"},
        {{marker, "<Data caption=\"a\"></Data>"}, "No data lines in the template"},
        {{marker, "<MachineData>", data, "</MachineData>"}, nullptr},
    };
    for (const Case& c : cases) {
        try {
            CheckTemplateLines(c.lines, "/x/template.xml");
            // Reaching this line means the lines were accepted, so the case must expect no error.
            EXPECT_EQ(c.error, nullptr) << c.lines.join('|').toStdString();
        } catch (const EFileError& e) {
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_EQ(e.Text(), QString::fromLatin1(c.error) + ": \"/x/template.xml\"");
        }
    }
    QTemporaryDir dir;
    // An empty template file is rejected. The shipped template must come back exactly as
    // ReadTextFileLines reads it, so checking does not change the lines.
    WriteAll(dir.filePath("template.xml"), QByteArray());
    EXPECT_THROW(ReadTemplateLines(dir.filePath("template.xml")), EFileError);
    EXPECT_EQ(ReadTemplateLines(QStringLiteral(QV_SOURCE_DIR "/data/template.xml")),
              ReadTextFileLines(QStringLiteral(QV_SOURCE_DIR "/data/template.xml")));
}
