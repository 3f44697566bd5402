#pragma once
// Selector memory as the program addresses it, and the area bits that every
// memory access names.
#include <QtGlobal>

enum NVArea : quint8 {
    AreaChannels = 0x01,
    AreaIoLines = 0x02,
    AreaFactory = 0x04,
    AreaParameters = 0x08,
    AreaStatOptions = 0x10,
    AreaStatCounters = 0x20,
    AreaFirmware = 0x40,
};

// Area of a selector memory address; 0 for an address outside every range.
quint8 AreaOfAddress(quint16 Addr);
