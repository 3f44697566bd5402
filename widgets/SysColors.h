#pragma once
// The system colours that the own controls paint with, taken from the
// application's palette where Qt has a matching role.
#include <QApplication>
#include <QColor>
#include <QPalette>

inline QColor clBtnFace() {
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}
inline QColor clBtnShadow() {
    return QApplication::palette().color(QPalette::Active, QPalette::Dark);
}
inline QColor clBtnHighlight() {
    return QApplication::palette().color(QPalette::Active, QPalette::Light);
}
inline QColor clGrayText() {
    return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
}
inline QColor clWindow() {
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}
inline QColor clWindowFrame() {
    return QColor(Qt::black);
}
// The inactive caption colour of the classic desktop scheme.
inline QColor clInactiveCaption() {
    return QColor(0xBF, 0xCD, 0xDB);
}
