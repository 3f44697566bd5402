#pragma once
// Coin programming window: teaches a coin channel from sample coins.
#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class TumNumberEdit;

class TCprgFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCprgFrm(QWidget* parent = nullptr);
    void init_language();

    QLabel* Label9 = nullptr;  // "Ch."
    QLabel* Label1 = nullptr;  // "Parameter / tollerance"
    QLabel* Label10 = nullptr; // "Status"
    QLabel* Label13 = nullptr; // "Imp."
    QLabel* Label8 = nullptr;  // "Tollerance:"
    // umNumberEdit[n] is umNumberEdit n: odd 1..11 the values AM1, PH1, AM2,
    // PH2, PI3, DIM, even 2..12 their tolerances, 13 the channel value.
    std::array<TumNumberEdit*, 14> umNumberEdit{};
    QComboBox* ComboBox1 = nullptr;  // channel 1..16
    QComboBox* ComboBox2 = nullptr;  // tolerance level
    QComboBox* ComboBox3 = nullptr;  // sorter path "Dir."
    QComboBox* ComboBox4 = nullptr;  // coin value code "CVF"
    QComboBox* ComboBox5 = nullptr;  // mint
    QComboBox* ComboBox6 = nullptr;  // country code
    QCheckBox* CheckBox1 = nullptr;  // "ccTalk"
    QCheckBox* CheckBox2 = nullptr;  // "Sel."
    QCheckBox* CheckBox3 = nullptr;  // "En."
    QCheckBox* CheckBox4 = nullptr;  // "Fake"
    QListWidget* ListBox1 = nullptr; // sample list
    QPushButton* Button1 = nullptr;  // "Close"
    QPushButton* Button2 = nullptr;  // "Clear list"
    QPushButton* Button3 = nullptr;  // "Delete item"
    QPushButton* Button4 = nullptr;  // "Save channel"
    QTimer* Timer1 = nullptr;        // 150 ms, off at creation
};

extern TCprgFrm* CprgFrm;
