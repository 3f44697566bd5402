#pragma once
// Firmware upgrade window: chooses a firmware file and sends it to the
// selector's boot loader.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TDwnlFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDwnlFrm(QWidget* parent = nullptr);
    void init_language();

    QPushButton* Button2 = nullptr; // "Open file"
    QLabel* Label1 = nullptr;       // full name of the chosen file
    QPushButton* Button3 = nullptr; // "Start"
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label2 = nullptr;       // state and result text
    QPushButton* Button1 = nullptr; // "Close"
};

extern TDwnlFrm* DwnlFrm;
