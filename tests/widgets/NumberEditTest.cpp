/*
 * Checks the number-conversion helpers, the value and text rules of TumNumberEdit, and the text
 * layout that its base TumEdit paints with. The edit tests drive the control with synthetic key
 * events and count OnChange signals. Each expected count therefore follows from how often the text
 * really changed, including rejected text that is then put back. The painting tests fix the font,
 * its antialiasing and the widget size, so the layout from TextLayout can be compared with the
 * pixels that Render produces.
 */
#include <gtest/gtest.h>

#include <QFocusEvent>

#include "WidgetTestSupport.h"
#include "widgets/SysColors.h"
#include "widgets/umEdit.h"

// ---- conversion functions -------------------------------------------------

TEST(UmEditConversions, FixedWidthTexts) {
    // The Byte and Word forms pad to a fixed width in upper case, so zero still gives two digits.
    EXPECT_EQ(ByteToHex(0x00), "00");
    EXPECT_EQ(ByteToHex(0xA5), "A5");
    EXPECT_EQ(WordToHex(0x0F3C), "0F3C");
    // Binary pads to 8 digits for a byte and 16 for a word; 0x81 has only its top and bottom bits
    // set.
    EXPECT_EQ(ByteToBin(0x81), "10000001");
    EXPECT_EQ(WordToBin(0x8001), "1000000000000001");
}

// The trimmed forms drop leading zeros but keep a single "0". A negative number shows its 32-bit
// two's-complement pattern, so -1 gives eight F's and the int minimum gives a 1 followed by 31
// zeros.
TEST(UmEditConversions, TrimmedTexts) {
    struct Case {
        int n;
        const char* hex;
        const char* bin;
    };
    const Case cases[] = {
        {0, "0", "0"},
        {1, "1", "1"},
        {255, "FF", "11111111"},
        {0x1000, "1000", "1000000000000"},
        {-1, "FFFFFFFF", "11111111111111111111111111111111"},
        {std::numeric_limits<int>::min(), "80000000", "10000000000000000000000000000000"}};
    for (const Case& c : cases) {
        // Streaming c.n puts the failing input into the message.
        EXPECT_EQ(IntToHexTrimmed(c.n), c.hex) << c.n;
        EXPECT_EQ(IntToBinTrimmed(c.n), c.bin) << c.n;
    }
}

// An empty string reads as 0 with ok set true. A bad character still takes a digit place, adding
// nothing, and clears ok: "1G" becomes 1*16 + 0 = 0x10.
TEST(UmEditConversions, ReadingHexAndBinary) {
    bool ok = false;
    EXPECT_EQ(HexToInt("", &ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(HexToInt("fE"), 254);
    EXPECT_EQ(HexToInt("FFFFFFFF"), -1);
    // Only the low 32 bits survive: 0x123456789 loses its top digit.
    EXPECT_EQ(HexToInt("123456789"), 0x23456789); // the ninth digit wraps out
    EXPECT_EQ(HexToInt("1G", &ok), 0x10);
    EXPECT_FALSE(ok);
    EXPECT_EQ(BinToInt(""), 0);
    EXPECT_EQ(BinToInt("101"), 5);
    // BinToInt has no ok flag; "1x1" is read as 1, 0, 1, which is 5.
    EXPECT_EQ(BinToInt("1x1"), 5); // any other character counts as 0
}

// ---- TumNumberEdit ---------------------------------------------------------

class NumberEdit : public ::testing::Test {
protected:
    // The control shared with the OnChange connection made in SetUp.
    TumNumberEdit edit;
    // Tests set this back to 0 after setup calls that change the text themselves.
    int changes = 0;
    void SetUp() override {
        // Every emission must name this edit as its sender. The lambda captures the fixture, which
        // owns the edit, so the connection cannot outlive it.
        QObject::connect(&edit, &TumNumberEdit::OnChange, [this](QObject* s) {
            EXPECT_EQ(s, &edit);
            ++changes;
        });
    }
};

TEST_F(NumberEdit, StartsAtZero) {
    // A separate fresh control, so the defaults are seen before anything is set on it. A MaxValue
    // of 0 means no upper limit, as UnlimitedCounterAcceptsLargeValues shows.
    TumNumberEdit e;
    EXPECT_EQ(e.text(), "0");
    EXPECT_EQ(e.Value(), 0);
    EXPECT_EQ(e.Kind(), neDec);
    EXPECT_EQ(e.MaxValue(), 0);
    EXPECT_EQ(e.Alignment(), taLeftJustify);
    EXPECT_EQ(e.ColorDisabled(), clWindow());
}

// With a maximum of 255, "2" and "5" are taken. "6" makes 256, so the text goes back to "25" and
// the caret goes back to where it stood before the key, position 2.
TEST_F(NumberEdit, TypingAboveTheLimitRollsBackWithTheCaret) {
    edit.SetMaxValue(255);
    edit.clear();
    changes = 0;
    TypeText(&edit, "256");
    EXPECT_EQ(edit.text(), "25");
    EXPECT_EQ(edit.cursorPosition(), 2);
    EXPECT_EQ(edit.Value(), 25);
    // "2", "5", then the rejected "256" and the restored "25".
    EXPECT_EQ(changes, 4);

    // A rejected character typed in the middle puts the caret back there.
    edit.setCursorPosition(1);
    // Typing at position 1 makes "295", which is above 255. The text is restored with the caret at
    // 1, not at the end.
    TypeChar(&edit, '9');
    EXPECT_EQ(edit.text(), "25");
    EXPECT_EQ(edit.cursorPosition(), 1);
    EXPECT_EQ(edit.Value(), 25);
}

// The text may not be longer than the maximum written out, three digits for 255. So "025" fits,
// but "0025" is refused although its value, 25, is allowed.
TEST_F(NumberEdit, LengthRuleRejectsLeadingZeros) {
    edit.SetMaxValue(255);
    edit.setText("025");
    EXPECT_EQ(edit.Value(), 25);
    edit.setCursorPosition(0);
    TypeChar(&edit, '0'); // "0025": value allowed, text too long
    EXPECT_EQ(edit.text(), "025");
    EXPECT_EQ(edit.cursorPosition(), 0);
}

TEST_F(NumberEdit, EmptyTextIsZero) {
    edit.SetValue(17);
    changes = 0;
    edit.selectAll();
    // Backspace with a full selection deletes everything in one change; the event text "\b" goes
    // with the key code.
    TypeKey(&edit, Qt::Key_Backspace, "\b");
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(edit.Value(), 0);
    EXPECT_EQ(changes, 1);
}

// SetValue keeps the value between 0 and MaxValue, and lowering MaxValue pulls a larger value down
// with it.
TEST_F(NumberEdit, SetValueClamps) {
    // Negative values are clamped even while MaxValue is 0, which means no upper limit.
    edit.SetValue(-5);
    EXPECT_EQ(edit.text(), "0");
    EXPECT_EQ(edit.Value(), 0);
    edit.SetMaxValue(255);
    edit.SetValue(300);
    EXPECT_EQ(edit.text(), "255");
    EXPECT_EQ(edit.Value(), 255);
    edit.SetMaxValue(100); // below the value: the value follows
    EXPECT_EQ(edit.text(), "100");
    EXPECT_EQ(edit.Value(), 100);
}

// Text set by value is written in upper case, but typed letters stay as typed. The length rule
// takes its width from "FF", so hex text here is at most two characters.
TEST_F(NumberEdit, HexEntry) {
    edit.SetKind(neHex);
    edit.SetMaxValue(255);
    edit.SetValue(255);
    EXPECT_EQ(edit.text(), "FF");
    edit.clear();
    TypeChar(&edit, 'a');
    EXPECT_EQ(edit.Value(), 10);
    edit.clear();
    TypeText(&edit, "fe");
    EXPECT_EQ(edit.text(), "fe");
    EXPECT_EQ(edit.Value(), 254);
    edit.clear();
    // A third character would make the text longer than "FF", and 0x100 is above 255 as well.
    TypeText(&edit, "100"); // longer than FF
    EXPECT_EQ(edit.text(), "10");
    EXPECT_EQ(edit.Value(), 16);
    // 'g' is not a hex character, so the text does not change.
    TypeChar(&edit, 'g');
    EXPECT_EQ(edit.text(), "10");
}

// In binary mode '2' is not an allowed character and is dropped; the "1" after it is appended,
// giving 1011, which is 11.
TEST_F(NumberEdit, BinaryEntry) {
    edit.SetKind(neBin);
    edit.SetValue(5);
    EXPECT_EQ(edit.text(), "101");
    TypeText(&edit, "21");
    EXPECT_EQ(edit.text(), "1011");
    EXPECT_EQ(edit.Value(), 11);
}

// Changing the kind rewrites neither the text nor the value. Only the next text change reads "12"
// in the new base, as PastedTextIsCheckedLikeTypedText shows.
TEST_F(NumberEdit, SetKindKeepsTheText) {
    edit.SetValue(12);
    edit.SetKind(neHex);
    EXPECT_EQ(edit.text(), "12");
    EXPECT_EQ(edit.Value(), 12);
    EXPECT_EQ(edit.AllowedChars(), "0123456789abcdefABCDEF");
}

// Letters, minus, space and the Ctrl+V control character are filtered before the text changes. So,
// unlike text above the limit, they cause no OnChange at all.
TEST_F(NumberEdit, LettersAndControlCharactersNeverReachADecimalText) {
    edit.SetValue(7);
    changes = 0;
    TypeText(&edit, "x-A ");
    TypeKey(&edit, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "7");
    EXPECT_EQ(changes, 0);
}

// With no maximum the limit is the int range. INT_MAX is taken, but one more digit or INT_MAX + 1
// set directly is rolled back to the previous text.
TEST_F(NumberEdit, DecimalAboveThirtyTwoBitsIsRejected) {
    edit.clear();
    TypeText(&edit, "2147483647");
    EXPECT_EQ(edit.Value(), 2147483647);
    TypeChar(&edit, '0');
    EXPECT_EQ(edit.text(), "2147483647");
    edit.setText("2147483648");
    EXPECT_EQ(edit.text(), "2147483647");
    EXPECT_EQ(edit.Value(), 2147483647);
}

// A MaxValue of 0 sets no cap, so a 24-bit value is taken both by typing and by SetValue.
TEST_F(NumberEdit, UnlimitedCounterAcceptsLargeValues) {
    edit.clear();
    TypeText(&edit, "16777215");
    EXPECT_EQ(edit.Value(), 16777215);
    edit.SetValue(16777215);
    EXPECT_EQ(edit.text(), "16777215");
}

// setText goes through the same check as keys: "abc" is refused and the previous text restored,
// which counts as two changes.
TEST_F(NumberEdit, PastedTextIsCheckedLikeTypedText) {
    edit.SetMaxValue(255);
    edit.SetValue(12);
    changes = 0;
    edit.setText("abc");
    EXPECT_EQ(edit.text(), "12");
    EXPECT_EQ(edit.Value(), 12);
    EXPECT_EQ(changes, 2); // the rejected text and the restored one
    edit.SetKind(neHex);
    // A text with any non-hex character is refused as a whole, unlike HexToInt, which would read
    // "1z" as 0x10.
    edit.setText("1z"); // no hex text: rejected, not read as 0x10
    EXPECT_EQ(edit.text(), "12");
    EXPECT_EQ(edit.Value(), 0x12); // the restored text is read in the new base
}

// ---- own painting ----------------------------------------------------------

class EditPainting : public ::testing::Test {
protected:
    // This fixture connects nothing to OnChange; it only looks at layout and pixels.
    TumNumberEdit edit;
    void SetUp() override {
        // A fixed monospace bold font without antialiasing keeps glyph edges free of blended
        // colours, so the ink boxes are exact.
        QFont f(QStringLiteral("DejaVu Sans Mono"), 12, QFont::Bold);
        f.setStyleStrategy(QFont::NoAntialias);
        edit.setFont(f);
        edit.resize(120, 28);
        // All the width checks below measure the text "42".
        edit.SetValue(42);
    }
    // Looks for ink only inside the layout's clip rectangle, against the background colour the
    // layout reports.
    QRect TextInk(const QImage& img, const TumEdit::TTextLayout& l) {
        return InkBox(img, l.background, l.clip);
    }
};

// Left alignment gives the margin, 2. Right alignment gives 100 - 30 - 2 - 1 = 67, one pixel more
// than the margin. Centre ignores the margin: (100 - 31) / 2 = 34.
TEST(EditGeometry, TextLeftEdge) {
    EXPECT_EQ(EditTextLeft(taLeftJustify, 100, 30, 2), 2);
    EXPECT_EQ(EditTextLeft(taRightJustify, 100, 30, 2), 67);
    EXPECT_EQ(EditTextLeft(taCenter, 100, 31, 2), 34);
    // Right alignment falls back to left when either flag is set, but centre alignment survives
    // the second flag.
    EXPECT_EQ(EffectiveEditAlignment(taRightJustify, true, false), taLeftJustify);
    EXPECT_EQ(EffectiveEditAlignment(taRightJustify, false, false), taRightJustify);
    EXPECT_EQ(EffectiveEditAlignment(taRightJustify, false, true), taLeftJustify);
    EXPECT_EQ(EffectiveEditAlignment(taCenter, false, true), taCenter);
}

TEST_F(EditPainting, RightAlignedUnlessFocused) {
    edit.SetAlignment(taRightJustify);
    TumEdit::TTextLayout l = edit.TextLayout();
    // With a frame the text is inset 2 pixels across and 1 down; NoFrameNoInset gives 1 and 0.
    EXPECT_EQ(l.marginX, 2);
    EXPECT_EQ(l.marginY, 1);
    const int textWidth = edit.fontMetrics().horizontalAdvance("42");
    // The same rule as EditTextLeft: the clip's right edge, minus the text width, the margin and
    // one more pixel.
    EXPECT_EQ(l.origin.x(), l.clip.left() + l.clip.width() - textWidth - 2 - 1);
    EXPECT_EQ(l.origin.y(), l.clip.top() + 1);
    QImage img = Render(&edit);
    QRect ink = TextInk(img, l);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GE(ink.left(), l.origin.x());
    EXPECT_LE(ink.right(), l.origin.x() + textWidth);
    // Right-aligned ink must start right of the clip centre.
    EXPECT_GT(ink.left(), l.clip.center().x());

    // Focused: left-aligned at the margin.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    // sendEvent delivers the focus event directly, so no window has to be activated for Focused()
    // to change.
    QApplication::sendEvent(&edit, &in);
    EXPECT_TRUE(edit.Focused());
    l = edit.TextLayout();
    EXPECT_EQ(l.origin.x(), l.clip.left() + 2);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &out);
    EXPECT_FALSE(edit.Focused());
    // After focus leaves, the text goes back to the right side.
    EXPECT_GT(edit.TextLayout().origin.x(), l.clip.center().x());
}

TEST_F(EditPainting, CentredText) {
    edit.SetAlignment(taCenter);
    const TumEdit::TTextLayout l = edit.TextLayout();
    const int textWidth = edit.fontMetrics().horizontalAdvance("42");
    // Centring uses integer division of the free space, as EditTextLeft does for taCenter.
    EXPECT_EQ(l.origin.x(), l.clip.left() + (l.clip.width() - textWidth) / 2);
    const QRect ink = TextInk(Render(&edit), l);
    ASSERT_FALSE(ink.isNull());
    // The gaps left and right of the ink may differ by up to 3 pixels, room for rounding and for
    // the glyphs' own side spacing.
    EXPECT_LE(std::abs((ink.left() - l.clip.left()) - (l.clip.right() - ink.right())), 3);
}

// When disabled, the layout uses ColorDisabled for the background and clGrayText for the text, and
// no black pixel may appear.
TEST_F(EditPainting, DisabledUsesColorDisabledAndGreyText) {
    edit.SetAlignment(taRightJustify);
    const QColor yellow(255, 255, 0);
    edit.SetColorDisabled(yellow);
    EXPECT_EQ(edit.ColorDisabled(), yellow);
    edit.setEnabled(false);
    const TumEdit::TTextLayout l = edit.TextLayout();
    EXPECT_EQ(l.background, yellow);
    EXPECT_EQ(l.textColor, clGrayText());
    const QImage img = Render(&edit);
    // One pixel inside the clip's left edge, at mid height, shows the disabled background.
    EXPECT_EQ(At(img, l.clip.left() + 1, l.clip.center().y()), yellow);
    const QRect grey = BoxOfColour(img, clGrayText(), l.clip);
    EXPECT_FALSE(grey.isNull());
    // The grey text still keeps the right alignment.
    EXPECT_GT(grey.left(), l.clip.center().x());
    EXPECT_TRUE(BoxOfColour(img, Qt::black, l.clip).isNull());
}

TEST_F(EditPainting, PasswordCharactersAreShown) {
    edit.setEchoMode(QLineEdit::Password);
    // In password mode each character is replaced by a mask, so the shown string differs but keeps
    // the length, two.
    EXPECT_NE(edit.TextLayout().shown, "42");
    EXPECT_EQ(edit.TextLayout().shown.size(), 2);
}

TEST_F(EditPainting, NoFrameNoInset) {
    // Without a frame the insets shrink to 1 and 0.
    edit.setFrame(false);
    const TumEdit::TTextLayout l = edit.TextLayout();
    EXPECT_EQ(l.marginX, 1);
    EXPECT_EQ(l.marginY, 0);
}
