#pragma once
// Small helpers for laying windows out as fixed-position forms: every control
// gets its layout name as objectName and its place in its parent.
#include <QString>
#include <QWidget>
#include <type_traits>

#include "platform/PlainText.h"

// Labels show their text as plain text (platform/PlainText.h): the format
// is set when the label is made, before any text.
template <class W> W* MakeControl(QWidget* parent) {
    if constexpr (std::is_base_of_v<QLabel, W>)
        return NewPlainLabel<W>(parent);
    else
        return new W(parent);
}

template <class W> W* Place(QWidget* parent, const char* name, int x, int y, int w, int h) {
    W* widget = MakeControl<W>(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// The same for a layout name built from a stem and a number ("ComboBox" 94).
template <class W>
W* PlaceN(QWidget* parent, const char* stem, int number, int x, int y, int w, int h) {
    W* widget = MakeControl<W>(parent);
    widget->setObjectName(QString::fromLatin1(stem) + QString::number(number));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// A fixed-size window whose title bar holds only the close button (or none).
inline void SetFixedForm(QWidget* form, int clientWidth, int clientHeight, bool closeButton) {
    form->setFixedSize(clientWidth, clientHeight);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeButton) flags |= Qt::WindowCloseButtonHint;
    form->setWindowFlags(flags);
}
