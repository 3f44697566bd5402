/*
 * Clears default and auto-default on each push button of the dialog.
 */
#include "platform/DialogButtons.h"

#include <QDialog>
#include <QPushButton>

void NoDefaultButton(QDialog* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        // findChildren also reaches owned windows; their buttons are left alone.
        if (button->window() != dialog) continue;
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}
