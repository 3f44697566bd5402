// Change rules of the parameter panels, and the sorter, warning and
// country-code rules.
#include "RulesFixture.h"

#include "editor/ParameterRules.core.h"
#include "editor/Settings.core.h"
#include "editor/SorterRules.core.h"
#include "platform/Errors.core.h"

namespace {

// The first bonus level is raised to the credit and the second to the raised first. Credit 10 with
// 5 and 7 gives 10 and 10. With 12 and 7 it gives 12 and 12, because 7 is lifted to the first
// level, 12.
TEST(ParameterRules, BonusLevelsFollowTheCredit) {
    const struct {
        int credit, b1, b2, e1, e2;
    } cases[] = {{10, 5, 7, 10, 10}, {10, 12, 7, 12, 12}, {1, 3, 9, 3, 9}, {5, 5, 5, 5, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(RaisedBonusLevels(c.credit, c.b1, c.b2), std::make_pair(c.e1, c.e2))
            << c.credit << " " << c.b1 << " " << c.b2;
}

// With LanguageBase set first, the stop time has one special value, 255. The fraud inhibit has
// two, 0 and 255, and every value between shows the seconds unit.
TEST(ParameterRules, Units) {
    LanguageBase = 1000;
    EXPECT_EQ(StopTimeUnit(254), "s");
    EXPECT_EQ(StopTimeUnit(255), "Disabled");
    EXPECT_EQ(FraudInhibitUnit(0), "Disabled");
    EXPECT_EQ(FraudInhibitUnit(1), "s");
    EXPECT_EQ(FraudInhibitUnit(254), "s");
    EXPECT_EQ(FraudInhibitUnit(255), "Reset");
}

// A record whose second pair is 04, whatever its first pair, caps time on at 255 times the
// multiplier: 600 with multiplier 2 gives 510, and 2000 with 7 gives 1785. A value already at the
// cap, or a second pair of 05 or 84, gives no cap.
TEST(ParameterRules, TimeOnCapOfType04) {
    const struct {
        const char* record;
        int timeOn, multiplier;
        std::optional<int> capped;
    } cases[] = {{"0404FFFF", 600, 2, 510},
                 {"0404FFFF", 510, 2, std::nullopt},
                 {"0405FFFF", 600, 2, std::nullopt},
                 {"0484FFFF", 600, 2, std::nullopt},
                 {"0304FFFF", 2000, 7, 1785}};
    for (const auto& c : cases)
        EXPECT_EQ(CappedTimeOn(c.record, c.timeOn, c.multiplier), c.capped) << c.record;
}

TEST(ParameterRules, ImpulseHint) {
    TLineRecords r = FreeLines();
    EXPECT_FALSE(ImpulseHintNeeded(1, r));
    EXPECT_TRUE(ImpulseHintNeeded(3, r));
    r[3] = "0686FFFFFFFF1414YNNN";
    EXPECT_FALSE(ImpulseHintNeeded(3, r));
    r[3] = "0606FFFFFFFF1414YNNN";
    EXPECT_FALSE(ImpulseHintNeeded(3, r));
    r[3] = FreeLineRecord;
    r[7] = "0606FFFFFFFF1414YNNN"; // Input 1 is not looked at
    EXPECT_TRUE(ImpulseHintNeeded(2, r));
}

// Each of lines 1 to 7, the first and the last alike, is looked at: a count
// other than 1 with the only matching record on that line gives no hint.
TEST(ParameterRules, ImpulseHintLooksAtEachOfLinesOneToSeven) {
    for (int line = 1; line <= 7; ++line) {
        for (const char* record : {"0606FFFFFFFF1414YNNN", "0686FFFFFFFF1414YNNN"}) {
            TLineRecords r = FreeLines();
            r[size_t(line - 1)] = record;
            for (int count : {2, 255})
                EXPECT_FALSE(ImpulseHintNeeded(count, r))
                    << "line " << line << " " << record << " count " << count;
        }
    }
}

// Missing data comes back as text ids in bit order, lowest bit first. Bits that are provided but
// not needed, such as 0x08 in the last case, are ignored, and the text joins two names with "and".
TEST(ParameterRules, DisplayChoices) {
    LanguageBase = 1000;
    EXPECT_TRUE(DisplayTypeRefused(1, 0));
    EXPECT_FALSE(DisplayTypeRefused(0, 0));
    EXPECT_FALSE(DisplayTypeRefused(2, 1));
    // Credit and time needed, credit provided: time alone is missing.
    EXPECT_EQ(MissingDisplayData(0x05, 0x01), QList<int>({297}));
    EXPECT_EQ(MissingDisplayDataText({297}), "It is not possible to show Time");
    EXPECT_EQ(MissingDisplayData(0x07, 0x00), QList<int>({89, 314, 297}));
    EXPECT_EQ(MissingDisplayDataText({89, 314}), "It is not possible to show credit and value");
    EXPECT_TRUE(MissingDisplayData(0x03, 0x0B).isEmpty());
}

// A code counts when it occurs anywhere in the allowed text, not only on a pair boundary: 10 is
// found starting at the second character of 0102. An empty code and an empty allowed text both
// give false.
TEST(ParameterRules, DipModesAreAPlainSubstringSearch) {
    const struct {
        const char* code;
        const char* allowed;
        bool ok;
    } cases[] = {{"01", "0102", true},  {"02", "0102", true}, {"10", "0102", true},
                 {"03", "0102", false}, {"00", "", false},    {"", "0102", false}};
    for (const auto& c : cases)
        EXPECT_EQ(DipModeAllowed(c.code, c.allowed), c.ok) << c.code << " in " << c.allowed;
}

// Besides the well-formed entries, the settings hold a separator with an empty value, a line
// without '=', two country names that share HR, and a one-character code; the tests below rely on
// these.
const char* const kSorterIni = "[Separators]\r\n"
                               "No sorter=00\r\n"
                               "Two ways=02\r\n"
                               "Three ways=\r\n"
                               "Without number\r\n"
                               "[No sorter]\r\n"
                               "[Two ways]\r\n"
                               "Out4=0103010000000F00YNNY\r\n"
                               "Out5=0103020000000F00YNNY\r\n"
                               "[Three ways]\r\n"
                               "Out4=0103010000000A00YNNY\r\n"
                               "Out5=0103020000000A00YNNY\r\n"
                               "Out6=0103040000000A00YNNY\r\n"
                               "[Country Codes]\r\n"
                               "Croatia=HR\r\n"
                               "Hrvatska=HR\r\n"
                               "Euro=EU\r\n"
                               "Short=X\r\n";

// Writes the sorter settings before each test, so every test reads them from SettingsPath.
class SorterRules : public RulesFiles {
protected:
    void SetUp() override {
        RulesFiles::SetUp();
        WriteAll(SettingsPath(), kSorterIni);
    }
    TSorterOutputs Outputs(const QString& a, const QString& b, const QString& c) {
        return {a, b, c};
    }
};

// Two ways is refused when the first output is free and accepted once that output holds a sorter
// record, and 0183 counts as well as 0103. Three ways is refused with only two sorter records, and
// No sorter accepts any records.
TEST_F(SorterRules, AcceptCheck) {
    const TSettingsFile s(SettingsPath());
    const char* other = "0000FFFFFFFF1414YYYN";
    const char* sorter = "0103010000000A00YNNY";
    const char* sorter83 = "0183010000000A00YNNY";
    EXPECT_TRUE(SeparatorRefused(s, "Two ways", Outputs(FreeLineRecord, other, other)));
    EXPECT_FALSE(SeparatorRefused(s, "Two ways", Outputs(sorter, FreeLineRecord, other)));
    EXPECT_FALSE(SeparatorRefused(s, "Two ways", Outputs(sorter83, sorter, other)));
    EXPECT_TRUE(SeparatorRefused(s, "Three ways", Outputs(sorter, sorter, other)));
    EXPECT_FALSE(SeparatorRefused(s, "No sorter", Outputs(other, other, other)));
}

// Records whose second pair is 03 are replaced in place by FreeLineRecord and flagged true, while
// 0183 keeps its record.
TEST_F(SorterRules, ReleaseFreesTypeThreeOnly) {
    TSorterOutputs o = Outputs("0103010000000A00YNNY", "0183020000000A00YNNY", "0403FFFF");
    EXPECT_EQ(ReleaseSorterRecords(o), (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(o, Outputs(FreeLineRecord, "0183020000000A00YNNY", FreeLineRecord));
}

TEST_F(SorterRules, SeparatorMatchingTheSorterLines) {
    const TSettingsFile s(SettingsPath());
    const QStringList names = s.SeparatorNames();
    // Indexes follow the SeparatorNames order, so 1 is Two ways and 2 is Three ways. The third
    // record may be anything when the preset names only two.
    EXPECT_EQ(MatchingSeparatorIndex(
                  s, names, Outputs("0103010000000F00YNNY", "0103020000000F00YNNY", "FFFF")),
              1);
    EXPECT_EQ(MatchingSeparatorIndex(
                  s, names,
                  Outputs("0103010000000A00YNNY", "0103020000000A00YNNY", "0103040000000A00YNNY")),
              2);
    // A sorter line that the preset does not name: none.
    EXPECT_EQ(MatchingSeparatorIndex(
                  s, names,
                  Outputs("0103010000000F00YNNY", "0103020000000F00YNNY", "0103040000000A00YNNY")),
              -1);
    // Another Time On: none.
    EXPECT_EQ(MatchingSeparatorIndex(
                  s, names, Outputs("0103010000001000YNNY", "0103020000000F00YNNY", "FFFF")),
              -1);
}

TEST_F(SorterRules, ValuesOfAnAcceptedPreset) {
    const TSettingsFile s(SettingsPath());
    // A four-character record is too short to hold the time on and throws.
    EXPECT_EQ(SorterTimeOn("0103010000000F00YNNY"), 75);
    EXPECT_THROW(SorterTimeOn("0103"), EConvertError);
    // A separator line without a number gives an empty sorter number, while a name the file lacks
    // gives 08.
    EXPECT_EQ(s.SeparatorSorterNum("Without number"), "");
    EXPECT_EQ(s.SeparatorSorterNum("Missing"), "08");
    const QString params = SampleParameters();
    // The number goes into characters 34 and 35 and the length stays the same, so only exactly two
    // characters are accepted.
    EXPECT_EQ(WithSorterNumber(params, "08").mid(34, 2), "08");
    EXPECT_EQ(WithSorterNumber(params, "08").size(), 54);
    EXPECT_THROW(WithSorterNumber(params, ""), EConvertError);
    EXPECT_THROW(WithSorterNumber(params, "123"), EConvertError);
    // The third pair, characters 4 and 5, is replaced.
    EXPECT_EQ(WithWarningByte("0706BFFFFFFF0000NNNN", "FF"), "0706FFFFFFFF0000NNNN");
    EXPECT_EQ(WithWarningByte("0706BFFFFFFF0000NNNN", "C0"), "0706C0FFFFFF0000NNNN");
}

// The names come in file order, Croatia, Hrvatska, Euro, Short, and the index checks below rely on
// that order.
TEST_F(SorterRules, CountryCodes) {
    const TSettingsFile s(SettingsPath());
    const QStringList names = s.CountryNames();
    // Nothing chosen in Code 2 gives "..", the fourth code is always "..".
    EXPECT_EQ(ChosenCountryCodes(s, {"Euro", "", "Croatia"}), "EU..HR..");
    // A name without a value gives "..", a short value keeps its place.
    EXPECT_EQ(ChosenCountryCodes(s, {"Gone", "Short", "Euro"}), "..X.EU..");
    EXPECT_EQ(CountryCodeItems("EU..HRAB"), QStringList({"EU", "..", "HR", "AB"}));
    // Two names with the same code: the first; a code no name carries: item 0.
    EXPECT_EQ(CountryNameIndex(s, names, "HR"), 0);
    EXPECT_EQ(CountryNameIndex(s, names, "EU"), 2);
    EXPECT_EQ(CountryNameIndex(s, names, "ZZ"), 0);
}

} // namespace
