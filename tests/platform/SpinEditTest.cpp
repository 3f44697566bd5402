/*
 * Tests TSpinEdit, an integer edit that keeps its text as typed while Value() reads that text
 * through the limits. Text that is no number reads as the minimum, values are clamped only when
 * the minimum and maximum differ, and Change fires whenever the text changes. The key test drives
 * a real window, so focus handling and key filtering both run.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "platform/SpinEdit.h"
#include "tests/support/UserInput.h"

namespace {

struct Fixture {
    TSpinEdit spin;
    int changes = 0;
    Fixture(int min, int max) {
        spin.SetMinValue(min);
        spin.SetMaxValue(max);
        // changes counts every Change from this point on. Setting the limits above fires none, as
        // SettingALimitKeepsTheText shows.
        QObject::connect(&spin, &TSpinEdit::Change, [this] { ++changes; });
    }
};

TEST(SpinEdit, StoresItsProperties) {
    TSpinEdit spin;
    spin.SetMinValue(2);
    spin.SetMaxValue(40);
    spin.SetIncrement(5);
    EXPECT_EQ(spin.MinValue(), 2);
    EXPECT_EQ(spin.MaxValue(), 40);
    EXPECT_EQ(spin.Increment(), 5);
}

TEST(SpinEdit, SetValueClampsOnlyWhenLimitsDiffer) {
    struct Case {
        int min, max, set, value;
    };
    // When min equals max the limits are off: with 5..5, setting 100 stays 100 and -7 stays -7.
    // With -5..5, -9 becomes -5.
    const Case cases[] = {
        {0, 10, 5, 5},  {0, 10, -3, 0},   {0, 10, 11, 10}, {5, 5, 100, 100},
        {5, 5, -7, -7}, {0, 0, 255, 255}, {-5, 5, -9, -5}, {0, 255, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " set " << c.set);
        Fixture f(c.min, c.max);
        f.spin.SetValue(c.set);
        EXPECT_EQ(f.spin.Value(), c.value);
        EXPECT_EQ(f.spin.Text(), QString::number(c.value));
    }
}

TEST(SpinEdit, TextThatIsNoNumberReadsAsTheMinimum) {
    Fixture f(3, 9);
    for (const char* text : {"", "abc", "1.5", "--"}) {
        f.spin.SetText(text);
        EXPECT_EQ(f.spin.Text(), text);
        // "", "abc", "1.5" and "--" all read as the minimum 3, while the text itself is kept
        // unchanged.
        EXPECT_EQ(f.spin.Value(), 3) << text;
    }
    f.spin.SetText("$8");
    // A $ prefix is read as hex, so "$8" gives 8.
    EXPECT_EQ(f.spin.Value(), 8);
    f.spin.SetValue(3); // same number as the garbage read, but the text changes
    EXPECT_EQ(f.spin.Text(), "3");
}

TEST(SpinEdit, ChangeFiresOnEveryTextChange) {
    Fixture f(0, 100);
    f.spin.SetValue(10);
    EXPECT_EQ(f.changes, 1);
    f.spin.SetValue(10); // same text: no change
    EXPECT_EQ(f.changes, 1);
    f.spin.SetValue(500);
    // 500 is clamped to 100, and the text goes from "10" to "100", so Change fires.
    EXPECT_EQ(f.changes, 2);
    f.spin.SetText("x");
    EXPECT_EQ(f.changes, 3);
}

// Only digits and a sign get in, and no text past the limits that further
// typing could not bring back; Return, and leaving the edit with Tab, show
// the value the text reads as.
TEST(SpinEdit, KeysMakeOnlyNumbersAndReturnOrLeavingShowsTheValue) {
    struct Case {
        int min, max;
        const char* typed;
        const char* shown; // after the keys
        const char* ended; // after Return or Tab
    };
    // A key is refused when no further typing could bring the text back within the limits. With
    // 2..254, "255" stops at "25" because 255 exceeds the maximum. "0" is kept because more digits
    // could still bring it into range, but it ends as 2. With 0..3, "9" is refused entirely.
    // Letters, $, spaces, and a minus where no negative is allowed are dropped. With -5..5, "-"
    // alone ends as -5.
    const Case cases[] = {
        {2, 254, "1O", "1", "2"},    {2, 254, "77x", "77", "77"},
        {2, 254, "255", "25", "25"}, {2, 254, "abc", "", "2"},
        {2, 254, "0", "0", "2"},     {2, 254, "-7", "7", "7"},
        {1, 255, "300", "30", "30"}, {1, 255, "0", "0", "1"},
        {1, 255, "$1F", "1", "1"},   {0, 3, "9", "", "0"},
        {0, 1, "2", "", "0"},        {5, 255, "4", "4", "5"},
        {5, 255, "40", "40", "40"},  {-5, 5, "-9", "-", "-5"},
        {-5, 5, "+3", "+3", "3"},    {0, 0, "-123x", "-123", "-123"},
        {0, 255, "1 2", "12", "12"},
    };
    QWidget window;
    auto* spin = new TSpinEdit(&window);
    // This line edit is the focus target that Tab must reach.
    auto* next = new QLineEdit(&window);
    next->move(0, 40);
    int changes = 0;
    QObject::connect(spin, &TSpinEdit::Change, [&] { ++changes; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the window did not become active";
    // Every case runs twice, once ending with Return and once with Tab. The limits are set anew
    // each time, and Retype replaces the previous text.
    for (const int end : {int(Qt::Key_Return), int(Qt::Key_Tab)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " typed " << c.typed
                                            << (end == Qt::Key_Tab ? ", Tab" : ", Return"));
            spin->SetMinValue(c.min);
            spin->SetMaxValue(c.max);
            spin->setFocus();
            ASSERT_TRUE(spin->hasFocus());
            Retype(spin, QString::fromLatin1(c.typed));
            EXPECT_EQ(spin->Text().toStdString(), c.shown);
            const int before = changes;
            QTest::keyClick(spin, Qt::Key(end));
            if (end == Qt::Key_Tab) EXPECT_TRUE(next->hasFocus()) << "Tab did not move the focus";
            EXPECT_EQ(spin->Text().toStdString(), c.ended);
            EXPECT_EQ(spin->Value(), QString(c.ended).toInt());
            // Ending fires Change only when it rewrites the text: "1" becoming "2" fires once,
            // while "77" staying "77" fires nothing.
            EXPECT_EQ(changes, before + (spin->Text() != c.shown ? 1 : 0));
        }
    }
}

TEST(SpinEdit, CorrectShowsWhatTheTextReadsAs) {
    Fixture f(3, 9);
    f.spin.SetText("");
    int before = f.changes;
    // Correct writes the value the text reads as, here the minimum 3, and that text change fires
    // Change.
    f.spin.Correct();
    EXPECT_EQ(f.spin.Text(), "3");
    EXPECT_EQ(f.changes, before + 1);
    f.spin.SetValue(4);
    f.spin.SetMinValue(6); // the text stays, the value reads as the new limit
    EXPECT_EQ(f.spin.Text(), "4");
    EXPECT_EQ(f.spin.Value(), 6);
    f.spin.Correct();
    EXPECT_EQ(f.spin.Text(), "6");
    before = f.changes;
    f.spin.Correct(); // nothing to correct: no change
    EXPECT_EQ(f.changes, before);
}

TEST(SpinEdit, StepsWithTheIncrementWithinTheLimits) {
    Fixture f(0, 20);
    f.spin.SetIncrement(7);
    f.spin.SetValue(10);
    // 10 + 7 = 17. The next step would give 24, which is capped at the maximum 20.
    f.spin.stepUp();
    EXPECT_EQ(f.spin.Value(), 17);
    f.spin.stepUp();
    EXPECT_EQ(f.spin.Value(), 20);
}

TEST(SpinEdit, SettingALimitKeepsTheText) {
    Fixture f(0, 100);
    f.spin.SetValue(50);
    const int before = f.changes;
    f.spin.SetMinValue(60);
    f.spin.SetMaxValue(70);
    EXPECT_EQ(f.spin.Text(), "50");
    EXPECT_EQ(f.changes, before);
    EXPECT_EQ(f.spin.Value(), 60);
    // Writing the value back replaces the text "50" with "60".
    f.spin.SetValue(f.spin.Value());
    EXPECT_EQ(f.spin.Value(), 60);
}

} // namespace
