// Showing the configuration image on the Configuration page, collecting it
// again, the matching pass, the sorter lines, glyphs, units and the timeout check.
#include "ConfigPageFixture.h"

#include <QFrame>

#include "editor/ConfigImage.core.h"
#include "editor/SorterRules.core.h"
#include "platform/Errors.core.h"

namespace {

TEST_F(ConfigPage, CollectedMasksOfOutputLines) {
    auto lines = FreeLines();
    lines[0] = QStringLiteral("0000FFFFFFFF1414YYYN");
    lines[1] = QStringLiteral("0500FFFFFFFF1414YYNN");
    lines[2] = QStringLiteral("0706FFFFFFFF0101NNNN");
    lines[3] = QStringLiteral("0404ABCD12341414YNNN"); // any other code: 0000
    SetImage(lines, Params(DefaultDigits()));
    m->ImageToScreen();
    for (int k = 0; k < 16; ++k)
        m->CheckBox[size_t(66 + k)]->setChecked(k == 0 || k == 8);
    Spin(42)->SetValue(200);
    Combo(96)->setCurrentIndex(2); // "Timeout" = BF
    m->ScreenToImage();
    EXPECT_EQ(Rec(1).mid(4, 4), QStringLiteral("0101"));
    EXPECT_EQ(Rec(2).mid(4, 4), QStringLiteral("C8FF"));
    EXPECT_EQ(Rec(3).mid(4, 4), QStringLiteral("BFFF"));
    EXPECT_EQ(Rec(4).mid(4, 4), QStringLiteral("0000"));
    // Only the mask of a line with another type is zeroed; the digits after it keep the record's
    // own 1234.
    EXPECT_EQ(Rec(4).mid(8, 4), QStringLiteral("1234"));
    Combo(96)->setCurrentIndex(-1); // no selection: the default FF
    m->ScreenToImage();
    EXPECT_EQ(Rec(3).mid(4, 4), QStringLiteral("FFFF"));
}

TEST_F(ConfigPage, FreeLinesComeBackWithZeroMasks) {
    // Every output line is Free with mask FFFF, and In 1 is the free input record.
    SetImage(FreeLines(), Params(DefaultDigits()));
    m->ImageToScreen();
    EXPECT_EQ(Spin(19)->Value(), 1275);
    EXPECT_EQ(Spin(27)->Value(), 1275);
    // Collecting turns the FFFF mask of each Free output into 0000 while its other digits stay.
    m->ScreenToImage();
    for (int line = 1; line <= 6; ++line)
        EXPECT_EQ(Rec(line), QStringLiteral("FFFF0000FFFFFFFFNNNY")) << line;
    // In 2/Out 7 with no input function shown: the impulse edit's initial 1.
    EXPECT_EQ(Rec(7), QStringLiteral("FFFF01FFFFFFFFFFNNNY"));
    EXPECT_EQ(Rec(8).mid(14, 2), QStringLiteral("FF"));
}

TEST_F(ConfigPage, StepsOfTheTimeEdits) {
    auto lines = FreeLines();
    lines[0] = QStringLiteral("0001FFFFFFFF0000YYYN");
    lines[1] = QStringLiteral("0404FFFFFFFF2001YNNN");
    lines[7] = QStringLiteral("8000FFFFFFFF0A12YNNN");
    QString digits = DefaultDigits();
    // Digits 18 and 19 are common byte 9, the time multiplier; 0A gives the timer line a step of
    // 10.
    digits.replace(18, 2, QStringLiteral("0A")); // Time multiplyer 10
    SetImage(lines, Params(digits));
    m->ImageToScreen();
    EXPECT_EQ(Spin(19)->Value(), 5); // Time On byte 0 shows one step
    EXPECT_EQ(Spin(20)->Increment(), 10);
    EXPECT_EQ(Spin(20)->Value(), 320); // 0x20 steps of 10
    EXPECT_EQ(Spin(20)->MaxValue(), 65535);
    EXPECT_EQ(Lbl(111)->text(), QStringLiteral("s"));
    EXPECT_EQ(Lbl(110)->text(), QStringLiteral("ms"));
    struct Case {
        int spin, value;
        const char* steps;
    } cases[] = {{19, 12, "02"}, {20, 25, "02"}, {20, 35, "04"}, {20, 320, "20"}};
    for (const Case& c : cases) {
        Spin(c.spin)->SetValue(c.value);
        m->ScreenToImage();
        const int line = c.spin - 18;
        // Digits 12 and 13 of the record hold the Time On step count.
        EXPECT_EQ(Rec(line).mid(12, 2), QString::fromLatin1(c.steps)) << c.value;
    }
    EXPECT_EQ(Rec(8).mid(14, 2), QStringLiteral("FF")); // Input 1: always FF
}

TEST_F(ConfigPage, SixteenDigitRecordsStaySixteen) {
    auto lines = FreeLines();
    // Cutting the four used-flags leaves each record at 16 digits, and the common text is given
    // without its 18 flags.
    for (QString& l : lines)
        l = l.left(16);
    SetImage(lines, DefaultDigits());
    m->ImageToScreen();
    m->ScreenToImage();
    for (int line = 1; line <= 8; ++line)
        EXPECT_EQ(Rec(line).size(), 16) << line;
    EXPECT_EQ(Common().size(), 36);
}

TEST_F(ConfigPage, CommonParametersCollected) {
    SetImage(FreeLines(), Params(DefaultDigits()));
    m->ImageToScreen();
    // With the first radio button, 10 is stored as 0A with bit 7 set, giving 8A; with the second
    // button it stays 0A.
    Spin(10)->SetValue(10);
    m->RadioButton1->setChecked(true);
    // DipSwitchMode is written unchanged at digits 20 and 21.
    m->DipSwitchMode = 0x12;
    Combo(93)->setCurrentIndex(3);
    Spin(36)->SetValue(2);
    // The expected 11 follows from this mask: Credit and value 03 masked with 01 leaves 1, and
    // LCD, the second display type, has code 1.
    m->DisplayDataMask = 0x01;
    Combo(67)->setCurrentIndex(2); // "LCD"
    m->LoadDisplayShowList();
    Combo(68)->setCurrentIndex(1); // "Credit and value" = 03
    // The flags are taken before collecting to show that ScreenToImage leaves them as they were.
    const QString flags = Common().mid(36);
    m->ScreenToImage();
    EXPECT_EQ(Common().mid(18, 2), QStringLiteral("8A"));
    EXPECT_EQ(Common().mid(20, 2), QStringLiteral("12"));
    EXPECT_EQ(Common().mid(26, 2), QStringLiteral("11"));
    // Item 3 of combo 93 gives the high digit and the two decimals of spin 36 the low one.
    EXPECT_EQ(Common().mid(28, 2), QStringLiteral("32"));
    EXPECT_EQ(Common().mid(30, 2), QStringLiteral("02")); // dsp_opt of LCD
    EXPECT_EQ(Common().mid(36), flags);
    m->RadioButton2->setChecked(true);
    Combo(67)->setCurrentIndex(0);
    Combo(93)->setCurrentIndex(-1); // no selection counts as the first item
    m->ScreenToImage();
    EXPECT_EQ(Common().mid(18, 2), QStringLiteral("0A"));
    // Display index 0, No display, is written as FF.
    EXPECT_EQ(Common().mid(26, 2), QStringLiteral("FF"));
    // With no selection the item digit is 0, and the decimals stay 2.
    EXPECT_EQ(Common().mid(28, 2), QStringLiteral("02"));
    // Item 1 without a show choice looks up "Not programmed" (missing: FF).
    Combo(67)->setCurrentIndex(1);
    m->LoadDisplayShowList();
    m->ScreenToImage();
    // LED is code 0, and the missing key's FF masked with 01 leaves the low digit 1.
    EXPECT_EQ(Common().mid(26, 2), QStringLiteral("01"));
}

TEST_F(ConfigPage, ParametersShownWithTheirLimits) {
    QString digits = DefaultDigits();
    digits.replace(0, 2, QStringLiteral("00"));  // Credit 0 shows 1
    digits.replace(18, 2, QStringLiteral("8A")); // 10 with "m"
    digits.replace(20, 2, QStringLiteral("12")); // DIP mode 12
    digits.replace(26, 2, QStringLiteral("11")); // LED, show 1
    digits.replace(28, 2, QStringLiteral("39")); // item 3, decimals 9 shows 3
    SetImage(FreeLines(), Params(digits));
    m->ImageToScreen();
    EXPECT_EQ(Spin(1)->Value(), 1);
    EXPECT_EQ(Spin(10)->Value(), 10);
    EXPECT_TRUE(m->RadioButton1->isChecked());
    // Code 12 is the third entry of the Dip switch modes section, so index 2.
    EXPECT_EQ(Combo(69)->currentIndex(), 2);
    EXPECT_EQ(m->DipSwitchMode, 0x12);
    // The high digit 1 of 11 selects LCD at index 2, after No display and LED, and the low digit 1
    // selects its Credit option.
    EXPECT_EQ(Combo(67)->currentIndex(), 2);
    EXPECT_EQ(Combo(68)->currentText(), QStringLiteral("Credit"));
    EXPECT_FALSE(Combo(68)->isHidden());
    EXPECT_TRUE(Combo(93)->isHidden()); // show 01 needs no value
    EXPECT_EQ(Combo(93)->currentIndex(), 3);
    EXPECT_EQ(Spin(36)->Value(), 3);
    // Display type code 0 is the first display type; 0xFF none.
    digits.replace(26, 2, QStringLiteral("03"));
    m->SetCommonParametersText(Params(digits));
    m->ImageToScreen();
    // Code 0 is LED at index 1, whose option 03 is named Value.
    EXPECT_EQ(Combo(67)->currentIndex(), 1);
    EXPECT_EQ(Combo(68)->currentText(), QStringLiteral("Value"));
    EXPECT_FALSE(Combo(93)->isHidden());
    digits.replace(26, 2, QStringLiteral("FF"));
    m->SetCommonParametersText(Params(digits));
    m->ImageToScreen();
    // FF selects No display at index 0, which offers no show option, so combo 68 has no selection.
    EXPECT_EQ(Combo(67)->currentIndex(), 0);
    EXPECT_EQ(Combo(68)->currentIndex(), -1);
    EXPECT_TRUE(Combo(68)->isHidden());
}

TEST_F(ConfigPage, VisibilityFollowsTheFlags) {
    auto lines = FreeLines();
    lines[0] = QStringLiteral("0103FFFFFFFF0100YNYN"); // sorter: eight boxes only
    lines[1] = QStringLiteral("0000FFFFFFFF1414YYYN");
    lines[2] = QStringLiteral("050001FFFFFF1414YYNN");
    lines[3] = QStringLiteral("0786BFFFFFFF0101NNNN");
    // Only common flag 0 (Credit, spin 1) and flag 9 (time multiplier, spin 10 and its radio
    // buttons) are Y; the other common edits checked here are hidden.
    QString flags(18, 'N');
    flags[0] = 'Y';
    flags[9] = 'Y';
    SetImage(lines, Params(DefaultDigits(), flags));
    m->ImageToScreen();
    EXPECT_FALSE(Spin(1)->isHidden());
    EXPECT_FALSE(Lbl(79)->isHidden());
    EXPECT_TRUE(Spin(2)->isHidden());
    EXPECT_FALSE(Spin(10)->isHidden());
    EXPECT_FALSE(m->RadioButton1->isHidden());
    EXPECT_TRUE(Spin(9)->isHidden());
    EXPECT_TRUE(Lbl(166)->isHidden());
    EXPECT_FALSE(m->Panel[132]->isHidden());
    EXPECT_TRUE(m->Panel[122]->isHidden());
    EXPECT_FALSE(m->Panel[123]->isHidden());
    EXPECT_FALSE(Spin(43)->isHidden());
    EXPECT_EQ(Spin(43)->Value(), 1);
    EXPECT_FALSE(Lbl(89)->isHidden());
    EXPECT_FALSE(Combo(97)->isHidden());
    EXPECT_EQ(Combo(97)->currentText(), QStringLiteral("Timeout"));
    EXPECT_TRUE(Combo(94)->isHidden());
    EXPECT_FALSE(Lbl(104)->isHidden());
    EXPECT_TRUE(Spin(28)->isHidden() == false);
    EXPECT_TRUE(Spin(27)->isHidden());
    // Free outputs have no level button; the others show their level.
    EXPECT_TRUE(m->SpeedButton[18]->isHidden());
    EXPECT_FALSE(m->SpeedButton[16]->isHidden());
    EXPECT_EQ(Glyph(16), QStringLiteral("B1I"));
    EXPECT_EQ(Glyph(14), QStringLiteral("B0I"));
    EXPECT_TRUE(m->SpeedButton[19]->isHidden()); // In 2/Out 7 free
}

// A value line shows its Time Off edit by flag 18 like every other line, and
// its value edit beside it: neither covers the other.
TEST_F(ConfigPage, ValueLinesShowTimeOffBesideTheValue) {
    auto lines = FreeLines();
    lines[0] = QStringLiteral("050501FFFFFF0A0AYYNN");
    lines[1] = QStringLiteral("060002FFFFFF1414YYNN");
    lines[2] = QStringLiteral("050003FFFFFF1414YNNN"); // no Time Off by its flag
    SetImage(lines, Params(DefaultDigits()));
    m->ImageToScreen();
    const struct {
        int timeOff, unit, value;
        bool shown;
    } cases[] = {{27, 125, 41, true}, {28, 124, 42, true}, {29, 123, 43, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(Spin(c.timeOff)->isHidden(), !c.shown) << c.timeOff;
        EXPECT_EQ(Lbl(c.unit)->isHidden(), !c.shown) << c.unit;
        EXPECT_FALSE(Spin(c.value)->isHidden()) << c.value;
        // Each edit and its unit label must sit beside the value edit without their geometries
        // overlapping.
        EXPECT_FALSE(Spin(c.timeOff)->geometry().intersects(Spin(c.value)->geometry()));
        EXPECT_FALSE(Lbl(c.unit)->geometry().intersects(Spin(c.value)->geometry()));
    }
    EXPECT_EQ(Spin(27)->Value(), 50); // 0x0A steps of 5
    EXPECT_FALSE(Lbl(98)->isHidden());
    EXPECT_FALSE(Lbl(89)->isHidden());
    // Label 89 must not overlap the column headers 97, 98 and 104.
    for (int header : {97, 98, 104})
        EXPECT_FALSE(Lbl(89)->geometry().intersects(Lbl(header)->geometry())) << header;
}

TEST_F(ConfigPage, InputLinesGlyphsAndImpulseCounts) {
    struct Case {
        const char* rec;
        bool count;
        const char* label;
        const char* level;
        const char* impulse;
    } cases[] = {
        {"8701FFFFFFFF01FFYNNN", true, "Div.", "B1P", "BUP"},
        {"8383FFFFFFFF01FFYNNN", true, "Imp.", "B83", "BDN"},
        {"8300FFFFFFFF01FFYNNN", false, "", "B1", ""},
        {"8385FFFFFFFF01FFYNNN", false, "", "", ""},
    };
    for (const Case& c : cases) {
        // The glyphs are cleared before each case, so a picture left by the previous case cannot
        // pass the check.
        for (int b : {19, 5})
            m->SpeedButton[size_t(b)]->setProperty("glyph", QString());
        auto lines = FreeLines();
        lines[6] = QString::fromLatin1(c.rec);
        // Digits 4 and 5 set the impulse count to 3, which spin 11 shows for counting types.
        lines[6].replace(4, 2, QStringLiteral("03"));
        SetImage(lines, Params(DefaultDigits()));
        m->ImageToScreen();
        // Types 8701 and 8383 show the impulse edit with its label; 8300 and 8385 do not.
        EXPECT_EQ(!Spin(11)->isHidden(), c.count) << c.rec;
        if (c.count) {
            EXPECT_EQ(Spin(11)->Value(), 3);
            EXPECT_EQ(Lbl(167)->text(), QString::fromLatin1(c.label));
        }
        EXPECT_EQ(Glyph(19), QString::fromLatin1(c.level)) << c.rec;
        EXPECT_EQ(Glyph(5), QString::fromLatin1(c.impulse)) << c.rec;
        // The impulse button is hidden exactly when no impulse glyph is expected.
        EXPECT_EQ(m->SpeedButton[5]->isHidden(), QByteArray(c.impulse).isEmpty()) << c.rec;
    }
    // Input 1 of type 05: neither picture, both buttons hidden.
    auto lines = FreeLines();
    lines[7] = QStringLiteral("8005FFFFFFFF01FFYNNN");
    SetImage(lines, Params(DefaultDigits()));
    m->ImageToScreen();
    EXPECT_TRUE(m->SpeedButton[20]->isHidden());
    EXPECT_TRUE(m->SpeedButton[21]->isHidden());
    // In 2/Out 7 with an output function gets the output glyph.
    lines[6] = QStringLiteral("0084FFFFFFFF0101YYNN");
    SetImage(lines, Params(DefaultDigits()));
    m->ImageToScreen();
    EXPECT_EQ(Glyph(19), QStringLiteral("B1I"));
    EXPECT_FALSE(m->SpeedButton[19]->isHidden());
}

TEST_F(ConfigPage, TimeUnitsOfMinuteCapableLines) {
    auto lines = FreeLines();
    lines[0] = QStringLiteral("0384FFFFFFFF0101YYNN");
    lines[1] = QStringLiteral("0404FFFFFFFF0101YYNN");
    lines[2] = QStringLiteral("0204FFFFFFFF0101YYNN");
    QString digits = DefaultDigits();
    // Byte 9 is 81: multiplier 1 with bit 7 set, the minute choice of the first radio button.
    digits.replace(18, 2, QStringLiteral("81"));
    SetImage(lines, Params(digits));
    m->ImageToScreen();
    EXPECT_EQ(Lbl(110)->text(), QStringLiteral("m")); // "84": step 5 but minute-capable
    EXPECT_EQ(Spin(19)->Increment(), 5);
    EXPECT_EQ(Lbl(111)->text(), QStringLiteral("m"));
    // Type 0204 does not follow the minute choice and stays in seconds.
    EXPECT_EQ(Lbl(112)->text(), QStringLiteral("s"));
    m->RadioButton2->setChecked(true); // the click handler
    EXPECT_EQ(Lbl(110)->text(), QStringLiteral("s"));
    EXPECT_EQ(Lbl(111)->text(), QStringLiteral("s"));
}

TEST_F(ConfigPage, TimeoutCheckCorrectsUntilNothingIsLeft) {
    auto lines = FreeLines();
    lines[0] = QStringLiteral("0004FFFFFFFF0A01YNNN"); // Time On 10 (step 1)
    lines[1] = QStringLiteral("0005FFFFFFFF0501YNNN"); // Time On 5 (step 1)
    QString digits = DefaultDigits();
    digits.replace(0, 2, QStringLiteral("0A"));  // Credit 10
    digits.replace(16, 2, QStringLiteral("3C")); // warning 60
    SetImage(lines, Params(digits));
    // Clearing first makes Shown list only the messages of this display.
    MessageScript::Clear();
    m->ImageToScreen();
    // The warning of 60 raises the message twice, and afterwards spin 9 holds 10.
    EXPECT_EQ(MessageScript::Shown(), (QStringList{"Timeout warning is bigger than timer value",
                                                   "Timeout warning is bigger than timer value"}));
    EXPECT_EQ(Spin(9)->Value(), 10);
    // Hidden warning: no check at all.
    SetImage(lines, Params(digits, QString(8, 'Y') + 'N' + QString(9, 'Y')));
    MessageScript::Clear();
    m->ImageToScreen();
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
    // Without the check, the byte 3C shows unchanged as 60.
    EXPECT_EQ(Spin(9)->Value(), 60);
}

TEST_F(ConfigPage, MatchingFindsTheFunctionOfEachLine) {
    Write(QStringLiteral("io.ini"),
          "[OUTPUTS]\r\nFree=FFFFFFFFFFFFFFFFNNNY\r\nA=0104FFFFFFFF0000YYYN\r\n"
          "B=0183FFFFFFFF0000NNNY\r\n[INPUTS]\r\nOff=FFFFFFFFFFFFFFFFNNNN\r\n"
          "[A]\r\nNote=Function A\r\nCredit=05Y\r\nTime out warning=00Y\r\ndisplay mask=13\r\n"
          "dip switches=00\r\n[B]\r\nNote=Function B\r\nBonus1lev=FFY\r\ndip switches=0102\r\n");
    // The lists are filled again so that the new catalog is used.
    FillLists();
    auto lines = FreeLines();
    // A 16-digit record gets the four used-flags of the function it matches.
    lines[0] = QStringLiteral("0183050000000000");     // V3 of 0104: A, the earlier entry
    lines[1] = QStringLiteral("0185FFFFFFFFFFFFYYYY"); // no match
    lines[2] = QStringLiteral("0103100000000000");
    lines[4] = QStringLiteral("0786BFFFFFFF0000");
    lines[7] = QStringLiteral("FFFFFFFFFFFFFFFF");
    SetImage(lines, DefaultDigits() + QString(18, 'Y'));
    m->ApplyLineFunctions();
    EXPECT_EQ(Rec(1), QStringLiteral("0183050000000000YYYN"));
    // A record that matches no function gets NNNN flags and no combo selection.
    EXPECT_EQ(Rec(2), QStringLiteral("0185FFFFFFFFFFFFNNNN"));
    EXPECT_EQ(Combo(100)->currentIndex(), 1);
    EXPECT_EQ(Combo(101)->currentIndex(), -1);
    EXPECT_EQ(Lbl(126)->text(), QStringLiteral("Function A"));
    EXPECT_EQ(Combo(107)->currentIndex(), -1); // Input 1 matched "Free" of OUTPUTS
    EXPECT_EQ(Combo(106)->currentIndex(), 0);
    const QString flags = Common().mid(36);
    EXPECT_EQ(flags[0], QLatin1Char('Y'));                // Credit used by A
    EXPECT_EQ(flags[1], QLatin1Char('N'));                // B is not on any line
    EXPECT_EQ(flags[8], QLatin1Char('Y'));                // time-out warning line 0786 BF
    EXPECT_EQ(Common().mid(34, 2), QStringLiteral("05")); // sorter mask 05 | 10
    EXPECT_EQ(m->DisplayDataMask, 0x03);
    EXPECT_EQ(m->AllowedDipModes, QString()); // "00", then a free line without the key
    // The catalog is read afresh: an edited io.ini takes effect at the next pass.
    Write(QStringLiteral("io.ini"),
          "[OUTPUTS]\r\nFree=FFFFFFFFFFFFFFFFNNNY\r\nA=0104FFFFFFFF0000YYYN\r\n"
          "B=0183FFFFFFFF0000NNNY\r\n[INPUTS]\r\nOff=FFFFFFFFFFFFFFFFNNNN\r\n"
          "[A]\r\nNote=Changed\r\n");
    // Without FillLists the pass reads io.ini again; A no longer has a Credit key, so flag 0 turns
    // N.
    m->ApplyLineFunctions();
    EXPECT_EQ(Lbl(126)->text(), QStringLiteral("Changed"));
    EXPECT_EQ(Common().mid(36, 1), QStringLiteral("N"));
}

TEST_F(ConfigPage, MatchingStopsAtARecordThatIsNotHex) {
    auto lines = FreeLines();
    lines[2].clear();
    SetImage(lines, Params(DefaultDigits()));
    EXPECT_THROW(m->ApplyLineFunctions(), EConvertError);
    // The resets and the lines before stay.
    EXPECT_EQ(Rec(3), QStringLiteral("NNNN"));
    EXPECT_EQ(Rec(1), QStringLiteral("FFFFFFFFFFFFFFFFNNNY"));
}

TEST_F(ConfigPage, DisplayStopsAtAFieldThatIsNotHex) {
    // Only eight digits are given, so the fields after them cannot be read as hex.
    SetImage(FreeLines(), QStringLiteral("01000000"));
    EXPECT_THROW(m->ImageToScreen(), EConvertError);
    // The Credit byte 01 at the start was shown before the error stopped the display.
    EXPECT_EQ(Spin(1)->Value(), 1);
    EXPECT_TRUE(Spin(19)->isHidden()); // hidden ones stay hidden
}

TEST_F(ConfigPage, SorterLinesOfOutputs4To6) {
    auto lines = FreeLines();
    lines[4] = QStringLiteral("0103FFFFFFFF0F00NNNN");
    lines[5] = QStringLiteral("0183FFFFFFFF0F00NNNN");
    SetImage(lines, Params(DefaultDigits()));
    m->ImageToScreen();
    EXPECT_EQ(Lbl(130)->text(), QStringLiteral("Sorter"));
    EXPECT_FALSE(Spin(23)->isHidden());
    EXPECT_EQ(Spin(23)->Value(), 75);
    EXPECT_FALSE(m->Panel[136]->isHidden());
    EXPECT_TRUE(m->Panel[126]->isHidden());
    // The sorter line takes the used-flags YNNY in place of the record's NNNN.
    EXPECT_EQ(Rec(5).mid(16), QStringLiteral("YNNY"));
    EXPECT_EQ(Rec(6).mid(16), QStringLiteral("NNNN")); // type 83 is no sorter line here
    EXPECT_FALSE(Lbl(91)->isHidden());
    EXPECT_EQ(Combo(66)->currentIndex(), -1); // no separator preset names output 5 alone
    lines[3] = QStringLiteral("0103FFFFFFFF0100NNNN");
    lines[4] = QStringLiteral("0103FFFFFFFF0100NNNN");
    lines[5] = FreeLineRecord;
    SetImage(lines, Params(DefaultDigits()));
    m->ImageToScreen();
    EXPECT_EQ(Combo(66)->currentText(), QStringLiteral("Three ways"));
    SetImage(FreeLines(), Params(DefaultDigits()));
    m->ImageToScreen();
    // When every line is free, the first preset, No sorter, is selected.
    EXPECT_EQ(Combo(66)->currentIndex(), 0);
}

} // namespace
