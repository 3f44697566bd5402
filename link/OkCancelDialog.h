#pragma once
// Base of the address and PIN dialogs: a modal dialog of a fixed client size
// without title-bar buttons (it ends through OK or Cancel), centred on the
// desktop and activated each time it is shown, with the buttons OK (Button1,
// the default button) and Cancel (Button2).
#include <QDialog>

class QPushButton;
class QShowEvent;

class TOkCancelDialog : public QDialog {
    Q_OBJECT
public:
    QPushButton* Button1 = nullptr; // OK
    QPushButton* Button2 = nullptr; // Cancel

    // Runs each time the dialog is shown.
    virtual void FormActivate() = 0;
    // OK's click.
    virtual void Button1Click() = 0;
    // Cancel's click: closes the dialog.
    void Button2Click();

protected:
    TOkCancelDialog(QWidget* parent, const QString& className, const QString& caption,
                    int clientWidth, int clientHeight);
    // Makes OK and Cancel, 80 × 26 at the height y with their left edges at
    // okX and cancelX. Called after the dialog's other controls, so that the
    // two buttons come last in the focus order.
    void AddOkCancel(int okX, int cancelX, int y);
    void showEvent(QShowEvent* event) override;
};
