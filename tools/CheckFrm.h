#pragma once
// Selector test window: live state of the selector, outputs and solenoids.
// The state and the reading of the replies live in TSelectorTest; the window
// shows that state and sends the requests of its ticks.
#include <QByteArray>
#include <QDialog>
#include <array>
#include <optional>

#include "link/ExchangeGuard.h"
#include "link/ToolHost.core.h"
#include "tools/CheckFrm.core.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QTimer;
class QToolButton;
class TimLed;
class TLine;
class TmDipSwitch;
class TRotateLabel;

class TCheckFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCheckFrm(TToolHost& Host, QWidget* parent = nullptr);
    void init_language();

    // Event handlers.
    void FormActivate();
    void FormClose();
    void Timer1Timer();
    void Timer2Timer();
    void Button1Click();
    void Button2Click();
    void CheckBox1Click();
    void SpeedButtonOutputClick(int k);   // SpeedButton1Click .. SpeedButton7Click
    void SpeedButton8Click();             // "Loop"
    void SpeedButtonSolenoidClick(int i); // SpeedButton9Click .. SpeedButton12Click
    void RadioButton1Click();
    void RadioButton2Click();
    void ClearOutputLeds();

    // The state the window shows.
    TSelectorTest Test;
    // True from the activation until Close.
    bool IsOpen() const { return m_open; }
    // True while a request waits for its reply (the exchange guard is held).
    bool ExchangeWaiting() const { return TExchangeGuard::Held(); }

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
    // Line[n] is Line n: 1..4 the frame of bank SW2, 5..8 that of bank SW1.
    std::array<TLine*, 9> Line{};
    // RotateLabel[n] is RotateLabel n: 1 "ON" and 2..7 the switch numbers 1..6
    // of bank SW2; 8..13 the switch numbers 1..6 and 14 "ON" of bank SW1.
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

public slots:
    // The window closes only through its Close button.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildSwitchPanel();
    void BuildAnalogPanel();
    void BuildLedPanels();
    void BuildOutputPanels();
    // One request to DeviceAddress (raw command and reply); the reply's data
    // bytes when a complete reply with a good checksum arrived.
    std::optional<QByteArray> Ask(const QByteArray& Cmd, int Polls);
    // Reads the event counter for the insertion test (229).
    void ReadInsertionCounter();
    // Puts the state of Test on the controls.
    void ShowState();
    void AddEvents(const QStringList& lines);
    // After the exchanges of an activation or a tick: the counter read that
    // waited for them, then the timer on again while the window is open.
    void ExchangesOver();

    TToolHost& m_host;
    bool m_open = false;
    // "Insertion test" was ticked while a request waited: its counter read
    // follows when that exchange is over.
    bool m_counterPending = false;
};

extern TCheckFrm* CheckFrm;
