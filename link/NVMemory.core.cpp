#include "link/NVMemory.core.h"

quint8 AreaOfAddress(quint16 Addr) {
    if (Addr >= 0x0600 && Addr <= 0x06FF) return AreaChannels;
    if (Addr >= 0x0700 && Addr <= 0x073F) return AreaIoLines;
    if (Addr >= 0x0740 && Addr <= 0x079F) return AreaFactory;
    if (Addr >= 0x07A0 && Addr <= 0x07E9) return AreaParameters;
    if (Addr >= 0x07EA && Addr <= 0x07FD) return AreaStatOptions;
    if (Addr >= 0x0800 && Addr <= 0x083F) return AreaStatCounters;
    return 0;
}
