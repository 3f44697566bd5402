#pragma once
// PIN dialog: gives the selector a new PIN (header 218 with the current PIN,
// then 219 with the new one). The three edits take at most 8 characters, make
// letters upper case and show "*" for each character.
#include "link/OkCancelDialog.h"

class QLabel;
class QLineEdit;

class TPinFrm : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TPinFrm(QWidget* parent = nullptr);
    void init_language();

    QLabel* Label1 = nullptr;   // caption of the current PIN
    QLabel* Label2 = nullptr;   // caption of the new PIN
    QLabel* Label3 = nullptr;   // caption of the confirmation
    QLineEdit* Edit1 = nullptr; // the current PIN
    QLineEdit* Edit2 = nullptr; // the new PIN
    QLineEdit* Edit3 = nullptr; // the new PIN again

    // Empties the three edits and focuses Edit1.
    void FormActivate() override;
    // Checks length, hex digits and confirmation, in this order, then sends
    // the current PIN (218) and the new PIN (219); the first failure shows its
    // box and ends. The edits are emptied in every case; the dialog closes
    // only after the new PIN was acknowledged.
    void Button1Click() override;
    void ClearPinEdits();
    // True when each of the first 8 characters is 0-9 or A-F.
    static bool IsHexPin(const QString& Pin);

private:
    // Runs the checks and the two requests; true when the new PIN was taken.
    bool ChangePin();
};

extern TPinFrm* PinFrm;
