#pragma once
// Coin programming window: teaches a coin channel from sample coins.
#include <QByteArray>
#include <array>

#include "tools/CoinProg.core.h"
#include "tools/ToolDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class TLine;
class TumNumberEdit;

class TCprgFrm : public TToolDialog {
    Q_OBJECT
public:
    explicit TCprgFrm(TToolHost& Host, QWidget* parent = nullptr);
    void init_language();

    // Recomputes the twelve value and tolerance edits from the sample list.
    void calculate();
    // Makes the channel chosen in ComboBox1 the current one; a new sample list.
    void channelChange();
    // Writes the record of the controls as channel CurrentChannel; true when
    // the channel was written.
    bool channelsave();
    // Shows a 16-byte record in the controls (shorter records change nothing).
    void StrToChannel(const QByteArray& Rec);
    // The 16-byte record of the controls; flag byte 0x70 OR the box bits.
    QByteArray ChannelToStr();

    void FormActivate() override;
    void FormClose() override;
    void Timer1Timer();
    void Button1Click();    // Close
    void Button2Click();    // Clear list
    void Button3Click();    // Delete item
    void Button4Click();    // Save channel
    void ComboBox1Change(); // channel
    void ComboBox2Change(); // tolerance level

    // Window state and sample list.
    TCoinProgState State;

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
    // The connector lines (Line[1]..Line[12]); element 0 is unused.
    std::array<TLine*, 13> Line{};

private:
    // A framed request to DeviceAddress with raw reply, 10 polls.
    quint8 Request(const QByteArray& cmd, QByteArray& reply);
    void MasterInhibit(bool accept);
    // Shows the samples of State in the list.
    void ShowSamples();
    // The channel chosen in ComboBox1 is refused: it shows CurrentChannel again.
    void RestoreChannelChoice();
    int m_toleranceLevel = tlMiddle;
};

extern TCprgFrm* CprgFrm;
