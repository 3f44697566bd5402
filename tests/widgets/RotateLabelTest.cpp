/*
 * Tests TRotateLabel, which draws its text turned by an escapement angle in degrees, and TAMTrBmp,
 * which draws a picture with one colour left out. Angle handling is checked on the pure functions
 * NormalizeEscapement and CalcRotatedTextPos before any painting. The paint fixture gives the
 * label black text on a white palette without antialiasing, so bounding boxes of non-white pixels
 * show where and how the text lands.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "widgets/AMTrBmp.h"
#include "widgets/RotateLabel.h"
#include "widgets/SysColors.h"

// Negative angles are raised by whole turns into 0..359, so -360 gives 0. Angles above 360 are cut
// down, but a whole multiple stays 360 rather than becoming 0: 720 gives 360, and 361 gives 1.
TEST(RotateLabel, EscapementNormalisation) {
    const std::pair<int, int> cases[] = {{-30, 330}, {-360, 0}, {-400, 320}, {-720, 0},
                                         {-1, 359},  {400, 40}, {360, 360},  {720, 360},
                                         {361, 1},   {0, 0},    {90, 90}};
    for (auto [in, out] : cases)
        EXPECT_EQ(NormalizeEscapement(in), out) << in;
    TRotateLabel label;
    // A new label starts at 45 degrees with the raised style in Arial.
    EXPECT_EQ(label.Escapement(), 45);
    EXPECT_EQ(label.TextStyle(), tsRaised);
    EXPECT_EQ(label.font().family(), "Arial");
    label.SetEscapement(-30);
    EXPECT_EQ(label.Escapement(), 330);
    // Even the int minimum must land in 0..360.
    label.SetEscapement(std::numeric_limits<int>::min());
    EXPECT_GE(label.Escapement(), 0);
    EXPECT_LE(label.Escapement(), 360);
}

// Each case is the start point and box size for a 40x13 text, offset from the origin (5,7). At 45
// degrees the box side is 40*cos45 + 13*sin45 = 28.3 + 9.2, which gives 37, and the start y is
// 40*sin45, which gives 28. At 90 degrees the size swaps and the text starts at the bottom-left.
TEST(RotateLabel, RotatedTextPositionTable) {
    struct Case {
        int angle;
        QPoint start;
        QSize size;
    };
    const QSize text(40, 13);
    const Case cases[] = {
        {0, {0, 0}, {40, 13}},     {90, {0, 40}, {13, 40}},   {45, {0, 28}, {37, 37}},
        {180, {40, 13}, {40, 13}}, {135, {28, 37}, {37, 37}}, {270, {13, 0}, {13, 40}},
        {225, {37, 9}, {37, 37}},  {315, {9, 0}, {37, 37}},   {360, {0, 0}, {40, 13}},
    };
    for (const Case& c : cases) {
        const TRotatedTextPos p = CalcRotatedTextPos(QPoint(5, 7), c.angle, text);
        EXPECT_EQ(p.start, c.start + QPoint(5, 7)) << c.angle;
        EXPECT_EQ(p.size, c.size) << c.angle;
    }
}

// The label is a child of a 200x200 parent. The style is set to none, so only the text colour is
// painted, and the text is set last, after font, palette and angle.
class RotatedLabelPaint : public ::testing::Test {
protected:
    QWidget parent;
    TRotateLabel* label = nullptr;
    void SetUp() override {
        parent.resize(200, 200);
        label = new TRotateLabel(&parent);
        QFont f(QStringLiteral("DejaVu Sans"), 14, QFont::Bold);
        f.setStyleStrategy(QFont::NoAntialias);
        label->setFont(f);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        pal.setColor(QPalette::Window, Qt::white);
        label->setPalette(pal);
        label->SetTextStyle(tsNone);
        label->SetEscapement(90);
        label->setText("ON 123");
    }
};

// Auto size is on by default: at 90 degrees the label takes the text extent swapped. The ink must
// be taller than it is wide, span over three quarters of the text width, and stay inside the
// label.
TEST_F(RotatedLabelPaint, NinetyDegreesRunsUpwardAndAutoSizes) {
    const QSize t = label->TextExtent();
    EXPECT_EQ(label->size(), QSize(t.height(), t.width()));
    EXPECT_EQ(label->RotatedTextPos().start, QPoint(0, t.width()));
    const QImage img = Render(label);
    const QRect ink = InkBox(img, Qt::white);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.height(), ink.width()); // turned upright
    EXPECT_GT(ink.height(), t.width() * 3 / 4);
    EXPECT_TRUE(QRect(QPoint(0, 0), label->size()).contains(ink));
}

TEST_F(RotatedLabelPaint, TextStartsAtTheBottomForNinetyAndAtTheTopForTwoSeventy) {
    // Ink lies only near the start of the text, so its position shows which way the text runs: the
    // lower half at 90 degrees, the upper half at 270.
    label->setText("ON          "); // the blanks carry no ink
    QImage img = Render(label);
    QRect ink = InkBox(img, Qt::white);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.top(), img.height() / 2);
    label->SetEscapement(270);
    img = Render(label);
    ink = InkBox(img, Qt::white);
    ASSERT_FALSE(ink.isNull());
    EXPECT_LT(ink.bottom(), img.height() / 2);
}

// Without auto size, the horizontal alignment places the rotated box, t.height wide, inside 60
// pixels: centred at (60 - h) / 2, or against the right edge at 60 - h. The start y stays at the
// text width.
TEST_F(RotatedLabelPaint, FixedSizeLabelCentresTheRotatedText) {
    label->SetAutoSize(false);
    label->resize(60, 100);
    label->setAlignment(Qt::AlignHCenter);
    const QSize t = label->TextExtent();
    const TRotatedTextPos p = label->RotatedTextPos();
    EXPECT_EQ(p.start, QPoint((60 - t.height()) / 2, t.width()));
    label->setAlignment(Qt::AlignRight);
    EXPECT_EQ(label->RotatedTextPos().start, QPoint(60 - t.height(), t.width()));
    const QRect ink = InkBox(Render(label), Qt::white);
    EXPECT_GE(ink.left(), 60 - t.height());
}

// At 0 degrees the raised style puts a shadow copy one pixel down and right of the text, and the
// recessed style puts it one pixel up and left. The highlight box is found but never asserted.
TEST_F(RotatedLabelPaint, RaisedAndRecessedCopies) {
    label->SetEscapement(0);
    label->setText("I");
    label->SetTextStyle(tsRaised);
    QImage img = Render(label);
    QRect shadow = BoxOfColour(img, clBtnShadow());
    QRect light = BoxOfColour(img, clBtnHighlight());
    QRect text = BoxOfColour(img, Qt::black);
    ASSERT_FALSE(shadow.isNull());
    ASSERT_FALSE(text.isNull());
    // The highlight colour equals the background here when the palette's
    // light is white; the shadow copy is down-right of the text.
    EXPECT_EQ(shadow.bottomRight(), text.bottomRight() + QPoint(1, 1));
    label->SetTextStyle(tsRecessed);
    img = Render(label);
    shadow = BoxOfColour(img, clBtnShadow());
    text = BoxOfColour(img, Qt::black);
    ASSERT_FALSE(shadow.isNull());
    EXPECT_EQ(shadow.topLeft(), text.topLeft() - QPoint(1, 1));
    (void)light;
}

// Word wrap applies only without rotation: in a 50-pixel-wide unrotated label the text spans more
// than two lines. At 90 degrees the same text stays on one line, narrower than a line height plus
// 2.
TEST_F(RotatedLabelPaint, WordWrapOnlyWithoutRotation) {
    label->SetAutoSize(false);
    label->setWordWrap(true);
    label->SetEscapement(0);
    label->setText("ON ON ON ON");
    label->resize(50, 150);
    const int lineHeight = QFontMetrics(label->font()).height();
    QRect ink = InkBox(Render(label), Qt::white);
    EXPECT_GT(ink.height(), 2 * lineHeight); // wrapped over several lines
    label->SetEscapement(90);
    label->resize(150, 300);
    ink = InkBox(Render(label), Qt::white);
    EXPECT_LT(ink.width(), lineHeight + 2); // one rotated line
}

TEST_F(RotatedLabelPaint, DisabledTextIsGrey) {
    // A disabled label paints its text in clGrayText and never in black.
    label->setEnabled(false);
    const QImage img = Render(label);
    EXPECT_FALSE(BoxOfColour(img, clGrayText()).isNull());
    EXPECT_TRUE(BoxOfColour(img, Qt::black).isNull());
}

// ---- transparent bitmap ------------------------------------------------------

TEST(TransparentBitmap, ColourIgnoredWithoutPicture) {
    // Without a parent, the control has a 105x105 default geometry. It ignores a new transparent
    // colour while it holds no picture, and an image with no pixels changes neither.
    TAMTrBmp bmp;
    EXPECT_EQ(bmp.geometry(), QRect(0, 0, 105, 105));
    const QColor before = bmp.TransparentColor();
    bmp.SetTransparentColor(Qt::red);
    EXPECT_EQ(bmp.TransparentColor(), before);
    QImage empty;
    bmp.SetPicture(&empty); // no pixels: nothing to read, nothing placed
    EXPECT_EQ(bmp.TransparentColor(), before);
    EXPECT_EQ(bmp.geometry(), QRect(0, 0, 105, 105));
}

// SetPicture moves the control to its parent's origin despite the earlier move, sizes it to the
// picture, and takes the bottom-left pixel's colour, here red at (0,9), as transparent.
TEST(TransparentBitmap, PictureAtTheOriginWithBottomLeftColourTransparent) {
    QWidget parent;
    parent.resize(100, 100);
    parent.setAutoFillBackground(true);
    QPalette pal;
    pal.setColor(QPalette::Window, Qt::green);
    parent.setPalette(pal);
    auto* bmp = new TAMTrBmp(&parent);
    bmp->move(30, 30);

    QImage pic(20, 10, QImage::Format_RGB32);
    pic.fill(Qt::red);
    pic.setPixelColor(5, 5, Qt::blue);
    bmp->SetPicture(&pic);
    EXPECT_EQ(bmp->geometry(), QRect(0, 0, 20, 10));
    EXPECT_EQ(bmp->TransparentColor(), QColor(Qt::red));

    QImage img = Render(&parent);
    // The control sits at the origin, so parent pixels and picture pixels share coordinates; green
    // is the parent showing through.
    EXPECT_EQ(At(img, 0, 9), QColor(Qt::green)); // the red pixels are not drawn
    EXPECT_EQ(At(img, 5, 5), QColor(Qt::blue));

    // Once the picture is held, a new transparent colour takes effect: the blue pixel now lets
    // green through and the red ones are drawn.
    bmp->SetTransparentColor(Qt::blue);
    img = Render(&parent);
    EXPECT_EQ(At(img, 5, 5), QColor(Qt::green));
    EXPECT_EQ(At(img, 0, 9), QColor(Qt::red));

    // Passing back its own picture does not re-read the bottom-left colour, so blue stays. A null
    // picture clears the picture, and from then on colour changes are ignored again.
    bmp->SetPicture(&bmp->Picture()); // the own object: nothing copied
    EXPECT_EQ(bmp->TransparentColor(), QColor(Qt::blue));
    bmp->SetPicture(nullptr);
    EXPECT_TRUE(bmp->Picture().isNull());
    bmp->SetTransparentColor(Qt::yellow);
    EXPECT_EQ(bmp->TransparentColor(), QColor(Qt::blue));
}
