#pragma once
// Erase window: chosen coin channels and statistic counters of the selector.
#include <array>

#include "tools/ToolDialog.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

class TErFrm : public TToolDialog {
    Q_OBJECT
public:
    explicit TErFrm(TToolHost& Host, QWidget* parent = nullptr);
    void init_language();

    void Button1Click();    // Erase
    void Button2Click();    // Close
    void CheckBox17Click(); // every channel box takes the state of "All"
    void CheckBox38Click(); // every statistic box takes the state of "All"

    QGroupBox* GroupBox1 = nullptr; // channels
    QGroupBox* GroupBox2 = nullptr; // statistic slots
    // CheckBox[n] is CheckBox n: 1..16 channels, 17 "All" channels,
    // 18..37 statistic slots 1..20, 38 "All" statistics. Element 0 is unused.
    std::array<QCheckBox*, 39> CheckBox{};
    QPushButton* Button1 = nullptr; // "Erase"
    QPushButton* Button2 = nullptr; // "Close"
};

extern TErFrm* ErFrm;
