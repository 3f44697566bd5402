#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "platform/SpinEdit.h"

namespace {

struct Fixture {
    TSpinEdit spin;
    int changes = 0;
    Fixture(int min, int max) {
        spin.SetMinValue(min);
        spin.SetMaxValue(max);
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
        EXPECT_EQ(f.spin.Value(), 3) << text;
    }
    f.spin.SetText("$8");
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
    EXPECT_EQ(f.changes, 2);
    f.spin.SetText("x");
    EXPECT_EQ(f.changes, 3);
}

TEST(SpinEdit, UserMayTypeAnyTextAndStep) {
    Fixture f(0, 20);
    f.spin.SetIncrement(7);
    f.spin.SetValue(1);
    f.spin.selectAll();
    for (QChar c : QStringLiteral("q9")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&f.spin, &press);
    }
    EXPECT_EQ(f.spin.Text(), "q9");
    EXPECT_EQ(f.spin.Value(), 0);
    EXPECT_GE(f.changes, 3);
    f.spin.SetValue(10);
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
    f.spin.SetValue(f.spin.Value());
    EXPECT_EQ(f.spin.Value(), 60);
}

} // namespace
