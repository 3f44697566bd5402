/*
 * Tests the line control. RoundHalfEven and ComputeLineGeometry are checked as plain numbers: for
 * a direction, size, line width, arrow factor and the two arrow flags, the result gives the line
 * and an optional arrowhead at each end. The control's defaults and its rule on width while arrows
 * are on are checked next. Last, a parent with two lines is rendered and single pixels are read
 * back.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "widgets/Line.h"

// QPolygon equality compares points in order, so each expected triangle must list its corners in
// the order the geometry produces them.
static QPolygon Tri(QPoint a, QPoint b, QPoint c) {
    return QPolygon({a, b, c});
}

// Exact halves go to the even neighbour (0.5 to 0, 1.5 to 2, 2.5 to 2, -1.5 to -2); other values
// round to the nearest whole number, so 2.51 gives 3.
TEST(LineGeometry, RoundsHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
    EXPECT_EQ(RoundHalfEven(-1.5), -2);
    EXPECT_EQ(RoundHalfEven(-0.4), 0);
    EXPECT_EQ(RoundHalfEven(2.51), 3);
}

TEST(LineGeometry, StraightLines) {
    // A 2 pixel line in a 5 high control lies at y = 1; the paint test below shows it covering
    // rows 1 and 2.
    TLineGeometry g = ComputeLineGeometry(drLeftRight, 2, 5, 2, 3, false, false);
    EXPECT_EQ(g.line, QLine(0, 1, 2, 1));
    EXPECT_FALSE(g.head1);
    g = ComputeLineGeometry(drLeftRight, 65, 21, 1, 3, true, true);
    // In 65x21 the line runs at y = 10 across the full width to x = 65. Each head's back corners
    // sit 3 pixels (the factor) in from the tip and 3 to each side, and the far tip is at 64, one
    // short of the line's end.
    EXPECT_EQ(g.line, QLine(0, 10, 65, 10));
    EXPECT_EQ(*g.head1, Tri({0, 10}, {3, 7}, {3, 13}));
    EXPECT_EQ(*g.head2, Tri({64, 10}, {61, 7}, {61, 13}));
    g = ComputeLineGeometry(drUpDown, 21, 50, 1, 4, true, true);
    EXPECT_EQ(g.line, QLine(10, 0, 10, 50));
    // Vertically the factor 4 sets the back corners 4 pixels along and 4 to each side, and the far
    // tip is at 49 in a 50 high control.
    EXPECT_EQ(*g.head1, Tri({10, 0}, {6, 4}, {14, 4}));
    EXPECT_EQ(*g.head2, Tri({10, 49}, {6, 45}, {14, 45}));
}

TEST(LineGeometry, DiagonalArrowheads) {
    struct Case {
        TLineDirection dir;
        int w, h;
        bool a1;
        QPolygon head;
    };
    const Case cases[] = {
        {drTopLeftBottomRight, 40, 30, true, Tri({0, 0}, {5, 0}, {1, 4})},
        {drTopLeftBottomRight, 40, 30, false, Tri({39, 29}, {38, 25}, {34, 29})},
        {drTopLeftBottomRight, 100, 100, true, Tri({0, 0}, {5, 1}, {1, 5})},
        {drTopRightBottomLeft, 40, 30, true, Tri({39, 0}, {34, 0}, {38, 4})},
        {drTopRightBottomLeft, 40, 30, false, Tri({0, 29}, {1, 25}, {5, 29})},
        // A flat diagonal: the corners are clamped into the control.
        {drTopLeftBottomRight, 40, 2, true, Tri({0, 0}, {4, 0}, {4, 3})},
        // At the far end only the high side is clamped.
        {drTopLeftBottomRight, 40, 2, false, Tri({39, 1}, {35, -2}, {35, 1})},
    };
    for (const Case& c : cases) {
        // Each case asks for an arrow at one end only, so the head at the other end must come back
        // empty.
        const TLineGeometry g = ComputeLineGeometry(c.dir, c.w, c.h, 1, 3, c.a1, !c.a1);
        const std::optional<QPolygon>& head = c.a1 ? g.head1 : g.head2;
        ASSERT_TRUE(head) << c.w << "x" << c.h;
        EXPECT_EQ(*head, c.head) << c.dir << " " << c.w << "x" << c.h << " arrow1 " << c.a1;
        EXPECT_FALSE(c.a1 ? g.head2 : g.head1);
    }
}

TEST(LineGeometry, DiagonalOfWidthZeroHasNoArrowhead) {
    // A diagonal of width zero degenerates to a vertical line at x = 0 and gets no arrowheads even
    // when both are asked for.
    const TLineGeometry g = ComputeLineGeometry(drTopLeftBottomRight, 0, 30, 1, 3, true, true);
    EXPECT_EQ(g.line, QLine(0, 0, 0, 30));
    EXPECT_FALSE(g.head1);
    EXPECT_FALSE(g.head2);
    // The top-right to bottom-left diagonal starts at (w, 0) and ends at (0, h).
    EXPECT_EQ(ComputeLineGeometry(drTopRightBottomLeft, 10, 30, 1, 3, false, false).line,
              QLine(10, 0, 0, 30));
}

TEST(LineControl, Defaults) {
    TLine line;
    // A new line is 65x4 and runs left to right, black, 1 pixel wide, with factor 3 and no arrows.
    EXPECT_EQ(line.size(), QSize(65, 4));
    EXPECT_EQ(line.Direction(), drLeftRight);
    EXPECT_EQ(line.LineColor(), QColor(Qt::black));
    EXPECT_EQ(line.ArrowColor(), QColor(Qt::black));
    EXPECT_EQ(line.LineWidth(), 1);
    EXPECT_EQ(line.ArrowFactor(), 3);
    EXPECT_FALSE(line.Arrow1());
    EXPECT_FALSE(line.Arrow2());
}

TEST(LineControl, WidthIsOneWhileAnArrowIsOn) {
    TLine line;
    line.SetLineWidth(2);
    EXPECT_EQ(line.LineWidth(), 2);
    line.SetArrow1(true);
    // Turning an arrow on drops the width from 2 to 1, and while either arrow is on, SetLineWidth
    // is ignored; only with both off does 3 take effect.
    EXPECT_EQ(line.LineWidth(), 1);
    line.SetLineWidth(3);
    EXPECT_EQ(line.LineWidth(), 1);
    line.SetArrow2(true);
    line.SetArrow1(false);
    line.SetLineWidth(3);
    EXPECT_EQ(line.LineWidth(), 1);
    line.SetArrow2(false);
    line.SetLineWidth(3);
    EXPECT_EQ(line.LineWidth(), 3);
}

TEST(LineControl, PaintsTheBandAndTheArrowheads) {
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette pal;
    pal.setColor(QPalette::Window, Qt::white);
    parent.setPalette(pal);
    parent.resize(100, 60);

    auto* band = new TLine(&parent);
    band->setGeometry(0, 0, 2, 5);
    band->SetLineWidth(2);
    band->SetLineColor(Qt::blue);

    auto* diag = new TLine(&parent);
    diag->setGeometry(10, 10, 40, 30);
    diag->SetDirection(drTopLeftBottomRight);
    diag->SetLineColor(Qt::red);
    diag->SetArrowColor(Qt::green);
    diag->SetArrow1(true);
    diag->SetArrow2(true);

    // Rendering the parent paints both lines over its white background, so untouched pixels read
    // white.
    const QImage img = Render(&parent);
    // Rows 1 and 2 of the 5 high control carry the 2 pixel line.
    EXPECT_EQ(At(img, 0, 0), QColor(Qt::white));
    EXPECT_EQ(At(img, 0, 1), QColor(Qt::blue));
    EXPECT_EQ(At(img, 1, 2), QColor(Qt::blue));
    EXPECT_EQ(At(img, 0, 3), QColor(Qt::white));
    // Triangle (0,0) (5,0) (1,4): outlined in the pen, filled with the brush.
    EXPECT_EQ(At(img, 10 + 0, 10 + 0), QColor(Qt::red));
    EXPECT_EQ(At(img, 10 + 5, 10 + 0), QColor(Qt::red));
    EXPECT_EQ(At(img, 10 + 1, 10 + 4), QColor(Qt::red));
    EXPECT_EQ(At(img, 10 + 3, 10 + 1), QColor(Qt::green));
    EXPECT_EQ(At(img, 10 + 1, 10 + 8), QColor(Qt::white));
    // Triangle (39,29) (38,25) (34,29) at the far end.
    EXPECT_EQ(At(img, 10 + 39, 10 + 29), QColor(Qt::red));
    EXPECT_EQ(At(img, 10 + 37, 10 + 28), QColor(Qt::green));
    const QRect greenBox = BoxOfColour(img, Qt::green);
    // All green pixels must fall inside the diagonal control, so neither arrowhead's fill reaches
    // past its bounds.
    EXPECT_TRUE(QRect(10, 10, 40, 30).contains(greenBox));
}
