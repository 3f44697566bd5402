#pragma once
// The program block: the fourteen windows, created once in their order.
#include <QList>

class QWidget;

// Creates the windows in this order and sets their globals: the main window
// (the application's main form), the hidden serial window, firmware upgrade,
// coin programming, password, erase, transfer options, selector test,
// factory test, address, PIN, section chooser, info, new configuration.
// Returns them in the order of creation.
QList<QWidget*> CreateAllWindows();
// Deletes the windows in the reverse order and clears the globals.
void DestroyAllWindows();
