#pragma once
// Address dialog: gives the selector a new ccTalk address (header 251).
#include "link/OkCancelDialog.h"

class QLabel;
class TSpinEdit;

class TAddrFrm : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TAddrFrm(QWidget* parent = nullptr);
    void init_language();

    QLabel* Label1 = nullptr;       // caption of the current address
    QLabel* Label2 = nullptr;       // caption of the new address
    QLabel* Label3 = nullptr;       // the current address in decimal
    TSpinEdit* SpinEdit1 = nullptr; // the new address, 2 to 254

    // Shows DeviceAddress in Label3 and SpinEdit1 and focuses SpinEdit1.
    void FormActivate() override;
    // Sends the address change; on its acknowledgement DeviceAddress takes the
    // new address. Closes the dialog in every case.
    void Button1Click() override;
};

extern TAddrFrm* AddrFrm;
