#pragma once
// Small helpers for the simulated selector's tests.
#include <QByteArray>
#include <QElapsedTimer>
#include <functional>

#include "platform/Wait.core.h"
#include "support/SimSelector.h"
#include "support/WaitFor.h"

inline QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

// Waits in the event loop until pred() holds or timeoutMs passed.
inline bool WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        WaitProcessingEvents(2);
    }
    return true;
}

// A boot-loader record: 0x55, type, count, address (2 bytes), data, check byte
// (complement of the sum of count, address and data).
inline QByteArray BootRecord(char type, quint16 addr, const QByteArray& data) {
    QByteArray body;
    body.append(char(quint8(data.size() + 3)));
    body.append(char(addr >> 8));
    body.append(char(addr));
    body.append(data);
    quint8 sum = 0;
    for (char c : body)
        sum = quint8(sum + quint8(c));
    return QByteArray(1, char(0x55)) + QByteArray(1, type) + body + QByteArray(1, char(~sum));
}
