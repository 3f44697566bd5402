#pragma once
// What a push button's caption looks like on the screen: the button painted
// into an image, its dark text ink read off in rows.
#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QRect>
#include <QStyleOptionButton>

struct TPaintedCaption {
    int lines = 0;            // bands of text rows with blank rows between them
    QRect ink;                // bounding box of the text ink
    QRect room;               // the button's contents rectangle, where the caption belongs
    bool oneLineFits = false; // the text is no wider than the room
    // The whole caption lies inside the room, cut at no edge.
    bool Inside() const { return !ink.isEmpty() && room.adjusted(1, 1, -1, -1).contains(ink); }
    // Broken over lines exactly when one line would not hold it.
    bool WrapsAsNeeded() const { return oneLineFits ? lines == 1 : lines >= 2; }
};

inline TPaintedCaption PaintedCaption(QPushButton* button) {
    QImage image(button->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    button->render(&image);
    QStyleOptionButton option;
    option.initFrom(button);
    TPaintedCaption c;
    c.room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    c.oneLineFits =
        QFontMetrics(button->font()).horizontalAdvance(button->text()) <= c.room.width();
    const QRect area = c.room.intersected(image.rect());
    bool inBand = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool text = false;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (QColor(image.pixel(x, y)).lightness() < 100) {
                text = true;
                c.ink = c.ink.united(QRect(x, y, 1, 1));
            }
        }
        if (text && !inBand) ++c.lines;
        inBand = text;
    }
    return c;
}
