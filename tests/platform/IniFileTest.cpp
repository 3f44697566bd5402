/*
 * Checks TIniFile, the settings-file reader and writer, against byte-exact files. Names match
 * without case or surrounding blanks, and values are trimmed and lose one pair of enclosing
 * quotes. Writes change only the line they touch, keeping every other byte, line ending and byte
 * order mark. Each test writes raw bytes into a fresh temporary folder through the fixture, opens
 * TIniFile on that path, then compares lookups and the bytes read back. TIniReadScope lets the
 * lookups inside it share one parse, and TIniHeldReadings pins a reading while it lives. An
 * unreadable file, a full disk, a missing folder or an unwritable name raises EFileError and
 * leaves the file unchanged.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

#include "platform/Errors.core.h"
#include "platform/IniFile.core.h"
#include "support/Fifo.h"
#include "support/FileSizeLimit.h"
#include "support/ReadOnly.h"

namespace {

// Each test gets its own QTemporaryDir, so settings.ini starts absent and nothing written by one
// test can reach another.
class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("settings.ini"); }
    // Writes the bytes exactly as given, with no newline translation, so each test controls every
    // CR and LF; the QFile closes at the end of the helper, before TIniFile opens the path.
    void write(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file reads as an empty array, so tests that must tell the two apart check
    // QFile::exists as well.
    QByteArray read() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Covers what the reader must handle: a leading comment, a key with inner spaces, blanks around
// key and value, an empty value, a value holding '=', and a blank line between sections, all with
// CR LF endings that the write tests expect to keep.
const QByteArray Sample = "; settings\r\n"
                          "[SETTINGS]\r\n"
                          "Stop time min=05\r\n"
                          "  ComPort =  COM3  \r\n"
                          "Empty=\r\n"
                          "Expr=a=b\r\n"
                          "\r\n"
                          "[Displays]\r\n"
                          "none=1\r\n"
                          "LCD=1\r\n"
                          "Alpha=1\r\n";

// Section and key names match without case; the value is everything after the first '=' with outer
// blanks trimmed, so '  COM3  ' reads as COM3 and 'a=b' stays whole, while ReadSections gives
// names as spelled in the file.
TEST_F(IniFileTest, NamesMatchWithoutCaseAndValuesAreTrimmed) {
    write(Sample);
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("settings", "COMPORT", "x"), "COM3");
    EXPECT_EQ(ini.ReadString("SETTINGS", "stop TIME min", "x"), "05");
    EXPECT_EQ(ini.ReadString("SETTINGS", "Expr", "x"), "a=b");
    EXPECT_TRUE(ini.SectionExists("displays"));
    EXPECT_TRUE(ini.ValueExists("Settings", "comport"));
    EXPECT_FALSE(ini.ValueExists("Settings", "Missing"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"SETTINGS", "Displays"}));
}

// A key that is present with nothing after '=' gives an empty but non-null string, not the
// default; only a missing key or missing section falls back to it.
TEST_F(IniFileTest, EmptyValueIsNotTheDefault) {
    write(Sample);
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("SETTINGS", "Empty", "def"), "");
    EXPECT_FALSE(ini.ReadString("SETTINGS", "Empty", "def").isNull());
    EXPECT_EQ(ini.ReadString("SETTINGS", "Missing", "def"), "def");
    EXPECT_EQ(ini.ReadString("Nowhere", "ComPort", "def"), "def");
}

TEST_F(IniFileTest, KeyListsComeInFileOrder) {
    write(Sample);
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadSection("DISPLAYS"), (QStringList{"none", "LCD", "Alpha"}));
    EXPECT_EQ(ini.ReadSection("SETTINGS"),
              (QStringList{"Stop time min", "ComPort", "Empty", "Expr"}));
    EXPECT_TRUE(ini.ReadSection("Nowhere").isEmpty());
}

// Reading a file that does not exist yields defaults and empty lists and must not create the file.
TEST_F(IniFileTest, MissingFileReadsEmpty) {
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("SETTINGS", "ComPort", "COM3"), "COM3");
    EXPECT_EQ(ini.ReadInteger("SETTINGS", "n", 7), 7);
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_TRUE(ini.ReadSection("SETTINGS").isEmpty());
    EXPECT_FALSE(QFile::exists(path()));
}

// Only the old value is swapped out: the leading blanks and the ' =  ' spelling stay, the trailing
// blanks of COM3 go, and every other line is compared byte for byte.
TEST_F(IniFileTest, WriteReplacesInPlaceAndKeepsEveryOtherByte) {
    write(Sample);
    TIniFile ini(path());
    ini.WriteString("settings", "comport", "/dev/ttyUSB0");
    QByteArray expected = Sample;
    expected.replace("  ComPort =  COM3  \r\n", "  ComPort =  /dev/ttyUSB0\r\n");
    EXPECT_EQ(read(), expected);
    EXPECT_EQ(ini.ReadString("SETTINGS", "ComPort", ""), "/dev/ttyUSB0");
}

// A new key goes right after the last key of its section, after Expr and before the blank line,
// with the file's CR LF; Displays is the last section, so Led lands at the very end.
TEST_F(IniFileTest, WriteAppendsKeyAtEndOfItsSection) {
    write(Sample);
    TIniFile ini(path());
    ini.WriteString("Settings", "ccTalkAddr", "02");
    QByteArray expected = Sample;
    expected.replace("Expr=a=b\r\n", "Expr=a=b\r\nccTalkAddr=02\r\n");
    EXPECT_EQ(read(), expected);
    ini.WriteInteger("Displays", "Led", 12);
    expected += "Led=12\r\n";
    EXPECT_EQ(read(), expected);
}

// A line without '=' counts as a key with an empty value, and y goes after it rather than after
// the blank line and comment that stand in front of [B].
TEST_F(IniFileTest, AppendedKeyStaysInFrontOfBlankLinesAndComments) {
    const QByteArray before = "[A]\r\nx=1\r\nflag\r\n\r\n; the B list\r\n[B]\r\nz=3\r\n";
    write(before);
    TIniFile ini(path());
    EXPECT_TRUE(ini.ValueExists("A", "flag")); // a key without '=' reads as empty
    EXPECT_EQ(ini.ReadString("A", "flag", "def"), "");
    EXPECT_FALSE(ini.ReadString("A", "flag", "def").isNull());
    ini.WriteString("a", "y", "2");
    EXPECT_EQ(read(),
              QByteArray("[A]\r\nx=1\r\nflag\r\ny=2\r\n\r\n; the B list\r\n[B]\r\nz=3\r\n"));
    EXPECT_EQ(ini.ReadSection("A"), (QStringList{"x", "flag", "y"}));
}

// With LF endings and no final line break, the last line is ended first, then the new section and
// key follow, also with LF.
TEST_F(IniFileTest, NewSectionGoesToTheEndOfTheFile) {
    write("[A]\nx=1"); // LF file without a final line break
    TIniFile ini(path());
    ini.WriteString("B", "y", "2");
    EXPECT_EQ(read(), QByteArray("[A]\nx=1\n[B]\ny=2\n"));
    EXPECT_EQ(ini.ReadSection("b"), QStringList{"y"});
}

TEST_F(IniFileTest, WritingCreatesTheFileWithCrLf) {
    TIniFile ini(path());
    ini.WriteString("SETTINGS", "ComPort", "COM4");
    EXPECT_EQ(read(), QByteArray("[SETTINGS]\r\nComPort=COM4\r\n"));
}

// Hidden files are listed too, so a dot-named scrap left by either rewrite would show up here.
TEST_F(IniFileTest, AtomicReplaceLeavesNoTemporaryFile) {
    write(Sample);
    TIniFile ini(path());
    ini.WriteString("SETTINGS", "ComPort", "COM5");
    ini.DeleteKey("SETTINGS", "Empty");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
}

// Erasing SETTINGS removes its header, its keys and the blank line after them, while the comment
// above the header stays, as the expected bytes show.
TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
    write(Sample);
    TIniFile ini(path());
    ini.DeleteKey("displays", "lcd");
    EXPECT_EQ(ini.ReadSection("Displays"), (QStringList{"none", "Alpha"}));
    ini.EraseSection("settings");
    EXPECT_EQ(read(), QByteArray("; settings\r\n[Displays]\r\nnone=1\r\nAlpha=1\r\n"));
}

// Bytes above 0x7F that are not UTF-8 read as Latin-1 (0xFC gives the listed ü), and appending to
// another section copies those bytes back unchanged.
TEST_F(IniFileTest, NonAsciiBytesOfOtherLinesStay) {
    const QByteArray bytes = "[Country Codes]\r\nM\xfcnzland=MZ\r\n[X]\r\nk=\xe4\xf6\r\n";
    write(bytes);
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadSection("Country Codes"), QStringList{QString::fromLatin1("M\xfcnzland")});
    ini.WriteString("X", "j", "1");
    EXPECT_EQ(read(), QByteArray(bytes).append("j=1\r\n"));
}

// A UTF-8 byte order mark in front of the first header is skipped when reading and kept when
// writing.
TEST_F(IniFileTest, ByteOrderMarkInFrontOfTheFirstSectionIsSkipped) {
    write("\xEF\xBB\xBF[SETTINGS]\r\nComPort=COM7\r\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("SETTINGS", "ComPort", ""), "COM7");
    ini.WriteString("SETTINGS", "ComPort", "COM8");
    EXPECT_EQ(read(), QByteArray("\xEF\xBB\xBF[SETTINGS]\r\nComPort=COM8\r\n"));
}

// Whatever bytes stand in front of a name (a byte order mark, blanks, both),
// the name a listing gives reads back under that name, and a write under it
// changes that line.
TEST_F(IniFileTest, ListedNamesReadBackWhateverStandsInFrontOfThem) {
    // Each case pairs raw bytes with the one section, the listed keys and the value those keys
    // read. A mark or blanks in front of a name are dropped, but a mark after other text stays
    // part of the name (k followed by U+FEFF), and '=8C' lines, empty once stripped, are no keys.
    // With the 0xFF byte the last line reads as Latin-1, so the mark stays as three characters.
    const struct {
        QByteArray file;
        QString section;
        QStringList keys;
        QString value;
    } cases[] = {
        {"[S]\r\n\xEF\xBB\xBF  k=1\r\n", "S", {"k"}, "1"},
        {"[S]\r\n \xEF\xBB\xBF\t k \t=1\r\n", "S", {"k"}, "1"},
        {"[S]\r\n\xEF\xBB\xBF=8C\r\n\xEF\xBB\xBF  =8C\r\nk=1\r\n", "S", {"k"}, "1"},
        {"[\xEF\xBB\xBF  S ]\r\nk=1\r\n", "S", {"k"}, "1"},
        {"\xEF\xBB\xBF  [S]\r\n\xEF\xBB\xBF k=1\r\n", "S", {"k"}, "1"},
        {"[S]\r\nk\xEF\xBB\xBF =1\r\n", "S", {QStringLiteral("k\uFEFF")}, "1"},
        {"[S]\r\n\xEF\xBB\xBF \xEF\xBB\xBF k=1\r\n", "S", {QStringLiteral("\uFEFF k")}, "1"},
        {"[S]\r\n\xEF\xBB\xBF k\xFF=1\r\n", "S", {QString::fromLatin1("\xEF\xBB\xBF k\xFF")}, "1"},
    };
    for (const auto& c : cases) {
        // The file in hex labels each failure, since the bytes themselves may not print.
        const QString what = QString::fromLatin1(c.file.toHex(' '));
        write(c.file);
        TIniFile ini(path());
        EXPECT_EQ(ini.ReadSections(), QStringList{c.section}) << what.toStdString();
        const QStringList keys = ini.ReadSection(c.section);
        EXPECT_EQ(keys, c.keys) << what.toStdString();
        for (const QString& key : keys) {
            EXPECT_EQ(ini.ReadString(c.section, key, QString()), c.value) << what.toStdString();
            EXPECT_TRUE(ini.ValueExists(c.section, key)) << what.toStdString();
            // Writing under a listed name must change that line, not add another key, so the
            // listing is the same afterwards.
            ini.WriteString(c.section, key, "2");
            EXPECT_EQ(ini.ReadString(c.section, key, QString()), "2") << what.toStdString();
            EXPECT_EQ(ini.ReadSection(c.section), c.keys) << what.toStdString();
        }
    }
}

// A 3000-character value reads back cut to its first 2047 characters.
TEST_F(IniFileTest, LongValuesAreCutAt2047Characters) {
    write("[D]\r\nv=" + QByteArray(3000, 'A') + "\r\n");
    EXPECT_EQ(TIniFile(path()).ReadString("D", "v", "").size(), 2047);
}

// '$1F' and '0x10' both read as hex, giving 31 and 16; 'junk', an empty value and a missing key
// give the default. For booleans, '1' and 'true' read true, '0' false, 'junk' with a true default
// reads true, and a missing key gives the default.
TEST_F(IniFileTest, IntegersAndBooleans) {
    write("[N]\r\na=$1F\r\nb=42\r\nc=0x10\r\nd=junk\r\ne=\r\nt=1\r\nf=0\r\ny=true\r\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadInteger("N", "a", -1), 31);
    EXPECT_EQ(ini.ReadInteger("N", "b", -1), 42);
    EXPECT_EQ(ini.ReadInteger("N", "c", -1), 16);
    EXPECT_EQ(ini.ReadInteger("N", "d", -1), -1);
    EXPECT_EQ(ini.ReadInteger("N", "e", -1), -1);
    EXPECT_EQ(ini.ReadInteger("N", "missing", -1), -1);
    EXPECT_TRUE(ini.ReadBool("N", "t", false));
    EXPECT_FALSE(ini.ReadBool("N", "f", true));
    EXPECT_TRUE(ini.ReadBool("N", "y", false));
    EXPECT_TRUE(ini.ReadBool("N", "d", true));
    EXPECT_FALSE(ini.ReadBool("N", "missing", false));
}

// A value with a line break, a key with '=' or one beginning with ';' or '[' after blanks, and a
// section with ']' are refused before anything is written, so the file is never created; a path in
// a missing folder fails when writing.
TEST_F(IniFileTest, UnwritableEntriesAndFilesRaiseFileErrors) {
    TIniFile ini(path());
    EXPECT_THROW(ini.WriteString("S", "k", "a\r\nb=c"), EFileError);
    EXPECT_THROW(ini.WriteString("S", "k=x", "1"), EFileError);
    EXPECT_THROW(ini.WriteString("S]", "k", "1"), EFileError);
    EXPECT_THROW(ini.WriteString("S", " ;k", "1"), EFileError);
    EXPECT_THROW(ini.WriteString("S", "[k", "1"), EFileError);
    EXPECT_FALSE(QFile::exists(path()));
    TIniFile nowhere(dir.filePath("no/such/dir/settings.ini"));
    EXPECT_THROW(nowhere.WriteString("S", "k", "1"), EFileError);
}

// Blanks around a name asked for are no part of it, as they are no part of
// the names in the file: what is written under a name reads back under it,
// and every write under it lands in the one section.
TEST_F(IniFileTest, NamesWithBlanksAreTheNamesOfTheFile) {
    // Names are trimmed before use, so ' Mine ' and '\tmine' write into [Mine] and ' New' creates
    // [New]. Output1 is replaced in place and Output2 is appended after it, all from one
    // WriteStrings call.
    write("[Mine]\r\nOutput1=01\r\n");
    TIniFile ini(path());
    ini.WriteStrings({{" Mine ", "Output2", "02"},
                      {"\tmine", " Output1 ", "11"},
                      {" New", "Key ", "3"},
                      {" New", "Other", "4"}});
    EXPECT_EQ(read(), "[Mine]\r\nOutput1=11\r\nOutput2=02\r\n[New]\r\nKey=3\r\nOther=4\r\n");
    EXPECT_EQ(ini.ReadString(" Mine ", "Output2", "x"), "02");
    EXPECT_EQ(ini.ReadString("Mine", " output1\t", "x"), "11");
    EXPECT_EQ(ini.ReadSection(" New "), (QStringList{"Key", "Other"}));
    EXPECT_TRUE(ini.SectionExists(" new"));
    EXPECT_TRUE(ini.ValueExists("New ", " key"));
    ini.DeleteKey(" New ", " Other ");
    ini.EraseSection(" Mine");
    EXPECT_EQ(read(), "[New]\r\nKey=3\r\n");
}

// Per the table, a section name may hold '=' or begin with ';' or '[' but may not hold ']'. A key
// may hold ']' but not '=', nor begin with ';' or '['. Empty, blank-only and line-breaking names
// fail for both, and 'x;[' passes both because neither mark leads.
TEST(IniNames, WritableNamesReadBackAsThemselves) {
    const struct {
        const char* name;
        bool section, key;
    } cases[] = {{"Mine", true, true},   {" Mine ", true, true}, {"", false, false},
                 {" \t ", false, false}, {"a=b", true, false},   {"a]b", false, true},
                 {";note", true, false}, {" [x", true, false},   {"x;[", true, true},
                 {"a\nb", false, false}, {"a\rb", false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsWritableIniName(c.name, true), c.section) << c.name;
        EXPECT_EQ(IsWritableIniName(c.name, false), c.key) << c.name;
    }
    EXPECT_TRUE(SameIniName(" Plain\t", "plain"));
    EXPECT_FALSE(SameIniName("Plain", "Plain twin"));
    // Only spaces and tabs at the two ends are cut; the inner blank stays.
    EXPECT_EQ(IniName(" \ta b \t"), "a b");
}

// Inside an action every lookup gives what a lookup that reads the file
// gives, from one reading of the file.
TEST_F(IniFileTest, OneReadingPerActionGivesWhatEachReadGives) {
    // Gathers every lookup rule in one file. It has a key before any header, sections repeated in
    // another case ([SETTINGS] and [settings], [Dup] and [dup]), a line without '=', and a
    // commented key. It also has a UTF-8 section name, an over-long value, blanks inside brackets,
    // and an empty last section.
    write("\xEF\xBB\xBF"
          "orphan=0\r\n"
          "[SETTINGS]\r\nComPort = COM3 \r\nEmpty=\r\nnovalue\r\nExpr=a=b\r\n; note=1\r\n"
          "[Dup]\r\nA=1\r\nb=2\r\n[settings]\r\ncomport=COM9\r\nExtra=\"q\"\r\n"
          "[dup]\r\na=3\r\nC=4\r\n[\xC3\x84rger]\r\n\xC3\xA4=x\r\nLong=" +
          QByteArray(3000, 'v') + "\r\n[  Blank  ]\r\n  k  =  v  \r\n[Empty section]\r\n");
    // Names asked for include case and blank variants, a missing section and the empty name, so
    // misses are compared as well as hits.
    const QStringList sections{
        "SETTINGS",   "settings", "Dup",           "DUP",     " dup ", "\u00E4rger",
        "\u00C4RGER", "Blank",    "Empty section", "Missing", ""};
    const QStringList keys{"ComPort", "COMPORT", "Empty", "novalue", "Expr",
                           "; note",  "A",       "b",     "c",       "Extra",
                           "\u00C4",  "Long",    " k ",   "orphan",  "Missing"};
    // Each call opens a fresh TIniFile and gathers every listing, existence test and value into
    // one list, so two runs compare whole.
    auto lookups = [&] {
        QStringList out;
        TIniFile ini(path());
        out << ini.ReadSections().join('|');
        for (const QString& s : sections) {
            out << ini.ReadSection(s).join('|') << QString::number(ini.SectionExists(s));
            for (const QString& k : keys)
                out << ini.ReadString(s, k, "def") << QString::number(ini.ValueExists(s, k));
        }
        return out;
    };
    const QStringList each = lookups();
    // Repeated sections are listed once under their first spelling, and the bytes C3 84 read as Ä;
    // the [settings] repeat adds only Extra, since its comport matches ComPort.
    EXPECT_EQ(each[0], "SETTINGS|Dup|\u00C4rger|Blank|Empty section");
    EXPECT_EQ(each[1], "ComPort|Empty|novalue|Expr|Extra");
    // The values as the file gives them: the first of repeated keys in file
    // order over repeated sections, names without case and blanks.
    const TIniFile ini(path());
    const struct {
        QString section, key, value;
    } values[] = {{"settings", "COMPORT", "COM3"},
                  {"SETTINGS", "Extra", "q"},
                  {"SETTINGS", "novalue", ""},
                  {"SETTINGS", "Expr", "a=b"},
                  {"DUP", "a", "1"},
                  {" dup ", "c", "4"},
                  {"\u00C4RGER", "\u00C4", "x"},
                  {"blank", "K", "v"},
                  {"SETTINGS", "; note", "def"},
                  {"", "orphan", "def"},
                  {"Empty section", "k", "def"}};
    // The orphan key before any header belongs to no section, so even the empty name misses it,
    // and a commented key is no key.
    for (const auto& v : values)
        EXPECT_EQ(ini.ReadString(v.section, v.key, "def"), v.value) << v.section.toStdString();
    EXPECT_EQ(ini.ReadString("\u00E4rger", "long", ""), QString(2047, 'v'));
    // Keys of [Dup] and [dup] merge in file order, keeping the first spelling A; a=3 adds no
    // second A.
    EXPECT_EQ(ini.ReadSection("dup"), (QStringList{"A", "b", "C"}));
    // ParseCount only grows, so the difference across the scope is what is checked: one parse for
    // all lookups inside it, although each goes through its own TIniFile.
    const int before = TIniReadScope::ParseCount();
    {
        const TIniReadScope action;
        EXPECT_EQ(lookups(), each);
    }
    EXPECT_EQ(TIniReadScope::ParseCount() - before, 1);
}

// A file changed on disk between two actions, or during one (in place with
// the same size, or replaced), is read anew; so is one written through TIniFile.
TEST_F(IniFileTest, FileChangedOnDiskIsReadAnew) {
    write("[S]\r\nk=1\r\n");
    TIniFile ini(path());
    {
        const TIniReadScope action;
        EXPECT_EQ(ini.ReadString("S", "k", ""), "1");
    }
    // Between two scopes the file is read anew, so the outside write of k=2 is seen.
    write("[S]\r\nk=2\r\n");
    {
        const TIniReadScope action;
        EXPECT_EQ(ini.ReadString("S", "k", ""), "2");
        // A write through TIniFile inside the scope drops the reading it had, so the next lookup
        // sees 3.
        ini.WriteString("S", "k", "3");
        EXPECT_EQ(ini.ReadString("S", "k", ""), "3");
        // The file is removed and rewritten with another size inside the same scope, and the new
        // contents must still be seen.
        QFile::remove(path());
        write("[S]\r\nk=4444\r\n");
        EXPECT_EQ(ini.ReadString("S", "k", ""), "4444");
        QFile::remove(path());
        EXPECT_EQ(ini.ReadString("S", "k", "gone"), "gone");
    }
}

// A held reading stands while it is held, whatever happens to the file on
// disk; a write through TIniFile reads anew and holds that reading; once
// the hold ends the file is read anew. A file that cannot be read raises its
// error when the hold is taken, and nothing stays held.
TEST_F(IniFileTest, HeldReadingStandsUntilTheHoldEnds) {
    write("[S]\r\nk=1\r\n");
    TIniFile ini(path());
    const TIniReadScope action;
    {
        // While the hold lives, the reading taken here answers every lookup, even after the file
        // is rewritten or removed.
        const TIniHeldReadings held({path()});
        write("[S]\r\nk=2\r\n");
        EXPECT_EQ(ini.ReadString("S", "k", ""), "1");
        QFile::remove(path());
        EXPECT_EQ(ini.ReadString("S", "k", "gone"), "1");
        write("[S]\r\nk=3\r\n");
        // The write reads the current file (k=3), adds j and holds that result, so k reads 3
        // rather than 1, and the later k=5 is not seen.
        ini.WriteString("S", "j", "4");
        EXPECT_EQ(ini.ReadString("S", "k", ""), "3");
        write("[S]\r\nk=5\r\n");
        EXPECT_EQ(ini.ReadString("S", "k", ""), "3");
        EXPECT_EQ(ini.ReadString("S", "j", ""), "4");
    }
    // With the hold gone, the enclosing scope reads the file anew and sees 5.
    EXPECT_EQ(ini.ReadString("S", "k", ""), "5");

    const QString pipe = dir.filePath(QStringLiteral("pipe.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    {
        const TFifoWriter writer(pipe); // a reading of the pipe ends instead of waiting
        // The whole hold is refused, path() included, without opening the pipe; the last lookup
        // shows nothing stayed held.
        EXPECT_THROW(TIniHeldReadings({path(), pipe}), EFileError);
        EXPECT_EQ(writer.opened, 0) << "the pipe was opened";
    }
    write("[S]\r\nk=6\r\n");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "6"); // not held by the refused hold
}

// A file that is there but cannot be read (its user may not read it; as root
// every file reads, so the case runs as a user) holds settings nobody knows:
// every lookup and every write raises the file error naming it, and the file
// keeps its bytes. A missing file still reads as empty.
TEST_F(IniFileTest, FileThatCannotBeReadIsRefused) {
    EXPECT_TRUE(RunCurrentTestAsUnprivilegedUser());
    // If the process is still root, the write-only file would read anyway and no refusal would
    // come, so the case ends here.
    if (::geteuid() == 0) return;
    write(Sample);
    // Write-only permission leaves the file present but unreadable.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::WriteOwner));
    const QString error = QStringLiteral("File access denied: \"%1\"").arg(path());
    TIniFile ini(path());
    // Each kind of use, from plain reads, a scope and a hold to the three writes, must raise the
    // same access error naming the path.
    const std::function<void()> uses[] = {
        [&] { ini.ReadString("SETTINGS", "ComPort", "COM3"); },
        [&] { ini.ReadSections(); },
        [&] { ini.ValueExists("SETTINGS", "ComPort"); },
        [&] {
            const TIniReadScope scope;
            ini.ReadSection("SETTINGS");
        },
        [&] { const TIniHeldReadings held({path()}); },
        [&] { ini.WriteString("SETTINGS", "ComPort", "COM9"); },
        [&] { ini.EraseSection("SETTINGS"); },
        [&] { ini.DeleteKey("SETTINGS", "Empty"); },
    };
    for (size_t i = 0; i < std::size(uses); ++i) {
        try {
            uses[i]();
            ADD_FAILURE() << "use " << i << " was not refused";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Text(), error) << i;
        }
    }
    // Read permission is restored only to check that the refused uses left the bytes untouched.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(read(), Sample);
    EXPECT_TRUE(TIniFile(dir.filePath("missing.ini")).ReadSections().isEmpty());
}

// A write that fails half-way (a full disk) leaves the file as it was.
TEST_F(IniFileTest, FailedWriteLeavesTheFileAsItWas) {
    const QByteArray big = Sample + "[Pad]\r\n" + QByteArray("x=") + QByteArray(3000, 'p') + "\r\n";
    write(big);
    TIniFile ini(path());
    {
        // The limit is ten bytes below the current size, so a rewrite of roughly the same length
        // must fail partway.
        TFileSizeLimit limit(big.size() - 10);
        ASSERT_TRUE(limit.Active());
        EXPECT_THROW(ini.WriteString("SETTINGS", "ComPort", "COM9"), EFileError);
        EXPECT_THROW(ini.DeleteKey("SETTINGS", "Empty"), EFileError);
    }
    EXPECT_EQ(read(), big);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
}

// One pair of enclosing quotes is dropped, as the profile functions do.
TEST_F(IniFileTest, EnclosingQuotesAreDropped) {
    // Only a matching pair around the trimmed value is dropped, once. "COM9' keeps both quotes and
    // a"b" has no leading quote. ''x'' loses only the outer pair, and a lone quote stays.
    const std::pair<QByteArray, QString> cases[] = {
        {"\"COM9\"", "COM9"}, {"'COM9'", "COM9"}, {"  \"COM9\"  ", "COM9"}, {"\" a b \"", " a b "},
        {"\"\"", ""},         {"\"", "\""},       {"\"COM9'", "\"COM9'"},   {"a\"b\"", "a\"b\""},
        {"\"a\"b\"", "a\"b"}, {"''x''", "'x'"},   {"COM9", "COM9"},
    };
    for (const auto& [raw, value] : cases) {
        write("[SETTINGS]\r\nComPort=" + raw + "\r\n");
        EXPECT_EQ(TIniFile(path()).ReadString("SETTINGS", "ComPort", "x"), value) << raw.data();
    }
}

} // namespace
