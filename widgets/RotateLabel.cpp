/*
 * TRotateLabel is a QLabel that paints its own text. At escapement 0 it uses drawText with flags
 * built from the alignment. At other angles it rotates the painter about a start point that
 * CalcRotatedTextPos derives from the text's extent. With AutoSize on, AdjustBounds fits the
 * control to the text box, or to the rotated box, on changes of text, angle, font or AutoSize. The
 * raised and recessed styles draw two offset copies in shadow and highlight colours under the main
 * text.
 */
#include "widgets/RotateLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "widgets/SysColors.h"

// The result is 0..360: -90 gives 270, -360 gives 0, 720 gives 360, and 360 stays 360.
int NormalizeEscapement(int angle) {
    if (angle < 0) {
        const int r = angle % 360 + 360;
        return r == 360 ? 0 : r;
    }
    if (angle > 360) return (angle - 1) % 360 + 1;
    return angle;
}

TRotatedTextPos CalcRotatedTextPos(QPoint start, int angle, QSize textSize) {
    const double cx = textSize.width();
    const double cy = textSize.height();
    const double rad = angle * M_PI / 180.0;
    const double deg = M_PI / 180.0;
    int dx = 0;
    int dy = 0;
    // In each quadrant the start is shifted so the rotated text stays inside the box. For angle 90
    // and text 50x10: dy = 50 and dx = 0, and the box is 0 + 10 wide and 50 + 0 tall, i.e. 10x50.
    if (angle <= 90) {
        dy = int(std::sin(rad) * cx);
    } else if (angle <= 180) {
        dx = int(-std::cos(rad) * cx);
        dy = int(std::sin(rad) * cx + std::cos((180 - angle) * deg) * cy);
    } else if (angle <= 270) {
        dx = int(-std::cos(rad) * cx + std::sin((angle - 180) * deg) * cy);
        dy = int(std::sin((270 - angle) * deg) * cy);
    } else {
        dx = int(std::sin((360 - angle) * deg) * cy);
    }
    // Each term is truncated before its absolute value is taken.
    const int w = std::abs(int(std::cos(rad) * cx)) + std::abs(int(std::sin(rad) * cy));
    const int h = std::abs(int(std::sin(rad) * cx)) + std::abs(int(std::cos(rad) * cy));
    return {start + QPoint(dx, dy), QSize(w, h)};
}

TRotateLabel::TRotateLabel(QWidget* parent) : QLabel(parent) {
    QFont f = font();
    f.setFamily(QStringLiteral("Arial"));
    setFont(f);
    setAutoFillBackground(false);
}

void TRotateLabel::SetEscapement(int angle) {
    // The raw angle is compared before normalising, so 370 while at 10 still recomputes.
    if (angle == FEscapement) return;
    FEscapement = NormalizeEscapement(angle);
    AdjustBounds();
    update();
}

void TRotateLabel::SetTextStyle(TTextStyle value) {
    if (FTextStyle == value) return;
    FTextStyle = value;
    update();
}

void TRotateLabel::SetAutoSize(bool value) {
    if (FAutoSize == value) return;
    FAutoSize = value;
    AdjustBounds();
    update();
}

void TRotateLabel::SetTransparent(bool value) {
    if (FTransparent == value) return;
    FTransparent = value;
    update();
}

void TRotateLabel::SetShowAccelChar(bool value) {
    if (FShowAccelChar == value) return;
    FShowAccelChar = value;
    update();
}

QColor TRotateLabel::Color() const {
    // The background colour lives in the palette's Window role.
    return palette().color(QPalette::Window);
}

void TRotateLabel::SetColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    update();
}

void TRotateLabel::setText(const QString& text) {
    QLabel::setText(text);
    AdjustBounds();
    update();
}

QSize TRotateLabel::TextExtent() const {
    const QFontMetrics fm(font());
    // The extent is single-line: the advance of the whole text by one line height.
    return QSize(fm.horizontalAdvance(text()), fm.height());
}

TRotatedTextPos TRotateLabel::RotatedTextPos() const {
    TRotatedTextPos pos = CalcRotatedTextPos(QPoint(0, 0), FEscapement, TextExtent());
    // Alignment shifts only a fixed-size label; an AutoSize label already matches the text.
    if (!FAutoSize) {
        if (alignment() & Qt::AlignHCenter)
            pos.start.rx() += (width() - pos.size.width()) / 2;
        else if (alignment() & Qt::AlignRight)
            pos.start.rx() += width() - pos.size.width();
    }
    return pos;
}

void TRotateLabel::AdjustBounds() {
    if (!FAutoSize) return;
    QSize s;
    // Rotated text uses the rotated box. Flat text uses the font's size with tabs and mnemonics,
    // or, when wrapping, the current width and the wrapped height inside a tall rectangle.
    if (FEscapement != 0) {
        s = CalcRotatedTextPos(QPoint(0, 0), FEscapement, TextExtent()).size;
    } else {
        const QFontMetrics fm(font());
        const int flags = Qt::TextExpandTabs | (FShowAccelChar ? Qt::TextShowMnemonic : 0);
        if (wordWrap())
            s = QSize(width(), fm.boundingRect(QRect(0, 0, width(), 100000),
                                               flags | Qt::TextWordWrap, text())
                                   .height());
        else
            s = fm.size(flags, text());
    }
    // The label is resized only when the size changes.
    if (s != size()) resize(s);
}

void TRotateLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) AdjustBounds();
}

void TRotateLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Without Transparent the Window colour is filled; with it, nothing is filled and the parent
    // shows through.
    if (!FTransparent) p.fillRect(rect(), Color());
    int flags = Qt::TextExpandTabs;
    if (wordWrap()) flags |= Qt::TextWordWrap;
    const Qt::Alignment a = alignment();
    flags |= (a & Qt::AlignHCenter) ? Qt::AlignHCenter
             : (a & Qt::AlignRight) ? Qt::AlignRight
                                    : Qt::AlignLeft;
    // Text always sits at the top, whatever vertical alignment is set.
    flags |= Qt::AlignTop;
    DoDrawText(p, rect(), flags);
}

void TRotateLabel::DoDrawText(QPainter& p, const QRect& rect, int flags) {
    const QString t = text();
    if (FShowAccelChar) flags |= Qt::TextShowMnemonic;
    p.setFont(font());
    auto draw = [&](const QRect& r, const QColor& c) {
        p.setPen(c);
        if (FEscapement != 0)
            DrawRotatedText(p, r, t, FEscapement);
        else
            p.drawText(r, flags, t);
    };
    if (FTextStyle == tsRaised || FTextStyle == tsRecessed) {
        const bool raised = FTextStyle == tsRaised;
        // Raised text puts the shadow down-right and the highlight up-left, and recessed text
        // swaps them.
        draw(rect.translated(1, 1), raised ? clBtnShadow() : clBtnHighlight());
        draw(rect.translated(-1, -1), raised ? clBtnHighlight() : clBtnShadow());
    }
    draw(rect,
         isEnabled() ? palette().color(QPalette::Active, QPalette::WindowText) : clGrayText());
}

void TRotateLabel::DrawRotatedText(QPainter& p, const QRect& rect, const QString& text, int angle) {
    // The start is taken from rect's top-left corner, so the offset copies move with it.
    TRotatedTextPos pos = CalcRotatedTextPos(rect.topLeft(), angle, TextExtent());
    if (!FAutoSize) {
        if (alignment() & Qt::AlignHCenter)
            pos.start.rx() += (width() - pos.size.width()) / 2;
        else if (alignment() & Qt::AlignRight)
            pos.start.rx() += width() - pos.size.width();
    }
    p.save();
    p.translate(pos.start);
    // Qt's y axis points down, so the negative rotation turns positive escapements
    // counterclockwise on screen.
    p.rotate(-angle);
    // Placing the baseline at the ascent puts the top of the text at the start point.
    p.drawText(QPoint(0, QFontMetrics(font()).ascent()), text);
    p.restore();
}
