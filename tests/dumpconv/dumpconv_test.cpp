// The dump converter: address table, markers, the example dump, several
// files in a run and the failures that end a run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include "converter/dumpconvform.h"
#include "exchange/DumpConvert.core.h"
#include "exchange/ParsFrm.h"
#include "exchange/TemplateFill.core.h"
#include "platform/Errors.core.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

namespace {

const QString DataDir = QStringLiteral(QV_SOURCE_DIR "/data");

bool XmlLintAccepts(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray Line(const char* address) {
    return QByteArray("<Data caption=\"x\" address=\"0x") + address + "\" length=\"1\"></Data>";
}

// The filled line for one template line, "-" when it is dropped.
QByteArray Fill(const QByteArray& dump, const QByteArray& line) {
    const TDumpIni ini(dump);
    const TDumpSource source(ini);
    QByteArray out;
    return FillDumpLine(line, source, out) ? out : QByteArray("-");
}

const QByteArray Dump =
    "[Configurations]\r\nFirst=\r\nSecond=\r\n"
    "[first]\r\nOutput1=1111111111111111\r\nCredit=05\r\nsorter num=02\r\n"
    "[Second]\r\nOutput1=2222222222222222\r\nCredit=06\r\n"
    "[Custom]\r\nOutput1=3333333333333333\r\n"
    "[CHANNEL]\r\n1=AA\r\n16=BB\r\n"
    "[factory]\r\nserial_num=010203\r\nFACT_DATA_VER=07\r\nCRYPTO_SER_NR=0A0B0C0D\r\n"
    "[SETTINGS]\r\nCOUNTRY_CODE=IT\r\n"
    "[STATISTIC]\r\nSet1=01\r\nSet20=14\r\n";

class Converter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(DataDir + "/template.xml", dir.filePath("template.xml")));
    }
    // The window works on the folder's template; its error boxes go to errors.
    void Prepare(Tdumpconvform& form) {
        errors.clear();
        form.ShowError = [this](const QString& e) { errors << e; };
        form.TemplateDir = dir.path();
    }
    QTemporaryDir dir;
    QStringList errors;
};

} // namespace

TEST(DumpConvert, AddressTable) {
    struct Case {
        const char* address;
        QByteArray filled;
    };
    const QByteArray head = "<Data caption=\"x\" address=\"0x";
    auto f = [&](const char* a, const char* v) {
        return head + a + "\" length=\"1\">" + v + "</Data>";
    };
    const Case cases[] = {
        {"0700", f("0700", "1111111111111111")}, // the first key of [Configurations], any case
        {"07A0", f("07A0", "05")},
        {"07B1", f("07B1", "02")},
        {"07B2", f("07B2", "4954")},
        {"0600", f("0600", "AA")},
        {"06F0", f("06F0", "BB")},
        {"06f0", f("06f0", "BB")}, // hex digits in either case
        {"0610", "-"},             // key missing
        {"0608", "-"},             // not a channel start
        {"0744", f("0744", "010203")},
        {"079F", f("079F", "07")},
        {"076C", f("076C", "0A0B0C0D")},
        {"0745", "-"},
        {"07EA", f("07EA", "01")},
        {"07FD", f("07FD", "14")},
        {"0800", "-"}, // statistic counters have no value
        {"0839", "-"},
        {"0600extra", f("0600extra", "AA")}, // a longer field is cut to four characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fill(Dump, Line(c.address)), c.filled) << c.address;
}

TEST(DumpConvert, MarkersAndPlainLines) {
    EXPECT_EQ(Fill(Dump, "  <Group caption=\"G\">"), "  <Group caption=\"G\">");
    EXPECT_EQ(Fill(Dump, ""), "");
    // No end of start tag: the first character, the value and the end tag.
    EXPECT_EQ(Fill(Dump, "  <Data address=\"0x0600\" length=16>"), " AA</Data>");
    // Text behind the start tag is not kept.
    EXPECT_EQ(Fill(Dump, "<Data address=\"0x0600\">old</Data> tail"),
              "<Data address=\"0x0600\">AA</Data>");
    // The marker needs the double quote directly behind "address=".
    EXPECT_EQ(Fill(Dump, "<Data address=0x0600>"), "<Data address=0x0600>");
    try {
        Fill(Dump, "<Data address=\"0xzz00\">");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Text(), "'$zz00' is not a valid integer value");
    }
}

TEST(DumpConvert, WithoutConfigurationsTheCustomSectionIsUsed) {
    const QByteArray dump =
        "[Custom]\r\nOutput1=3333333333333333\r\n[SETTINGS]\r\nCOUNTRY_CODE=IT\r\n";
    EXPECT_EQ(Fill(dump, Line("0700")),
              "<Data caption=\"x\" address=\"0x0700\" length=\"1\">3333333333333333</Data>");
    EXPECT_EQ(Fill(dump, Line("07B2")), "-");
}

TEST(DumpConvert, IniReading) {
    const TDumpIni ini(
        "junk before\r\n[A]\r\n k = v  \r\n;c=1\r\nk=second\r\nK2=\r\n[a]\r\nk3=x\r\n"
        "[B]\r\nlong=" +
        QByteArray(3000, 'F') + "\r\n");
    EXPECT_EQ(ini.ReadSection("a"), QByteArrayList({"k", "K2"}));
    EXPECT_EQ(ini.ReadString("A", "K"), "v");
    EXPECT_EQ(ini.ReadString("A", "k3"), "");
    EXPECT_EQ(ini.ReadString("B", "long").size(), 2047);
    EXPECT_EQ(ini.ReadString("none", "k"), "");
    EXPECT_TRUE(TDumpIni(QByteArray("\x00\xff\x01", 3)).ReadSection("Configurations").isEmpty());
}

// A key is looked up by the section's index; the answer is the one of a walk
// over the section's keys in file order, names compared without regard to case.
TEST(DumpConvert, KeyLookupGivesTheValueOfTheWalk) {
    const QByteArray text = "[S]\r\nKey=1\r\nkey=2\r\nOther=3\r\nOTHER=4\r\n[s]\r\nkey=5\r\n"
                            "[T]\r\nkey=6\r\nSet1=\r\n[Factory]\r\nSERIAL_NUM=0102\r\n";
    const TDumpIni ini(text);
    auto walk = [&](const QByteArray& section, const QByteArray& key) -> QByteArray {
        // The first section of the name holds the keys; the first key counts.
        QByteArray current;
        bool seen = false, inside = false;
        for (const QByteArray& raw : text.split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line.startsWith('[')) {
                const bool same = line.mid(1, line.indexOf(']') - 1).toLower() == section.toLower();
                inside = same && !seen;
                seen = seen || same;
                continue;
            }
            const qsizetype eq = line.indexOf('=');
            if (inside && eq > 0 && line.left(eq).toLower() == key.toLower())
                return line.mid(eq + 1);
        }
        return QByteArray();
    };
    for (const auto& [section, key] :
         std::vector<std::pair<QByteArray, QByteArray>>{{"S", "KEY"},
                                                        {"s", "other"},
                                                        {"S", "missing"},
                                                        {"T", "Key"},
                                                        {"t", "set1"},
                                                        {"factory", "serial_num"},
                                                        {"none", "key"}})
        EXPECT_EQ(ini.ReadString(section, key), walk(section, key))
            << section.constData() << "/" << key.constData();
}

TEST_F(Converter, ExampleDumpConvertsIntoAWellFormedFile) {
    ASSERT_TRUE(QFile::copy(DataDir + "/example.csd", dir.filePath("example.csd")));
    const TDumpConversion done = ConvertDumpFile(dir.path(), dir.filePath("example.csd"));
    EXPECT_EQ(done.OutputFile, dir.filePath("example.xml"));
    EXPECT_EQ(done.ConfigurationKeys, QByteArrayList{"Standard"});
    const QByteArray bytes = ReadAll(dir.filePath("example.xml"));
    EXPECT_TRUE(XmlLintAccepts(dir.filePath("example.xml")));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    EXPECT_TRUE(bytes.contains("format=\"QV24/QV36\""));
    EXPECT_EQ(bytes.count("<Data caption"), 101); // every address of the table, no counters
    EXPECT_FALSE(bytes.contains("Statistic counters"));
    EXPECT_FALSE(bytes.contains("></Data>"));
    EXPECT_TRUE(bytes.contains("address=\"0x07B2\" length=\"8\">4954455548522E2E</Data>\r\n"));
}

// The main program opens what the converter writes, and saving it again
// gives the same bytes.
TEST_F(Converter, ConvertedFileRoundTripsThroughTheChooser) {
    ASSERT_TRUE(QFile::copy(DataDir + "/example.csd", dir.filePath("example.csd")));
    ConvertDumpFile(dir.path(), dir.filePath("example.csd"));
    TParsFrm chooser;
    chooser.LoadXmlFile(dir.filePath("example.xml"));
    int chosen = 0;
    for (QTreeWidgetItem* n : chooser.Nodes())
        if (!TParsFrm::NodeItem(n)->Text().isEmpty()) {
            EXPECT_EQ(TParsFrm::NodeState(n), 2);
            ++chosen;
        }
    EXPECT_EQ(chosen, 101);
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    chooser.SaveSelectedSections(dir.filePath("again.xml"));
    QDir::setCurrent(cwd);
    EXPECT_EQ(ReadAll(dir.filePath("again.xml")), ReadAll(dir.filePath("example.xml")));
}

TEST_F(Converter, SeveralFilesInOrderAndAnEmptyOne) {
    WriteAll(dir.filePath("a.csd"), Dump);
    WriteAll(dir.filePath("b.csd"), "[Nothing]\r\nx=1\r\n");
    WriteAll(dir.filePath("c.CSD"), Dump);
    Tdumpconvform form;
    Prepare(form);
    form.ConvertFiles({dir.filePath("a.csd"), dir.filePath("b.csd"), dir.filePath("c.CSD")});
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(form.Label2->text(), "Finished");
    EXPECT_EQ(ReadAll(dir.filePath("a.xml")), ReadAll(dir.filePath("c.xml")));
    // Only the lines without addresses remain, after the empty groups went.
    EXPECT_EQ(ReadAll(dir.filePath("b.xml")),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
              "<!-- Coin selector configuration, format=\"QV24/QV36\" -->\r\n"
              "<MachineData>\r\n</MachineData>\r\n");
    EXPECT_EQ(form.ListBox3->count(), 2); // the keys of the last file
    EXPECT_GT(form.ListBox1->count(), 10);
}

TEST_F(Converter, MissingTemplateCreatesAndChangesNothing) {
    ASSERT_TRUE(QFile::remove(dir.filePath("template.xml")));
    WriteAll(dir.filePath("a.csd"), Dump);
    WriteAll(dir.filePath("b.csd"), Dump);
    WriteAll(dir.filePath("b.xml"), "old");
    Tdumpconvform form;
    Prepare(form);
    form.ConvertFiles({dir.filePath("a.csd"), dir.filePath("b.csd")});
    EXPECT_EQ(
        errors,
        QStringList{QStringLiteral("File not found: \"%1\"").arg(dir.filePath("template.xml"))});
    EXPECT_TRUE(form.Label2->text().isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("a.xml")));
    EXPECT_EQ(ReadAll(dir.filePath("b.xml")), "old");
}

// A template.xml that is empty or no coin selector template ends the run with
// an error naming it; no conversion is written or changed.
TEST_F(Converter, TemplateWithoutMarkerOrDataCreatesAndChangesNothing) {
    WriteAll(dir.filePath("a.csd"), Dump);
    WriteAll(dir.filePath("a.xml"), "old");
    for (const QByteArray& bad : {QByteArray(), QByteArray("\x7f\x01junk<<"),
                                  QByteArray("<!-- format=\"QV24/QV36\" -->\r\n")}) {
        WriteAll(dir.filePath("template.xml"), bad);
        Tdumpconvform form;
        Prepare(form);
        form.ConvertFiles({dir.filePath("a.csd")});
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].endsWith(": \"" + dir.filePath("template.xml") + "\""))
            << errors[0].toStdString();
        EXPECT_TRUE(form.Label2->text().isEmpty());
        EXPECT_EQ(ReadAll(dir.filePath("a.xml")), "old");
    }
}

TEST_F(Converter, ErrorEndsTheRunAndSkipsTheRest) {
    WriteAll(dir.filePath("template.xml"), "<!-- format=\"QV24/QV36\" -->\r\n<MachineData>\r\n" +
                                               Line("0600") +
                                               "\r\n<Data address=\"0xQQ\">\r\n"
                                               "</MachineData>\r\n");
    WriteAll(dir.filePath("a.csd"), Dump);
    WriteAll(dir.filePath("b.csd"), Dump);
    Tdumpconvform form;
    Prepare(form);
    form.ConvertFiles({dir.filePath("a.csd"), dir.filePath("b.csd")});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith("is not a valid integer value"));
    EXPECT_TRUE(form.Label2->text().isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("a.xml")));
    EXPECT_FALSE(QFile::exists(dir.filePath("b.xml")));
}

TEST_F(Converter, NeverWritesOverTheChosenFileOrTheTemplate) {
    WriteAll(dir.filePath("mine.xml"), "precious");
    EXPECT_THROW(ConvertDumpFile(dir.path(), dir.filePath("mine.xml")), EFileError);
    EXPECT_EQ(ReadAll(dir.filePath("mine.xml")), "precious");
    const QByteArray templ = ReadAll(dir.filePath("template.xml"));
    WriteAll(dir.filePath("template.csd"), Dump);
    EXPECT_THROW(ConvertDumpFile(dir.path(), dir.filePath("template.csd")), EFileError);
    EXPECT_EQ(ReadAll(dir.filePath("template.xml")), templ);
}

// The output file cannot be written completely (a full disk): the old one
// stays, the error ends the run and "Finished" is not shown.
TEST_F(Converter, FailedWriteKeepsTheOldConversion) {
    ASSERT_TRUE(QFile::copy(DataDir + "/example.csd", dir.filePath("example.csd")));
    WriteAll(dir.filePath("example.xml"), "old");
    Tdumpconvform form;
    Prepare(form);
    {
        TFileSizeLimit limit(1024);
        ASSERT_TRUE(limit.Active());
        form.ConvertFiles({dir.filePath("example.csd")});
    }
    EXPECT_EQ(errors,
              QStringList{QStringLiteral("Write error: \"%1\"").arg(dir.filePath("example.xml"))});
    EXPECT_TRUE(form.Label2->text().isEmpty());
    EXPECT_EQ(ReadAll(dir.filePath("example.xml")), "old");
}

// A dump that cannot be read is a file error, not an empty dump: nothing is
// written over an earlier conversion of that name.
TEST_F(Converter, UnreadableDumpEndsTheRunAndKeepsTheOldConversion) {
    WriteAll(dir.filePath("a.csd"), Dump);
    WriteAll(dir.filePath("a.xml"), "old");
    WriteAll(dir.filePath("b.csd"), Dump);
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("a.csd"), QFileDevice::WriteOwner));
    // The super-user reads any file: for it, a folder of that name stands in
    // for the unreadable dump.
    const bool root = ReadAll(dir.filePath("a.csd")) == Dump;
    if (root) {
        ASSERT_TRUE(QFile::remove(dir.filePath("a.csd")));
        ASSERT_TRUE(QDir(dir.path()).mkdir("a.csd"));
    }
    Tdumpconvform form;
    Prepare(form);
    form.ConvertFiles({dir.filePath("a.csd"), dir.filePath("b.csd")});
    ASSERT_EQ(errors.size(), 1);
    // Either is refused with the same error: neither can be read.
    EXPECT_EQ(errors[0], QStringLiteral("File access denied: \"%1\"").arg(dir.filePath("a.csd")));
    EXPECT_TRUE(form.Label2->text().isEmpty());
    EXPECT_EQ(ReadAll(dir.filePath("a.xml")), "old");
    EXPECT_FALSE(QFile::exists(dir.filePath("b.xml")));
    EXPECT_THROW(TDumpIni::FromFile(dir.filePath("missing.csd")), EFileError);
}

// The cases under cases/: each folder holds template.xml, dump.csd and the
// expected.xml that the conversion writes.
TEST(DumpConvertCases, EachFolderConvertsToItsExpectedFile) {
    const QDir cases(QStringLiteral(QV_SOURCE_DIR "/tests/dumpconv/cases"));
    const QStringList names = cases.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        QTemporaryDir dir;
        const QDir src(cases.filePath(name));
        for (const char* file : {"template.xml", "dump.csd"})
            ASSERT_TRUE(QFile::copy(src.filePath(file), dir.filePath(file))) << file;
        ConvertDumpFile(dir.path(), dir.filePath("dump.csd"));
        EXPECT_EQ(ReadAll(dir.filePath("dump.xml")), ReadAll(src.filePath("expected.xml")))
            << name.toStdString();
    }
}

TEST(DumpConvertForm, Window) {
    Tdumpconvform form;
    EXPECT_EQ(form.objectName(), "Tdumpconvform");
    EXPECT_EQ(form.size(), QSize(558, 97));
    EXPECT_TRUE(form.windowTitle().contains("Corvanti"));
    EXPECT_TRUE(form.windowTitle().endsWith("ver 1.2"));
    EXPECT_EQ(form.Button3->text(), "Open file(s)");
    EXPECT_EQ(form.Button2->text(), "Exit");
    EXPECT_EQ(form.Label1->text(),
              "Open one or more csd files. They will be automatically converted into xml "
              "files with same name(s) and directory.");
    form.show();
    EXPECT_FALSE(form.TemplateDir.isEmpty());
    form.Label2->setText("Finished");
    EXPECT_TRUE(form.grab().save(QStringLiteral(QV_BINARY_DIR "/dumpconv.png")));
    form.Button2->click();
    EXPECT_FALSE(form.isVisible());
}
