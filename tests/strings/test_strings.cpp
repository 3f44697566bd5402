// String table: lookup rules, the compiled-in table's shape and a set of
// entries whose exact text (blanks, spelling) matters.
#include "widgets/ResourceLocalizer.core.h"
#include "widgets/StringTable.core.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// The three language blocks; entry n of a language has the ident base + n, so English 321 is 1321
// and Croatian 321 is 3321.
const int Bases[] = {1000, 2000, 3000};
// Entry numbers that no block holds; the count check below subtracts them, so the 326 numbers 0 to
// 325 give 321 entries per block.
const QSet<int> MissingNumbers = {224, 245, 280, 315, 319};

// Sets LanguageBase for one test and puts the old value back.
class LanguageGuard {
public:
    // The old value is taken before it is overwritten, and the destructor puts it back even when
    // an ASSERT leaves the test early.
    explicit LanguageGuard(int base) : saved_(LanguageBase) { LanguageBase = base; }
    ~LanguageGuard() { LanguageBase = saved_; }

private:
    int saved_;
};

// The run of plain blanks (U+0020 only, not tabs) at the start; "  ab" gives "  ", and an
// all-blank string gives the whole string.
QString Leading(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.left(i);
}

// The mirror of Leading, scanning back from the end; "ab " gives " ".
QString Trailing(const QString& s) {
    qsizetype i = s.size();
    while (i > 0 && s[i - 1] == u' ')
        --i;
    return s.mid(i);
}

} // namespace

// Entries 0 to 325 are the table's own; texts the program adds follow them
// from 326 on, without a gap, in every block.
static int LastEnglishNumber() {
    // Stays -1 when the English block has no key at all; the other blocks are checked against this
    // same number in the tests below.
    int last = -1;
    for (auto it = StringTable::Compiled().Entries.cbegin();
         it != StringTable::Compiled().Entries.cend(); ++it)
        if (it.key() >= 1000 && it.key() < 2000) last = qMax(last, it.key() - 1000);
    return last;
}

TEST(StringTable, CompiledTableHasEveryEntryOfThreeBlocks) {
    const StringTable::TTable& table = StringTable::Compiled();
    EXPECT_TRUE(table.Errors.isEmpty()) << table.Errors.join(u'\n').toStdString();
    const int last = LastEnglishNumber();
    ASSERT_GE(last, 325);
    // Each block holds the 321 fixed entries plus every number from 326 to last; with last = 328
    // that is 3 * 324 = 972.
    EXPECT_EQ(table.Entries.size(), 3 * (321 + (last - 325)));
    for (int base : Bases) {
        for (int n = 0; n <= last; ++n) {
            // Loaded for missing numbers too, so the length bound also covers the empty text they
            // give.
            const QString text = TResourceLocalizer::LoadLocalizedString(base + n);
            if (MissingNumbers.contains(n))
                EXPECT_FALSE(table.Entries.contains(base + n)) << base + n;
            else
                EXPECT_FALSE(text.trimmed().isEmpty()) << base + n;
            EXPECT_LE(text.size(), StringTable::MaxEntryLength) << base + n;
        }
        // Nothing may sit just past the end of a block or just before its base; for base 2000 the
        // ident 1999 is also the English block's number 999.
        EXPECT_TRUE(TResourceLocalizer::LoadLocalizedString(base + last + 1).isEmpty());
        EXPECT_TRUE(TResourceLocalizer::LoadLocalizedString(base - 1).isEmpty());
    }
}

TEST(StringTable, Entry224IsEmptyInEveryLanguage) {
    for (int base : Bases) {
        LanguageGuard guard(base);
        // LoadText adds LanguageBase to its argument, so each pass looks up 1224, 2224 and 3224 in
        // turn.
        EXPECT_EQ(LoadText(224), QString()) << base;
    }
}

TEST(StringTable, EntryZeroNamesTheLanguage) {
    const std::pair<int, const char*> cases[] = {
        {1000, "English"}, {2000, "Italiano"}, {3000, "Hrvatski"}};
    // The guard is made inside the loop, so the language is restored after each case.
    for (const auto& [base, name] : cases) {
        LanguageGuard guard(base);
        EXPECT_EQ(LoadText(0), QString::fromUtf8(name));
    }
}

TEST(StringTable, MissingEntryGivesEmptyText) {
    // Idents below the first block, the missing numbers inside blocks, past the last block,
    // negative and far out of range.
    for (int ident : {0, 999, 1224, 1245, 1280, 1315, 1319, 2224, 3319, 4000, -1, 100000})
        EXPECT_TRUE(TResourceLocalizer::LoadLocalizedString(ident).isEmpty()) << ident;
}

TEST(StringTable, LoadTextAddsTheLanguageBase) {
    LanguageGuard guard(1000);
    EXPECT_EQ(LoadText(321), QStringLiteral("Wrong Password"));
    // Set directly while the guard lives; the guard still restores the value it saved before 1000.
    LanguageBase = 2000;
    EXPECT_EQ(LoadText(321), TResourceLocalizer::LoadLocalizedString(2321));
    EXPECT_NE(LoadText(321), QStringLiteral("Wrong Password"));
}

// English entries whose blanks, spelling or punctuation are easy to get wrong.
TEST(StringTable, EnglishEntriesAreExact) {
    const std::pair<int, const char*> cases[] = {
        {1, " Analog circuit test "},
        {2, " found at  "},
        {9, " error"},
        {10, " Factory test"},
        {14, " is allready programmed!"},
        {20, " Sorter selection"},
        {22, " Statistic  "},
        {26, "Accepted, position "},
        {28, "QV24/QV36 programming and configuration utility"},
        {31, "Allready calibrated. Continue with calibration?"},
        {32, "AM1 error, value = "},
        {46, "Current address :"},
        {47, "New address :"},
        {61, "Channels 1..8"},
        {79, "Configuration "},
        {80, "Configuration"},
        {97, "Coin selector with address "},
        {98, "Coin sel. is in the monitor mode! Do you want to upgrade?"},
        {122, "Error erase statistic "},
        {123, "Error erase statistic"},
        {137, "ERROR!!! Change device"},
        {158, "In 2/Out 7 :"},
        {166, "Recomended is 1 impuls"},
        {172, "Modification date: "},
        {179, "Recomended screen resolution is 1024 x 768"},
        {183, "Multiplyer:"},
        {207, "Parameter / tollerance"},
        {233, "Select Channels "},
        {244, "Wiew:"},
        {270, "Stat. No"},
        {292, "This is not Corvanti device"},
        {293, "Time multiplyer"},
        {301, "Tollerance:"},
        {321, "Wrong Password"},
        {324, "First configure input(s) "},
        {325, "Cannot change input"},
        {326, "The command is too long: at most 251 bytes (502 hex digits)."},
        {327, " already exists. Do you want to replace it?"},
        {328, "This name cannot be used in the settings file"},
    };
    // LoadLocalizedString takes the full ident and does not depend on LanguageBase.
    for (const auto& [n, text] : cases)
        EXPECT_EQ(TResourceLocalizer::LoadLocalizedString(1000 + n), QString::fromUtf8(text))
            << "entry " << n;
}

TEST(StringTable, TranslationsKeepTheBlanksOfTheEnglishText) {
    // Missing numbers give empty text in every block, so their leading and trailing runs match
    // trivially.
    for (int n = 0; n <= LastEnglishNumber(); ++n) {
        const QString en = TResourceLocalizer::LoadLocalizedString(1000 + n);
        for (int base : {2000, 3000}) {
            const QString other = TResourceLocalizer::LoadLocalizedString(base + n);
            EXPECT_EQ(Leading(other), Leading(en)) << base + n;
            EXPECT_EQ(Trailing(other), Trailing(en)) << base + n;
        }
    }
    // Non-ASCII letters come through the UTF-8 decoding intact.
    EXPECT_EQ(TResourceLocalizer::LoadLocalizedString(2014),
              QString::fromUtf8(" è già programmato!"));
    // 'đ' takes two bytes in UTF-8, so a byte-wise decode would change the text.
    EXPECT_EQ(TResourceLocalizer::LoadLocalizedString(3002), QString::fromUtf8(" pronađen na  "));
    EXPECT_EQ(TResourceLocalizer::LoadLocalizedString(3321), QString::fromUtf8("Pogrešna lozinka"));
}

TEST(StringTableParse, TextIsTakenVerbatimToTheEndOfTheLine) {
    // A line is a number, a tab, then the rest of the line kept as is; "#" starts a comment only
    // at the line start, a final "\r" is dropped, and the last line needs no line feed.
    const StringTable::TTable t = StringTable::Parse("# comment\n"
                                                     "\n"
                                                     "1002\t found at  \n"
                                                     "1003\ttab\tinside\r\n"
                                                     "1004\t\n"
                                                     "1005\t# not a comment\n"
                                                     "1006\tlast line without line feed ");
    EXPECT_TRUE(t.Errors.isEmpty()) << t.Errors.join(u'\n').toStdString();
    EXPECT_EQ(StringTable::Lookup(t, 1002), QStringLiteral(" found at  "));
    EXPECT_EQ(StringTable::Lookup(t, 1003), QStringLiteral("tab\tinside"));
    // An empty text still makes an entry, unlike a missing number.
    EXPECT_TRUE(t.Entries.contains(1004));
    EXPECT_EQ(StringTable::Lookup(t, 1004), QString());
    EXPECT_EQ(StringTable::Lookup(t, 1005), QStringLiteral("# not a comment"));
    EXPECT_EQ(StringTable::Lookup(t, 1006), QStringLiteral("last line without line feed "));
    EXPECT_EQ(t.Entries.size(), 5);
}

TEST(StringTableParse, MalformedAndRepeatedLinesAreSkippedAndReported) {
    // Six faulty lines: a repeated number, no tab, a non-numeric number, an empty number, a
    // negative number and invalid UTF-8; only 1001 and 1008 stay.
    const StringTable::TTable t = StringTable::Parse("1001\tfirst\n"
                                                     "1001\tsecond\n"
                                                     "no tab here\n"
                                                     "abc\ttext\n"
                                                     "\ttext without number\n"
                                                     "-5\tnegative\n"
                                                     "1007\tbad \xff utf-8\n"
                                                     "1008\tgood\n");
    EXPECT_EQ(t.Errors.size(), 6) << t.Errors.join(u'\n').toStdString();
    // For a repeated number the first line wins and the later one is reported.
    EXPECT_EQ(StringTable::Lookup(t, 1001), QStringLiteral("first"));
    EXPECT_FALSE(t.Entries.contains(1007));
    EXPECT_EQ(StringTable::Lookup(t, 1008), QStringLiteral("good"));
    EXPECT_EQ(t.Entries.size(), 2);
}

TEST(StringTableParse, LookupReturnsAtMost255Characters) {
    const QByteArray exact(255, 'a');
    // 254 letters plus "cdef" is 258 characters, so only "c" still fits in 255.
    const QByteArray longer = QByteArray(254, 'b') + "cdef";
    // 254 letters followed by a character outside the basic plane (two UTF-16 units).
    const QByteArray pair = QByteArray(254, 'e') + "\xF0\x9F\x98\x80";
    const StringTable::TTable t = StringTable::Parse("1\t" + exact + "\n2\t" + longer + "\n3\t" +
                                                     pair + "\n4\t" + QByteArray(1000, 'x'));
    ASSERT_TRUE(t.Errors.isEmpty());
    EXPECT_EQ(StringTable::Lookup(t, 1), QString::fromLatin1(exact));
    EXPECT_EQ(StringTable::Lookup(t, 2), QString::fromLatin1(QByteArray(254, 'b') + "c"));
    EXPECT_EQ(StringTable::Lookup(t, 3), QString::fromLatin1(QByteArray(254, 'e')));
    // The bound counts UTF-16 units of the returned QString, not bytes of the source.
    EXPECT_EQ(StringTable::Lookup(t, 4).size(), 255);
}
