/*
 * ComputeLineGeometry turns a direction, the control size, the pen width and the arrow factor into
 * a line plus optional arrowhead triangles. TLine feeds its current state into it on every paint.
 * Horizontal and vertical lines are filled as bands one pen width thick, and diagonals are drawn
 * with the pen. Heads are filled with the arrow brush and outlined one pixel wide in the line
 * colour. Setters repaint only on a real change, and any arrow forces the pen width to 1.
 */
#include "widgets/Line.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -0.5 gives floor -1 with diff
// 0.5; fmod(-1, 2) is -1, not 0, so the result is 0.
int RoundHalfEven(double x) {
    const double f = std::floor(x);
    const double diff = x - f;
    double r;
    if (diff < 0.5)
        r = f;
    else if (diff > 0.5)
        r = f + 1;
    else
        r = std::fmod(f, 2.0) == 0 ? f : f + 1;
    return static_cast<int>(r);
}

namespace {

struct Corners {
    QPoint a, b;
};

// Corners A and B of a diagonal arrowhead in the frame where the tip is the
// origin and the line runs into the positive quadrant.
Corners DiagonalCorners(int w, int h, int f) {
    // a is the line's angle from the horizontal, measured at the tip.
    const double a = std::atan(double(h) / double(w));
    // These are sin(a) and cos(a), obtained through the complementary angle.
    const double sinA = std::cos(M_PI / 2 - a);
    const double cosA = std::sin(M_PI / 2 - a);
    // (dx, dy) is the point on the line f + 1 pixels from the tip, and the corners lie f pixels to
    // either side of it. For w = h and f = 3: dx = dy = round(2.83) = 3 and f·sin(a) = 2.12, so A
    // = (5, 1) and B = (1, 5).
    const int dx = RoundHalfEven(std::cos(a) * (f + 1));
    const int dy = RoundHalfEven(std::sin(a) * (f + 1));
    return {QPoint(RoundHalfEven(dx + f * sinA), RoundHalfEven(dy - f * cosA)),
            QPoint(RoundHalfEven(dx - f * sinA), RoundHalfEven(dy + f * cosA))};
}

} // namespace

TLineGeometry ComputeLineGeometry(TLineDirection direction, int w, int h, int penWidth, int f,
                                  bool arrow1, bool arrow2) {
    TLineGeometry g;
    switch (direction) {
    case drLeftRight: {
        // The band starts at (h - penWidth) / 2; for h = 4 and pen width 1 that is row 1.
        const int y = (h - penWidth) / 2;
        g.line = QLine(0, y, w, y);
        // The tip is at x = 0 and the base at x = f, so the head is 2f + 1 pixels tall.
        if (arrow1) g.head1 = QPolygon({QPoint(0, y), QPoint(f, y - f), QPoint(f, y + f)});
        if (arrow2)
            g.head2 =
                QPolygon({QPoint(w - 1, y), QPoint(w - f - 1, y - f), QPoint(w - f - 1, y + f)});
        break;
    }
    case drUpDown: {
        const int x = (w - penWidth) / 2;
        g.line = QLine(x, 0, x, h);
        if (arrow1) g.head1 = QPolygon({QPoint(x, 0), QPoint(x - f, f), QPoint(x + f, f)});
        if (arrow2)
            g.head2 =
                QPolygon({QPoint(x, h - 1), QPoint(x - f, h - f - 1), QPoint(x + f, h - f - 1)});
        break;
    }
    case drTopLeftBottomRight:
    case drTopRightBottomLeft: {
        const bool tlbr = direction == drTopLeftBottomRight;
        g.line = tlbr ? QLine(0, 0, w, h) : QLine(w, 0, 0, h);
        // Diagonals with no width or no arrows get only the line.
        if (w < 1 || (!arrow1 && !arrow2)) break;
        const Corners c = DiagonalCorners(w, h, f);
        // The clamps pull mirrored corners back inside the control: up to 0 at the low side and
        // down to limit - 1 at the high side.
        auto clampLow = [](int v) { return v < 0 ? 0 : v; };
        auto clampHigh = [](int v, int limit) { return v >= limit ? limit - 1 : v; };
        if (arrow1) {
            if (tlbr) {
                auto map = [&](QPoint p) { return QPoint(clampLow(p.x()), clampLow(p.y())); };
                g.head1 = QPolygon({QPoint(0, 0), map(c.a), map(c.b)});
            } else {
                auto map = [&](QPoint p) {
                    // For a start at the top-right, the frame is mirrored in x about the last
                    // column.
                    return QPoint(clampHigh(w - 1 - p.x(), w), clampLow(p.y()));
                };
                g.head1 = QPolygon({QPoint(w - 1, 0), map(c.a), map(c.b)});
            }
        }
        if (arrow2) {
            if (tlbr) {
                auto map = [&](QPoint p) {
                    // The end at the bottom-right mirrors both axes, and the corners are listed B
                    // then A.
                    return QPoint(clampHigh(w - 1 - p.x(), w), clampHigh(h - 1 - p.y(), h));
                };
                g.head2 = QPolygon({QPoint(w - 1, h - 1), map(c.b), map(c.a)});
            } else {
                auto map = [&](QPoint p) {
                    return QPoint(clampLow(p.x()), clampHigh(h - 1 - p.y(), h));
                };
                g.head2 = QPolygon({QPoint(0, h - 1), map(c.b), map(c.a)});
            }
        }
        break;
    }
    }
    return g;
}

TLine::TLine(QWidget* parent) : QWidget(parent), FPen(Qt::black, 1), FBrush(Qt::black) {
    // A flat cap stops the pen at the line's endpoints instead of extending past them.
    FPen.setCapStyle(Qt::FlatCap);
    resize(65, 4);
}

void TLine::SetDirection(TLineDirection value) {
    if (FDirection == value) return;
    FDirection = value;
    update();
}

void TLine::SetLineColor(const QColor& value) {
    if (FPen.color() == value) return;
    FPen.setColor(value);
    update();
}

void TLine::SetLineWidth(int value) {
    // While any arrow is set, the width stays 1 whatever is asked; the comparison uses that
    // effective width.
    const int w = (FArrow1 || FArrow2) ? 1 : value;
    if (FPen.width() == w) return;
    FPen.setWidth(w);
    update();
}

void TLine::SetArrowColor(const QColor& value) {
    if (FBrush.color() == value) return;
    FBrush.setColor(value);
    update();
}

void TLine::SetArrow1(bool value) {
    if (FArrow1 == value) return;
    FArrow1 = value;
    // Turning an arrow on forces width 1, and turning it off does not restore the earlier width.
    if (value) FPen.setWidth(1);
    update();
}

void TLine::SetArrow2(bool value) {
    if (FArrow2 == value) return;
    FArrow2 = value;
    if (value) FPen.setWidth(1);
    update();
}

void TLine::SetArrowFactor(int value) {
    if (FArrowFactor == value) return;
    FArrowFactor = value;
    update();
}

TLineGeometry TLine::Geometry() const {
    return ComputeLineGeometry(FDirection, width(), height(), FPen.width(), FArrowFactor, FArrow1,
                               FArrow2);
}

void TLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const TLineGeometry g = Geometry();
    // A pen width of 0 still gives a one-pixel band.
    const int pw = qMax(1, FPen.width());
    if (FDirection == drLeftRight) {
        // A band of pen width rows starting at the line's y.
        p.fillRect(QRect(g.line.x1(), g.line.y1(), g.line.x2() - g.line.x1(), pw), FPen.color());
    } else if (FDirection == drUpDown) {
        p.fillRect(QRect(g.line.x1(), g.line.y1(), pw, g.line.y2() - g.line.y1()), FPen.color());
    } else {
        p.setPen(FPen);
        p.drawLine(g.line);
    }
    // Heads always get a one-pixel outline, whatever the line width.
    QPen outline(FPen.color(), 1);
    p.setPen(outline);
    p.setBrush(FBrush);
    if (g.head1) p.drawPolygon(*g.head1);
    if (g.head2) p.drawPolygon(*g.head2);
}

void TLine::mouseReleaseEvent(QMouseEvent* event) {
    // Any button released inside the control emits OnClick; no earlier press is required.
    if (rect().contains(event->position().toPoint())) emit OnClick();
    QWidget::mouseReleaseEvent(event);
}

void TLine::mouseDoubleClickEvent(QMouseEvent* event) {
    emit OnDblClick();
    QWidget::mouseDoubleClickEvent(event);
}
