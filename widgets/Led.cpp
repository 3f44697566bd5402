#include "widgets/Led.h"

#include <QPaintEvent>
#include <QPainter>

#include "widgets/SysColors.h"

TLedGeometry ComputeLedGeometry(int w, int h) {
    const int d = IntMax(0, IntMin(w, h));
    const int r = d / 2;
    const int hl = IntMax(1, d / 4);
    return {QRect(0, 0, d, d), QRect(r - hl, r - hl, hl, hl)};
}

TimLed::TimLed(QWidget* parent)
    : QWidget(parent), FOnColor(0x00, 0xFF, 0x00), FOffColor(clInactiveCaption()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(14, 14);
}

void TimLed::SetChecked(bool value) {
    if (FChecked == value) return;
    FChecked = value;
    repaint();
}

void TimLed::SetOnColor(const QColor& value) {
    if (FOnColor == value) return;
    FOnColor = value;
    repaint();
}

void TimLed::SetOffColor(const QColor& value) {
    if (FOffColor == value) return;
    FOffColor = value;
    repaint();
}

// Fills an ellipse inscribed in the box, the outline in pen colour; a box of
// one pixel is that pixel.
static void DrawEllipseInBox(QPainter& p, const QRect& box, const QColor& pen,
                             const QColor& brush) {
    if (box.width() <= 0 || box.height() <= 0) return;
    if (box.width() <= 2 || box.height() <= 2) {
        p.fillRect(box, pen);
        return;
    }
    p.setPen(pen);
    p.setBrush(brush);
    // The outline of an aliased ellipse reaches one pixel beyond the rectangle.
    p.drawEllipse(box.adjusted(0, 0, -1, -1));
}

void TimLed::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), clBtnFace());
    const TLedGeometry g = ComputeLedGeometry(width(), height());
    DrawEllipseInBox(p, g.circle, Qt::black, FChecked ? FOnColor : FOffColor);
    DrawEllipseInBox(p, g.dot, clBtnHighlight(), clBtnHighlight());
}
