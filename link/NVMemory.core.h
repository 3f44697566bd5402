#pragma once
// Selector memory as the program addresses it, and the area bits that every
// memory access names.
#include <QtGlobal>
#include <array>

enum NVArea : quint8 {
    AreaChannels = 0x01,
    AreaIoLines = 0x02,
    AreaFactory = 0x04,
    AreaParameters = 0x08,
    AreaStatOptions = 0x10,
    AreaStatCounters = 0x20,
    AreaFirmware = 0x40,
};

// Result of the memory routines (ReadNVBlock, WriteNVBlock, ReadChannel,
// WriteChannel).
enum TMemoryResult : quint8 {
    MemoryDone = 0,    // acknowledged (ReadChannel: a complete 21-byte reply)
    MemoryFailed = 1,  // no reply, bad checksum or not acknowledged
    MemoryRefused = 2, // the access check refused (and told the user) or was cancelled
};

// Bits of UnlockFlags: what was accepted in this run.
enum TUnlockFlag : quint8 {
    FactoryUnlocked = 0x01, // the factory unlock succeeded
    PinAccepted = 0x02,     // a PIN was accepted
    // Typed ahead of a series of accesses (SettleAccess) and not sent yet:
    // the check sends it at the first access that needs it, without asking.
    FactoryPasswordTyped = 0x04,
    PinTyped = 0x08,
};

// One range of selector memory and its area bit.
struct NVRange {
    quint16 First;
    quint16 Last;
    quint8 Area;
};

// The ranges of selector memory (addresses sent high byte first). Addresses
// outside them (below 0x0600, 0x07FE, 0x07FF, from 0x0840 on) belong to no
// area; area 0 always counts as factory-protected.
inline constexpr std::array<NVRange, 6> NVMemoryMap{{
    {0x0600, 0x06FF, AreaChannels},     // 16 channel records of 16 bytes
    {0x0700, 0x073F, AreaIoLines},      // 8 line records of 8 bytes
    {0x0740, 0x079F, AreaFactory},      // factory data, access masks at 0x0774
    {0x07A0, 0x07E9, AreaParameters},   // common parameters and country codes
    {0x07EA, 0x07FD, AreaStatOptions},  // statistic options, 20 bytes
    {0x0800, 0x083F, AreaStatCounters}, // statistic counters, 20 x 3 bytes
}};

// The four access-mask bytes: factory read, factory write, PIN read, PIN write.
inline constexpr quint16 AccessMaskAddress = 0x0774;

// Address of the record of channel n (1..16).
constexpr quint16 ChannelAddress(int n) {
    return quint16(0x0600 + 16 * (n - 1));
}

// Area of a selector memory address; 0 for an address outside every range.
quint8 AreaOfAddress(quint16 Addr);
