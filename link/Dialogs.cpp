// The main window's buttons that open the address and PIN dialogs.
#include "editor/MainFrm.h"
#include "link/AddrFrm.h"
#include "link/PinFrm.h"

void TMainFrm::Button8Click() {
    if (AddrFrm) AddrFrm->exec();
}

void TMainFrm::Button9Click() {
    if (PinFrm) PinFrm->exec();
}
