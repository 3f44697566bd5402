#pragma once
// The user's clicks and keys as the window system hands them to the program:
// each event goes through the application's event filters to the widget.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QStyle>
#include <QTest>
#include <QWidget>

// A left click (press and release) at the point of the widget.
inline void ClickAt(QWidget* w, const QPointF& at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// A left click in the middle of the widget.
inline void Click(QWidget* w) {
    ClickAt(w, QPointF(w->width() / 2.0, w->height() / 2.0));
}

// A left click on a check box's tick square (its middle may be beside the text).
inline void ClickBox(QCheckBox* box) {
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
    ClickAt(box, QPointF(indicator / 2.0 + 1, box->height() / 2.0));
}

// A key pressed and released on the widget.
inline void PressKey(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// The text typed on the widget, one key per character.
inline void Type(QWidget* w, const QString& text) {
    for (const QChar c : text)
        PressKey(w, 0, QString(c));
}

// The whole text of an edit selected (Ctrl+A) and deleted (Backspace), then
// the text typed, each key as QtTest delivers it (with its key code).
inline void Retype(QWidget* w, const QString& text) {
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Backspace);
    QTest::keyClicks(w, text);
}
