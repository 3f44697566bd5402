/*
 * Finds an address's area by a linear search of NVMemoryMap's ranges.
 */
#include "link/NVMemory.core.h"

quint8 AreaOfAddress(quint16 Addr) {
    for (const NVRange& r : NVMemoryMap)
        if (Addr >= r.First && Addr <= r.Last) return r.Area;
    return 0;
}
