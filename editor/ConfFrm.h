#pragma once
// "New configuration" dialog: the name under which the configuration on the
// screen is saved as a preset.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TConfFrm : public QDialog {
    Q_OBJECT
public:
    explicit TConfFrm(QWidget* parent = nullptr);
    void init_language();

    // On show: the name edit is emptied and gets the focus.
    void FormShow();
    // OK: an empty name ("Type name first") or one whose upper-case form is
    // that of an item of the preset list ("Name is already used") keeps the
    // dialog open; any other name closes it with OK.
    void Button1Click();

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;     // the name
    QPushButton* Button1 = nullptr; // "OK" (default button)
    QPushButton* Button2 = nullptr; // "Cancel"

protected:
    void showEvent(QShowEvent* event) override;
};

extern TConfFrm* ConfFrm;
