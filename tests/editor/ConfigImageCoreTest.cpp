// The configuration image's layout and arithmetic without the page.
#include <gtest/gtest.h>

#include "editor/ConfigImage.core.h"
#include "editor/SorterRules.core.h"
#include "platform/Errors.core.h"

namespace {

// Positions are 1-based and the end is inclusive: Chars(…, 1, 4) gives the first four digits, and
// a range that runs past the text is cut at its end, so 7 to 12 on eight digits gives only "FF",
// and a range that starts past the end gives an empty string.
TEST(ConfigImageCore, TextRangesBeyondTheEndAreEmpty) {
    EXPECT_EQ(Chars(QStringLiteral("0000FFFF"), 1, 4), QStringLiteral("0000"));
    EXPECT_EQ(Chars(QStringLiteral("0000FFFF"), 7, 12), QStringLiteral("FF"));
    EXPECT_EQ(Chars(QStringLiteral("0000FFFF"), 17, 20), QString());
    EXPECT_EQ(ReplaceAt(QStringLiteral("ABCDEF"), 3, QStringLiteral("xy")),
              QStringLiteral("ABxyEF"));
    // Character 17 is the first flag after a record's 16 digits; asking FlagOn for a place that is
    // not there answers false and throws nothing.
    EXPECT_FALSE(FlagOn(QStringLiteral("0000FFFFFFFFFFFF"), 17));
    EXPECT_TRUE(FlagOn(QStringLiteral("0000FFFFFFFFFFFFYNNN"), 17));
    // ByteAt reads the two-digit pair that starts at the position. "NN" is not hex, and in "01"
    // place 3 lies past the end, yet both throw EConvertError, where Chars would give an empty
    // string.
    EXPECT_THROW(ByteAt(QStringLiteral("NNNN"), 3), EConvertError);
    EXPECT_THROW(ByteAt(QStringLiteral("01"), 3), EConvertError);
}

// TimeSteps divides the value by the step, rounds halves to the even neighbour and keeps the
// result in 0 to 255. For example, 25/10 = 2.5 gives 2, 35/10 = 3.5 gives 4, and 1276/1 stops at
// 255.
TEST(ConfigImageCore, StepsRoundHalvesToEvenAndStayOneByte) {
    struct Case {
        // A step of 0 returns the value itself (9, 0 gives 9), and a negative value gives 0.
        int value, step, steps;
    } cases[] = {
        {12, 5, 2},     {25, 10, 2},    {35, 10, 4},     {320, 10, 32}, {1275, 5, 255},
        {0, 5, 0},      {7, 5, 1},      {8, 5, 2},       {2, 4, 0},     {6, 4, 2},
        {1275, 1, 255}, {1276, 1, 255}, {65535, 1, 255}, {9, 0, 9},     {-5, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeSteps(c.value, c.step), c.steps) << c.value << "/" << c.step;
}

// Box i sets bit i of the mask: boxes 1 and 9 give 0x0101. CollectOutputLine writes the mask into
// characters 5 to 8 with its low byte first, and the two step counts into 13 to 16 ("1414" becomes
// "0404"). Characters 9 to 12 and the flags stay as they were.
TEST(ConfigImageCore, MasksOfCharacters5To8) {
    std::array<bool, 16> boxes{};
    boxes[0] = boxes[8] = true;
    EXPECT_EQ(ChannelMaskOf(boxes), 0x0101);
    EXPECT_EQ(CollectOutputLine(QStringLiteral("0000FFFFFFFF1414YYYN"), ChannelMaskOf(boxes), 4, 4),
              QStringLiteral("00000101FFFF0404YYYN"));
    std::array<bool, 16> only16{};
    only16[15] = true;
    // Bit 15 alone is 0x8000, which the low-byte-first order writes as "0080".
    EXPECT_EQ(CollectOutputLine(QStringLiteral("0000"), ChannelMaskOf(only16), 0, 0).mid(4, 4),
              QStringLiteral("0080"));
    // With function code "05" the value's byte comes first and "FF" follows. With "07" a warning
    // mask wider than one byte, such as 0x1FF, comes out as "FFFF".
    EXPECT_EQ(CollectOutputLine(QStringLiteral("0500"), ValueMaskOf(200), 0, 0).mid(4, 4),
              QStringLiteral("C8FF"));
    EXPECT_EQ(CollectOutputLine(QStringLiteral("0706"), WarningMaskOf(0xBF), 0, 0).mid(4, 4),
              QStringLiteral("BFFF"));
    EXPECT_EQ(CollectOutputLine(QStringLiteral("0706"), WarningMaskOf(0x1FF), 0, 0).mid(4, 4),
              QStringLiteral("FFFF"));
    // 300 gives 0x2C, which is 300 − 256.
    EXPECT_EQ(ValueMaskOf(300), 0x002C); // modulo 65536: two digits each
}

// The record's first two characters select the field. Codes 00 to 02 write channels, 05 and 06
// write a value, 07 writes a warning, and any other code writes zero, lower-case "0a" included.
TEST(ConfigImageCore, FieldsCollectedPerFunctionCode) {
    const struct {
        const char* code;
        OutputField field;
    } cases[] = {{"00", OutputField::Channels}, {"01", OutputField::Channels},
                 {"02", OutputField::Channels}, {"05", OutputField::Value},
                 {"06", OutputField::Value},    {"07", OutputField::Warning},
                 {"03", OutputField::Zero},     {"FF", OutputField::Zero},
                 {"81", OutputField::Zero},     {"0a", OutputField::Zero}};
    for (const auto& c : cases)
        EXPECT_EQ(OutputFieldOf(QString::fromLatin1(c.code)), c.field) << c.code;
}

// The free record with mask 0 and two step counts of 255 comes back as "FFFF0000FFFFFFFFNNNY".
TEST(ConfigImageCore, CollectedLinesKeepTheirOtherCharacters) {
    // A free line shown with 255 steps of 5 comes back with "0000".
    EXPECT_EQ(CollectOutputLine(FreeLineRecord, 0, 255, 255),
              QStringLiteral("FFFF0000FFFFFFFFNNNY"));
    // In 2/Out 7: the impulse count whatever the function; characters 7-8 kept.
    EXPECT_EQ(CollectLine7(QStringLiteral("FFFFFFABCDEF1111NNNY"), 1, 2, 3),
              QStringLiteral("FFFF01ABCDEF0203NNNY"));
    // Input 1: Time Off always "FF".
    EXPECT_EQ(CollectInput1(QStringLiteral("8000FF001234AA00YNNN"), 3, 2),
              QStringLiteral("80000300123402FFYNNN"));
    // A record of 16 digits stays 16 characters.
    EXPECT_EQ(CollectOutputLine(QStringLiteral("0000FFFFFFFF1414"), 0, 4, 4).size(), 16);
    EXPECT_EQ(CollectInput1(QStringLiteral("8000FFFFFFFF0AFF"), 1, 2).size(), 16);
}

// The flag sets the high bit (10 gives 0x8A), and a multiplier of 200 stops at 0x7F.
TEST(ConfigImageCore, ParameterBytes) {
    EXPECT_EQ(TimeMultiplierByte(10, true), 0x8A);
    EXPECT_EQ(TimeMultiplierByte(10, false), 0x0A);
    EXPECT_EQ(TimeMultiplierByte(200, false), 0x7F);
    // An item of 0 or less gives 0xFF. Otherwise the high nibble is item − 1 and the low nibble is
    // the third argument: item 2 with 0x01 gives 0x11.
    EXPECT_EQ(DisplayByte(0, 0x03, 0x07), 0xFF);
    EXPECT_EQ(DisplayByte(-1, 0x03, 0x07), 0xFF);
    EXPECT_EQ(DisplayByte(2, 0x03, 0x01), 0x11);
    EXPECT_EQ(DisplayByte(1, 0xFF, 0x05), 0x05);
    // The first argument goes into the high nibble and the second into the low one.
    EXPECT_EQ(DispDataByte(3, 2), 0x32);
    EXPECT_EQ(DispDataByte(-1, 0), 0x00); // no selection: the first item
    // Each of the ParameterCount bytes becomes two hex digits, and the 300 at index 3 comes out as
    // "FF". Flags that follow the 36 digits of the old text are carried over, and an empty old
    // text yields the digits alone.
    std::array<int, ParameterCount> bytes{};
    for (int k = 0; k < ParameterCount; ++k)
        bytes[size_t(k)] = k;
    bytes[3] = 300; // out of range: kept to two digits
    const QString old = QString(36, QLatin1Char('0')) + QStringLiteral("YNYNYNYNYNYNYNYNYN");
    EXPECT_EQ(JoinCommonParameters(bytes, old),
              QStringLiteral("000102FF0405060708090A0B0C0D0E0F1011YNYNYNYNYNYNYNYNYN"));
    EXPECT_EQ(JoinCommonParameters(bytes, QString()).size(), 36);
}

// The same byte 0xFF answers 0 with 3 items, −1 with 16 items and 16 with 17 items, so the item
// count takes part in the answer.
TEST(ConfigImageCore, DisplayTypeItemOfTheByte) {
    struct Case {
        int byte, items, item;
    } cases[] = {
        {0xFF, 3, 0},                // no display
        {0x01, 3, 1},                // type code 0: item 1, as the collection writes it
        {0x13, 3, 2}, {0x20, 3, -1}, // item 3 lies beyond the last
        {0x35, 3, 0}, {0xFF, 16, -1}, {0xFF, 17, 16}, {0x00, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayTypeItem(c.byte, c.items), c.item) << std::hex << c.byte;
}

// Each case gives a type, the tbf and multiplier arguments, and then the step, maximum and unit
// expected. Note that 1275 is 255 steps of 5, and that a tbf of 0 brings the step down to 1.
TEST(ConfigImageCore, TimeOnScaleByType) {
    struct Case {
        const char* type;
        int tbf, mult, step, max;
        bool seconds;
    } cases[] = {
        {"04", 1, 10, 10, 65535, true}, {"05", 2, 10, 2, 1275, true},
        {"07", 1, 9, 1, 1275, true},    {"84", 1, 10, 5, 1275, false},
        {"01", 1, 10, 5, 1275, false},  {"04", 0, 10, 1, 65535, true},
        {"05", 0, 1, 1, 1275, true},
    };
    for (const Case& c : cases) {
        const TimeOnScale s = TimeOnScaleOf(QString::fromLatin1(c.type), c.tbf, c.mult);
        EXPECT_EQ(s.step, c.step) << c.type;
        EXPECT_EQ(s.maximum, c.max) << c.type;
        EXPECT_EQ(s.seconds, c.seconds) << c.type;
    }
}

// From second byte 0x83 the variants are 0x03, 0x84 and 0x04. A template matches when any variant
// does, yet from 0x85 the variant 0x05 matches and 0x86 does not, so the "+1" variant is not
// general.
TEST(ConfigImageCore, VariantsAndTemplateMatching) {
    const auto v = RecordVariants(QStringLiteral("0183FFFFFFFFFFFFNNNN"));
    EXPECT_EQ(v[1].left(4), QStringLiteral("0103"));
    EXPECT_EQ(v[2].left(4), QStringLiteral("0184"));
    EXPECT_EQ(v[3].left(4), QStringLiteral("0104"));
    for (const char* t : {"0183", "0103", "0184", "0104"})
        EXPECT_TRUE(TemplateMatches(QString::fromLatin1(t) + "FFFF", v)) << t;
    EXPECT_FALSE(TemplateMatches(QStringLiteral("0185"), v));
    const auto w = RecordVariants(QStringLiteral("0185FFFFFFFFFFFFNNNN"));
    EXPECT_TRUE(TemplateMatches(QStringLiteral("0105"), w));
    EXPECT_FALSE(TemplateMatches(QStringLiteral("0186"), w));
    EXPECT_THROW(RecordVariants(QStringLiteral("NNNN")), EConvertError);
}

TEST(ConfigImageCore, SorterNumberAndDipModes) {
    // 0x15 gives 5, 0 gives 0 and 0x80 gives 8.
    EXPECT_EQ(SorterNumber(0x05 | 0x10), 5);
    EXPECT_EQ(SorterNumber(0), 0);
    EXPECT_EQ(SorterNumber(0x80), 8);
    // Two calls of AddDipModes fold two lists of two-digit modes into one. A mode already present
    // is not added twice, and a trailing odd digit is dropped. "00" is dropped when the list is
    // still empty, but it is appended after other modes.
    struct Case {
        const char* first;
        const char* second;
        const char* allowed;
    } cases[] = {{"00", "0102", "0102"}, {"0102", "00", "010200"}, {"00", "", ""},
                 {"01", "0101", "01"},   {"010", "", "01"},        {"1001", "0010", "100100"}};
    for (const Case& c : cases)
        EXPECT_EQ(AddDipModes(AddDipModes(QString(), QString::fromLatin1(c.first)),
                              QString::fromLatin1(c.second)),
                  QString::fromLatin1(c.allowed))
            << c.first << "+" << c.second;
}

TEST(ConfigImageCore, GlyphsAndUnits) {
    // Only the high bit differs between 0x84 and 0x04, and it alone turns "B0I" into "B1I".
    // InputLineGlyphs has no glyphs for 0x05, and 0x80 gives an empty impulse glyph.
    EXPECT_EQ(OutputLevelGlyph(0x84), QStringLiteral("B1I"));
    EXPECT_EQ(OutputLevelGlyph(0x04), QStringLiteral("B0I"));
    EXPECT_EQ(InputLineGlyphs(0x83)->level, QStringLiteral("B83"));
    EXPECT_EQ(InputLineGlyphs(0x83)->impulse, QStringLiteral("BDN"));
    EXPECT_EQ(InputLineGlyphs(0x03)->impulse, QStringLiteral("BUP"));
    EXPECT_TRUE(InputLineGlyphs(0x80)->impulse.isEmpty());
    EXPECT_FALSE(InputLineGlyphs(0x05).has_value());
    // The second byte of a four-digit code is checked, and a code of two digits throws.
    EXPECT_TRUE(IsMinuteCapable(QStringLiteral("0384")));
    EXPECT_TRUE(IsMinuteCapable(QStringLiteral("0404")));
    EXPECT_TRUE(IsMinuteCapable(QStringLiteral("0487")));
    EXPECT_FALSE(IsMinuteCapable(QStringLiteral("0204")));
    EXPECT_FALSE(IsMinuteCapable(QStringLiteral("0305")));
    EXPECT_THROW(IsMinuteCapable(QStringLiteral("03")), EConvertError);
    EXPECT_TRUE(IsTimedType(QStringLiteral("07")));
    EXPECT_FALSE(IsTimedType(QStringLiteral("84")));
}

// TimeoutViolation takes the lines, whether the warning is shown, the timeout and the multiplier.
TEST(ConfigImageCore, TimeoutViolations) {
    std::array<TimedLine, 7> lines;
    lines[0] = {QStringLiteral("04"), true, 10};
    lines[1] = {QStringLiteral("05"), true, 5};
    // Line 2 (type 05) wins over line 1: 5 x 10 < 60.
    EXPECT_EQ(TimeoutViolation(lines, true, 60, 10), 9);
    EXPECT_EQ(TimeoutCorrection(lines, 9, 10), 50);
    EXPECT_EQ(TimeoutViolation(lines, true, 50, 10), 1);
    EXPECT_EQ(TimeoutCorrection(lines, 1, 10), 10);
    EXPECT_EQ(TimeoutViolation(lines, true, 10, 10), 0);  // equal is no violation
    EXPECT_EQ(TimeoutViolation(lines, false, 60, 10), 0); // warning hidden
    lines[1].timeOnVisible = false;
    EXPECT_EQ(TimeoutViolation(lines, true, 60, 10), 1);
}

TEST(ConfigImageCore, ControlTablesFollowTheNumbering) {
    for (int line = 1; line <= 6; ++line) {
        const LineControls& c = LineControlTable[size_t(line - 1)];
        EXPECT_EQ(c.holder, line + 1);
        EXPECT_EQ(c.firstBox, 66 + 16 * (line - 1));
        EXPECT_EQ(c.lowPanel, 131 + line);
        EXPECT_EQ(c.highPanel, 121 + line);
        EXPECT_EQ(c.timeOffUnit, 126 - line);
        EXPECT_EQ(c.warningList, 93 + line);
        EXPECT_EQ(c.valueEdit, 40 + line);
    }
    for (int line = 1; line <= 8; ++line) {
        const LineControls& c = LineControlTable[size_t(line - 1)];
        EXPECT_EQ(c.timeOn, 18 + line);
        EXPECT_EQ(c.timeOnUnit, 109 + line);
        EXPECT_EQ(c.levelButton, 12 + line);
        EXPECT_EQ(c.note, 125 + line);
        EXPECT_EQ(c.functionList, 99 + line);
    }
    // None of the four parameters named here appears in ParameterControlTable.
    for (const ParameterControl& p : ParameterControlTable)
        EXPECT_TRUE(p.k != ParamTimeMultiplier && p.k != ParamDipMode && p.k != ParamDisplayType &&
                    p.k != ParamDispData);
}

// The image check reads every digit of every line record and of the
// parameters, the last one of each included: a digit that is no hex refuses
// the image with the conversion error of its pair, wherever it stands.
TEST(ConfigImageCore, ImageCheckReadsEveryDigitToTheLast) {
    struct Case {
        const char* name;
        // A line of −1 marks the case in which no digit is spoiled.
        int line;     // 1 to 8, or 0 for the common parameters
        int position; // the bad digit's place, 1-based
        const char* error;
    };
    const Case cases[] = {
        {"FirstDigitOfLine1", 1, 1, "'$G0' is not a valid integer value"},
        {"LastDigitOfLine1", 1, 16, "'$0G' is not a valid integer value"},
        {"LastDigitOfLine4", 4, 16, "'$0G' is not a valid integer value"},
        {"NextToLastDigitOfLine8", 8, 15, "'$G0' is not a valid integer value"},
        {"LastDigitOfLine8", 8, 16, "'$0G' is not a valid integer value"},
        {"LastDigitOfTheParameters", 0, 36, "'$0G' is not a valid integer value"},
        {"None", -1, 0, ""},
    };
    for (const Case& c : cases) {
        // A bad digit in the first place of its pair shows as "$G0" in the message, and one in the
        // second place as "$0G": place 15 is a first, place 16 a second.
        SCOPED_TRACE(c.name);
        // The holders' texts: the digits, then the flags.
        std::array<QString, LineCount> records;
        // Records hold LineRecordDigits zeros and four flags, and the parameters hold
        // ParameterDigits zeros and 18 flags. Every digit is valid unless the case changes one.
        records.fill(QString(LineRecordDigits, QLatin1Char('0')) + QStringLiteral("NNNN"));
        QString common = QString(ParameterDigits, QLatin1Char('0')) + QString(18, QLatin1Char('N'));
        // For line −1, qMax keeps the index at 0 so that the reference stays valid, and the next
        // line then leaves it alone.
        QString& text = c.line == 0 ? common : records[size_t(qMax(c.line, 1) - 1)];
        if (c.line >= 0) text[c.position - 1] = QLatin1Char('G');
        try {
            CheckImageDigits(records, common);
            // Reaching here means no error was thrown, which passes only when the case expects
            // none. An unexpected throw is caught below and fails against the empty text.
            EXPECT_STREQ(c.error, "") << "the image was taken";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Text(), QString::fromLatin1(c.error));
        }
    }
}

} // namespace
