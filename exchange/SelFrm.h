#pragma once
// Transfer options dialog: which parts of a configuration take part in a
// transfer (created and captioned at start-up).
#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;

class TSelFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSelFrm(QWidget* parent = nullptr);
    void init_language();

    QGroupBox* GroupBox1 = nullptr; // channels
    QGroupBox* GroupBox2 = nullptr; // statistics
    QGroupBox* GroupBox3 = nullptr; // configuration
    QGroupBox* GroupBox4 = nullptr; // factory data
    // CheckBox[n] is CheckBox n: 1..16 channels, 17 "All"; element 0 unused.
    std::array<QCheckBox*, 18> CheckBox{};
    QCheckBox* CheckBox18 = nullptr; // factory data
    QCheckBox* CheckBox38 = nullptr; // statistics
    QCheckBox* CheckBox39 = nullptr; // configuration
    QPushButton* Button1 = nullptr;  // "OK"
    QPushButton* Button2 = nullptr;  // "Cancel"

    void CheckBox17Click();
    void Button1Click();
    void Button2Click();
};

extern TSelFrm* SelFrm;
