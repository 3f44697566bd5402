#pragma once
// Where the program's windows appear. Header-only, so that the dump
// converter, which links no window library of the program, shares it.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Moves the window to the middle of the desktop: the primary screen's area
// without its panels.
inline void CentreOnDesktop(QWidget* window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}
