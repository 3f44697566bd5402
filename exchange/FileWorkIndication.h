#pragma once
// The main window's busy indication over a long operation on files: once the
// work has lasted FileWorkStepMs the indication is switched on (the picture
// plays, the tool bar and the pages take no input) and the events are
// processed about every FileWorkStepMs, so the window is repainted; the
// indication ends with the operation, on every way out.
#include "exchange/FileWork.core.h"

class TFileWorkIndication {
public:
    TFileWorkIndication();
    ~TFileWorkIndication();
    TFileWorkIndication(const TFileWorkIndication&) = delete;
    TFileWorkIndication& operator=(const TFileWorkIndication&) = delete;

private:
    void Step();
    bool m_busy = false;
    TFileWorkHook m_hook;
};
