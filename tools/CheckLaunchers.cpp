// The tool-bar launchers of the selector test and the factory test.
#include "editor/MainFrm.h"
#include "link/NVMemory.core.h"
#include "tools/CheckFrm.h"
#include "tools/FtFrm.h"

void TMainFrm::SpeedButton6Click() {
    // The identification reports its own failures.
    if (!IdentifySelector()) return;
    if (CheckFrm) CheckFrm->exec();
}

void TMainFrm::SpeedButton7Click() {
    // The access check reports a refusal itself (factory mode off, or the
    // factory password not accepted).
    if (!RequestAccess(true, AreaFactory)) return;
    if (FtFrm) FtFrm->exec();
}
