#pragma once
// Small helpers for the control tests: typing into a widget and looking at
// painted pixels.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QRect>
#include <QWidget>

inline void TypeChar(QWidget* w, QChar c) {
    int key = Qt::Key_unknown;
    if (c.isDigit())
        key = Qt::Key_0 + (c.unicode() - u'0');
    else if (c.isLetter())
        key = Qt::Key_A + (c.toUpper().unicode() - u'A');
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
}

inline void TypeText(QWidget* w, const QString& text) {
    for (QChar c : text)
        TypeChar(w, c);
}

inline void TypeKey(QWidget* w, int key, const QString& text = QString(),
                    Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// The widget painted into an image of its size (device pixel ratio 1).
inline QImage Render(QWidget* w) {
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(QColor(1, 2, 3)); // a colour no control paints
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// Bounding box of the pixels that have exactly this colour (rgb only).
inline QRect BoxOfColour(const QImage& img, const QColor& c, const QRect& area = QRect()) {
    const QRect a = area.isNull() ? img.rect() : area;
    QRect box;
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (c.rgb() & 0xFFFFFF))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// Bounding box of the pixels that differ from the background colour.
inline QRect InkBox(const QImage& img, const QColor& background, const QRect& area = QRect()) {
    const QRect a = area.isNull() ? img.rect() : area;
    QRect box;
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != (background.rgb() & 0xFFFFFF))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

inline QColor At(const QImage& img, int x, int y) {
    return QColor(img.pixel(x, y));
}
