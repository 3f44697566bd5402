/*
 * Paints a raised two-pixel panel frame, then four shaded screw heads inside its corners, each
 * with a slot at its own angle; sizes follow the panel's smaller side, colours follow the palette.
 */
#include "platform/ScrewPanel.h"

#include <QPainter>
#include <QPainterPath>

TScrewPanel::TScrewPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
}

void TScrewPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Head diameter is a sixth of the smaller side, kept within 6 to 12 pixels: a 48-pixel-high
    // panel gets 8, a 200-pixel one 12.
    const int d = qMax(6, qMin(12, qMin(width(), height()) / 6));
    const int margin = frameWidth() + 3;
    const QPoint corners[4] = {
        {margin, margin},
        {width() - margin - d, margin},
        {margin, height() - margin - d},
        {width() - margin - d, height() - margin - d},
    };
    const QPalette& pal = palette();
    for (int i = 0; i < 4; ++i) {
        const QRectF head(corners[i], QSizeF(d, d));
        QRadialGradient g(head.center() - QPointF(d / 5.0, d / 5.0), d * 0.7);
        g.setColorAt(0, pal.color(QPalette::Light));
        g.setColorAt(1, pal.color(QPalette::Mid));
        p.setBrush(g);
        p.setPen(QPen(pal.color(QPalette::Dark), 1));
        p.drawEllipse(head);
        // The slot, turned a little differently in each corner.
        p.save();
        p.translate(head.center());
        // Slots lie at 30, 70, 110 and 150 degrees.
        p.rotate(30 + 40 * i);
        p.setPen(QPen(pal.color(QPalette::Shadow), qMax(1.0, d / 6.0)));
        p.drawLine(QPointF(-d * 0.35, 0), QPointF(d * 0.35, 0));
        p.restore();
    }
}
