#pragma once
// The host's busy indication over a long operation on files: once the
// work has lasted FileWorkStepMs the indication is switched on (the picture
// plays, the tool bar and the pages take no input) and the events are
// processed about every FileWorkStepMs, so the window is repainted; the
// indication ends with the operation, on every way out. Without a host the
// operation runs all the same, without the indication.
#include "exchange/FileWork.core.h"

class TToolHost;

class TFileWorkIndication {
public:
    explicit TFileWorkIndication(TToolHost* Host);
    ~TFileWorkIndication();
    TFileWorkIndication(const TFileWorkIndication&) = delete;
    TFileWorkIndication& operator=(const TFileWorkIndication&) = delete;

private:
    void Step();
    TToolHost* m_host;
    bool m_busy = false;
    TFileWorkHook m_hook;
};
