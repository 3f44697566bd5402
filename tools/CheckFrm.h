#pragma once
// Selector test window: live state of the selector, outputs and solenoids.
#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class TimLed;
class TLine;
class TmDipSwitch;
class TRotateLabel;

class TCheckFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCheckFrm(QWidget* parent = nullptr);
    void init_language();

    QGroupBox* GroupBox1 = nullptr; // DIP switches
    QGroupBox* GroupBox2 = nullptr; // analog circuit test
    QGroupBox* GroupBox3 = nullptr; // inputs
    QGroupBox* GroupBox4 = nullptr; // opto states
    QGroupBox* GroupBox5 = nullptr; // outputs
    QGroupBox* GroupBox6 = nullptr; // solenoids
    QLabel* Label1 = nullptr;       // "SW1"
    QLabel* Label2 = nullptr;       // "SW2" (bank 2 heading, hidden at creation)
    // mDipSwitch[n] is mDipSwitch n: 7..12 bank SW1 switches 1..6 (always
    // shown), 1..6 bank SW2 switches 1..6 (QV36 only, hidden at creation).
    std::array<TmDipSwitch*, 13> mDipSwitch{};
    // Bank SW2's lines and rotated labels (hidden with the bank); RotateLabel[14]
    // is bank SW1's "ON".
    std::array<TLine*, 5> Line{};
    std::array<TRotateLabel*, 15> RotateLabel{};
    TRotateLabel* RotateLabel1 = nullptr;  // "ON" of bank SW2
    TRotateLabel* RotateLabel14 = nullptr; // "ON" of bank SW1
    // imLed[n] is imLed n: 1, 2 inputs; 3..7 opto sensors FT1..FT5; 8..14
    // outputs 1..7; 15..18 solenoids M, S1, S2, S3.
    std::array<TimLed*, 19> imLed{};
    // Analog values: AM1, PH1, AM2, PH2, PI3, Vcc.
    QLabel* Label10 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    QProgressBar* Gauge1 = nullptr; // "Reg1"
    QProgressBar* Gauge2 = nullptr; // "Reg2"
    // SpeedButton[n] is SpeedButton n: 1..7 outputs, 8 "Loop", 9..12 solenoids.
    std::array<QToolButton*, 13> SpeedButton{};
    QRadioButton* RadioButton1 = nullptr; // "Latch"
    QRadioButton* RadioButton2 = nullptr; // "Impuls"
    QCheckBox* CheckBox1 = nullptr;       // "Insertion test"
    QListWidget* ListBox1 = nullptr;      // coin events of the insertion test
    QPushButton* Button1 = nullptr;       // "Close"
    QPushButton* Button2 = nullptr;       // "Clear list"
    QTimer* Timer1 = nullptr;             // 200 ms, off at creation
    QTimer* Timer2 = nullptr;             // 100 ms, one-shot, off at creation
};

extern TCheckFrm* CheckFrm;
