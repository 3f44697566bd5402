#pragma once
// Factory test window: the test station of the production line.
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

class TFtFrm : public QDialog {
    Q_OBJECT
public:
    explicit TFtFrm(QWidget* parent = nullptr);
    void init_language();

    QFrame* Panel2 = nullptr; // colour field of the state
    QFrame* Panel1 = nullptr;
    QLabel* Label2 = nullptr;        // state text on Panel1
    QListWidget* ListBox1 = nullptr; // calibration samples and accepted coins
    QLineEdit* Edit1 = nullptr;      // running means of the calibration
    QListWidget* ListBox2 = nullptr; // section names of Production.ini (hidden)
    QPushButton* Button1 = nullptr;  // "Close"
    QTimer* Timer84 = nullptr;       // 350 ms, off at creation
};

extern TFtFrm* FtFrm;
