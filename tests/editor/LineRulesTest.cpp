// The rules of a line function's choice, in order, and the apply step; the
// level and impulse toggles of the records.
#include "RulesFixture.h"

#include "platform/Errors.core.h"
#include "platform/IniFile.core.h"

#include <vector>

namespace {

// One catalog case: what labels failures, line is the 1-based line being set, section and function
// pick the template key in the IoPath catalog, and refusal is the RefusalText expected, with 0
// meaning the function is assigned.
struct RuleCase {
    const char* what;
    int line;
    const char* section;
    const char* function;
    // Records that differ from free lines: line number and text.
    std::vector<std::pair<int, const char*>> records;
    int refusal;
};

class AssignRules : public RulesFiles, public ::testing::WithParamInterface<RuleCase> {};

// Starts from FreeLines and overlays the case's records before running the rules. A refusal must
// return the records and the common parameters untouched. An assignment must put the catalog's raw
// template text for that section and function onto the line being set.
TEST_P(AssignRules, RefusesOrAssigns) {
    const RuleCase& c = GetParam();
    TLineRecords records = FreeLines();
    for (const auto& [line, text] : c.records)
        records[size_t(line - 1)] = QString::fromLatin1(text);
    const QString params = SampleParameters();
    const TLineAssignment a = AssignLineFunctionRules(
        IoPath(), c.line, QString::fromLatin1(c.section), QString::fromLatin1(c.function), records,
        params, RulesOutputNames());
    EXPECT_EQ(a.RefusalText, c.refusal) << c.what;
    if (c.refusal != 0) {
        // A refusal changes nothing.
        EXPECT_EQ(a.Records, records) << c.what;
        EXPECT_EQ(a.CommonParameters, params) << c.what;
    } else {
        // Reads the same catalog file the rules read, with an empty default.
        TIniFile io(IoPath());
        EXPECT_EQ(a.Records[size_t(c.line - 1)],
                  io.ReadString(QString::fromLatin1(c.section), QString::fromLatin1(c.function),
                                QString()))
            << c.what;
    }
}

const RuleCase kRuleCases[] = {
    {"Solo refused while another line begins with the code",
     3,
     "OUTPUTS",
     "Solo out",
     {{5, "0A05FFFFFFFF1414"}},
     322},
    {"Solo \"Y\" is no Solo rule", 3, "OUTPUTS", "Solo Y", {{5, "0A05FFFFFFFF1414"}}, 0},
    {"Solo missing is no Solo rule", 3, "OUTPUTS", "No solo key", {{5, "0A05FFFFFFFF1414"}}, 0},
    {"Solo: the line being set does not count",
     3,
     "OUTPUTS",
     "Solo out",
     {{3, "0A05FFFFFFFF1414"}},
     0},
    {"Conflict 0102 refuses a line that begins 10",
     1,
     "OUTPUTS",
     "Conflicting",
     {{2, "1000FFFFFFFF1414"}},
     323},
    {"Conflict 0102 refuses 01", 1, "OUTPUTS", "Conflicting", {{6, "0100FFFFFFFF1414"}}, 323},
    {"Conflict 0102 passes 20", 1, "OUTPUTS", "Conflicting", {{2, "2000FFFFFFFF1414"}}, 0},
    {"Must have 81 met by another line", 1, "OUTPUTS", "Needs 81", {{8, "8101FFFFFFFF0AFF"}}, 0},
    {"Must have 81 without such a line", 1, "OUTPUTS", "Needs 81", {}, 324},
    {"Must have 81: the line being set does not count",
     1,
     "OUTPUTS",
     "Needs 81",
     {{1, "8101FFFFFFFF0AFF"}},
     324},
    {"Must have 818 needs 81 alone", 2, "OUTPUTS", "Needs 818", {{8, "8101FFFFFFFF0AFF"}}, 0},
    {"Must have 8182 needs both", 2, "OUTPUTS", "Needs 81 and 82", {{8, "8101FFFFFFFF0AFF"}}, 324},
    {"Must have 8182 met by two lines",
     2,
     "OUTPUTS",
     "Needs 81 and 82",
     {{7, "8200FFFFFFFF0AFF"}, {8, "8101FFFFFFFF0AFF"}},
     0},
    // Output 5 fails both rules of the function: the Solo text is the one shown.
    {"Solo is checked before Conflict",
     3,
     "OUTPUTS",
     "Solo and conflict",
     {{5, "0B05FFFFFFFF1414"}},
     322},
    {"Conflict of a Solo function, Solo met",
     3,
     "OUTPUTS",
     "Solo and conflict",
     {{5, "0C05FFFFFFFF1414"}},
     323},
    {"Cannot change input needed by an output function",
     8,
     "INPUTS",
     "Credit in",
     {{1, "0300FFFFFFFF1414"}, {8, "8101FFFFFFFF0AFF"}},
     325},
    {"Cannot change input: line 7 as input",
     7,
     "INPUTS",
     "Reset in",
     {{4, "0300FFFFFFFF1414"}, {7, "8101FFFFFFFF0AFF"}},
     325},
    {"Cannot change input: a switched level no longer protects",
     8,
     "INPUTS",
     "Reset in",
     {{1, "0380FFFFFFFF1414"}, {8, "8101FFFFFFFF0AFF"}},
     0},
    {"Cannot change input: only on lines 7 and 8",
     2,
     "OUTPUTS",
     "No solo key",
     {{1, "0300FFFFFFFF1414"}, {2, "8101FFFFFFFF0AFF"}},
     0},
    {"Cannot change input: the first output name is left out",
     8,
     "INPUTS",
     "Reset in",
     {{1, "FFFFFFFFFFFFFFFF"}, {8, "FFFFFFFFFFFFFFFF"}},
     0},
};
// Expands into one test per catalog entry, and each failure also prints its what text.
INSTANTIATE_TEST_SUITE_P(Catalog, AssignRules, ::testing::ValuesIn(kRuleCases));

// An accepted function rewrites the common parameters from the template's presets and returns the
// line record with four trailing characters added.
TEST_F(RulesFiles, ApplyTakesTheParameterPresetsAndTheNote) {
    const QString params = SampleParameters();
    const TLineAssignment a = AssignLineFunctionRules(IoPath(), 2, "OUTPUTS", "Presets",
                                                      FreeLines(), params, RulesOutputNames());
    ASSERT_EQ(a.RefusalText, 0);
    QString expected = params;
    expected.replace(0, 2, "05");  // "05N": the value counts, whatever its third character
    expected.replace(4, 2, "0A");  // Bonus1val
    expected.replace(34, 2, "03"); // "Sorter num" (the matching pass recomputes it)
    // "FF" + "Y" leaves Bonus1lev; an empty "Stop time" leaves the stop time.
    EXPECT_EQ(a.CommonParameters, expected);
    // The presets replace characters in place, so the parameter text keeps its 54 characters.
    EXPECT_EQ(a.CommonParameters.size(), 54);
    EXPECT_EQ(a.Records[1], "0600FFFFFFFF1414YYNN");
    EXPECT_EQ(a.Note, "");

    // Refused on free lines with 324, the refusal the Must have cases expect.
    const TLineAssignment b = AssignLineFunctionRules(IoPath(), 1, "OUTPUTS", "Uses input",
                                                      FreeLines(), params, RulesOutputNames());
    ASSERT_EQ(b.RefusalText, 324);
}

// A template that fails to convert and a function absent from the catalog both throw EConvertError
// instead of returning a refusal.
TEST_F(RulesFiles, BrokenTemplateChangesNothingAndSaysSo) {
    EXPECT_THROW(AssignLineFunctionRules(IoPath(), 1, "OUTPUTS", "Broken", FreeLines(),
                                         SampleParameters(), RulesOutputNames()),
                 EConvertError);
    // A function that the catalog does not hold has no template.
    EXPECT_THROW(AssignLineFunctionRules(IoPath(), 1, "OUTPUTS", "Missing", FreeLines(),
                                         SampleParameters(), RulesOutputNames()),
                 EConvertError);
}

// The toggle flips the 0x80 bit of the second pair and leaves the rest of the record alone: 04
// becomes 84, and F4 becomes 74. LevelBitSet reads the same bit, and a second toggle gives back
// the input.
TEST(LineToggles, Level) {
    const struct {
        const char* before;
        const char* after;
        bool set;
    } cases[] = {{"0104FFFFFFFF1414YYNN", "0184FFFFFFFF1414YYNN", true},
                 {"0184FFFFFFFF1414YYNN", "0104FFFFFFFF1414YYNN", false},
                 {"01F4", "0174", false},
                 {"0174", "01F4", true},
                 {"8101FFFFFFFF0AFF", "8181FFFFFFFF0AFF", true}};
    for (const auto& c : cases) {
        const QString after = ToggledLevel(c.before);
        EXPECT_EQ(after, c.after) << c.before;
        EXPECT_EQ(LevelBitSet(after), c.set) << c.before;
        EXPECT_EQ(ToggledLevel(after), c.before) << "two clicks restore " << c.before;
    }
    // An empty record, or a second pair that is not hexadecimal, throws.
    EXPECT_THROW(ToggledLevel(""), EConvertError);
    EXPECT_THROW(ToggledLevel("01X4"), EConvertError);
}

// Only records beginning 81 change: the low part of the second pair swaps between 1 and 2 and the
// 0x80 bit is kept, so 01 and 02 swap, as do 83 and 84. 05, 00 and the records beginning 01 come
// back unchanged.
TEST(LineToggles, Impulse) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {{"8101FFFFFFFF0AFF", "8102FFFFFFFF0AFF"},
                 {"8102", "8101"},
                 {"8183", "8184"},
                 {"8184", "8183"},
                 {"8105", "8105"},
                 {"8100", "8100"},
                 {"0101FFFF", "0101FFFF"},
                 {"0103", "0103"}};
    for (const auto& c : cases)
        EXPECT_EQ(ToggledImpulse(c.before), c.after) << c.before;
    // Empty text and a first pair that is not hexadecimal both throw.
    EXPECT_THROW(ToggledImpulse(""), EConvertError);
    EXPECT_THROW(ToggledImpulse("ZZ01"), EConvertError);
}

} // namespace
