#pragma once
// Naming the request header of a ccTalk frame in test expectations.
#include <QByteArray>
#include <QString>

// "228", or "255/3" for sub-command 3 of header 255; empty for a frame too
// short to hold a header.
inline QString FrameHeaderName(const QByteArray& frame) {
    if (frame.size() < 5) return QString();
    const quint8 h = quint8(frame[3]);
    return h == 255 && frame.size() > 5 ? QStringLiteral("255/%1").arg(quint8(frame[4]))
                                        : QString::number(h);
}
