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

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;     // the name
    QPushButton* Button1 = nullptr; // "OK" (default button)
    QPushButton* Button2 = nullptr; // "Cancel"
};

extern TConfFrm* ConfFrm;
