/*
 * Simulates a ccTalk coin selector on a virtual serial line for tests. Bytes the host writes
 * arrive through Feed and are echoed back as on a single wire. Outside boot mode they are
 * assembled into ccTalk frames and answered by HandleFrame; in boot mode they become boot-loader
 * records answered by HandleBootRequest. SendAnswer alters answers by any injected faults and
 * queues them at the line's byte timing, and the timer's Deliver passes them to the attached port
 * and the Output signal. A working memory and a stored copy make up the device memory: block
 * writes change only the working one, a store copies it over, and a reset copies it back.
 */
#include "SimSelector.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <chrono>
#include <thread>

namespace {
// A pause longer than this since the last understood byte clears a half-assembled frame and the
// discard state, so the receiver can find the next frame start.
constexpr qint64 GapNs = 50'000'000; // receiver reset after 50 ms without a byte
// The device's speed outside boot mode, and the speed ByteNs assumes while the host's baud is
// unknown (0).
constexpr int CcTalkBaud = 9600;

// Exchanges the two halves of a byte, e.g. 0x3C becomes 0xC3; UnlockResponse uses it.
quint8 SwapNibbles(quint8 b) {
    return quint8((b << 4) | (b >> 4));
}
} // namespace

// Memory starts as 0xFF except the counters from 0x0800, and the stored copy equals it, so a reset
// before any write changes nothing.
SimSelector::SimSelector(QObject* parent) : QObject(parent) {
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SimSelector::Deliver);
    m_memory = QByteArray(MemorySize, char(0xFF));
    // Statistic counters start at zero.
    std::fill(m_memory.begin() + (0x0800 - MemoryStart), m_memory.end(), char(0));
    m_stored = m_memory;
}

// Unregisters every port name AttachToPort recorded.
SimSelector::~SimSelector() {
    for (const QString& name : m_attachedNames)
        TComPort::RegisterVirtualPort(name, nullptr);
}

// The name is recorded once however often it is attached, so the destructor unregisters it once.
void SimSelector::AttachToPort(const QString& portName) {
    TComPort::RegisterVirtualPort(portName, this);
    if (!m_attachedNames.contains(portName)) m_attachedNames.append(portName);
}

// ---------------------------------------------------------------- helpers

quint8 SimSelector::Checksum(const QByteArray& bytes) {
    // Sum of the bytes modulo 256, negated so the whole frame including the checksum sums to zero;
    // e.g. bytes 2, 0, 1, 254 sum to 1, checksum 255.
    quint8 sum = 0;
    for (char c : bytes)
        sum = quint8(sum + quint8(c));
    return quint8(-sum);
}

// Frame layout: destination, data length, source, header, data, checksum over all before it; e.g.
// Frame(1, 0, {}, 2) gives 01 00 02 00 FD.
QByteArray SimSelector::Frame(quint8 dest, quint8 header, const QByteArray& data, quint8 src) {
    QByteArray f;
    f.append(char(dest));
    f.append(char(quint8(data.size())));
    f.append(char(src));
    f.append(char(header));
    f.append(data);
    f.append(char(Checksum(f)));
    return f;
}

// Each memory region maps to its own bit, so the masks can name several regions at once; e.g.
// 0x0745 gives 0x04, an address outside all regions 0.
quint8 SimSelector::AreaOf(quint16 addr) {
    if (addr >= 0x0600 && addr <= 0x06FF) return 0x01;
    if (addr >= 0x0700 && addr <= 0x073F) return 0x02;
    if (addr >= 0x0740 && addr <= 0x079F) return 0x04;
    if (addr >= 0x07A0 && addr <= 0x07E9) return 0x08;
    if (addr >= 0x07EA && addr <= 0x07FD) return 0x10;
    if (addr >= 0x0800 && addr <= 0x083F) return 0x20;
    return 0;
}

// Area 0 never matches, so addresses outside every region are never in an area.
bool SimSelector::InArea(quint16 addr, quint8 area) {
    return area != 0 && AreaOf(addr) == area;
}

// Each byte is the complement of the nibble-swapped challenge byte XOR the password byte, missing
// bytes counting as zero; e.g. challenge 0x12 with password 0x00 gives ~0x21 = 0xDE.
QByteArray SimSelector::UnlockResponse(const QByteArray& challenge, const QByteArray& password) {
    QByteArray r(6, char(0));
    for (int i = 0; i < 6; ++i) {
        const quint8 c = i < challenge.size() ? quint8(challenge[i]) : 0;
        const quint8 p = i < password.size() ? quint8(password[i]) : 0;
        r[i] = char(quint8(~(SwapNibbles(c) ^ p)));
    }
    return r;
}

// Empties only the logs of frames, boot records and raw bytes; memory, faults and device state
// stay.
void SimSelector::ClearRecords() {
    m_frames.clear();
    m_bootRecords.clear();
    m_received.clear();
    m_sent.clear();
}

// ---------------------------------------------------------------- memory

QByteArray SimSelector::ReadMemory(quint16 addr, int len) const {
    // Checks only bounds, not the access masks; out-of-range or a negative length gives an empty
    // array.
    if (addr < MemoryStart || len < 0 || addr + len > MemoryStart + MemorySize) return {};
    return m_memory.mid(addr - MemoryStart, len);
}

// Writes both the working and the stored copy, so the value survives a reset; the masks are not
// consulted.
bool SimSelector::SetMemory(quint16 addr, const QByteArray& bytes) {
    if (addr < MemoryStart || addr + bytes.size() > MemoryStart + MemorySize) return false;
    m_memory.replace(addr - MemoryStart, bytes.size(), bytes);
    m_stored.replace(addr - MemoryStart, bytes.size(), bytes);
    return true;
}

// The four mask bytes in the order Allowed reads them: factory read, factory write, PIN read, PIN
// write.
void SimSelector::SetMasks(quint8 factoryRead, quint8 factoryWrite, quint8 pinRead,
                           quint8 pinWrite) {
    SetMemory(MaskAddress, SimBytes({factoryRead, factoryWrite, pinRead, pinWrite}));
}

bool SimSelector::LoadMemoryImage(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open memory image %1: %2").arg(path, f.errorString());
        return false;
    }
    // Reading one byte more than the image size lets a too-long file show up as the wrong size
    // instead of being cut.
    const QByteArray image = f.read(MemorySize + 1);
    if (image.size() != MemorySize) {
        if (error)
            *error = QStringLiteral("memory image %1 has %2 bytes, expected %3 (0x0600-0x083F)")
                         .arg(path)
                         .arg(image.size())
                         .arg(MemorySize);
        return false;
    }
    m_memory = image;
    m_stored = image;
    return true;
}

// stored chooses the memory as of the last store (or load) rather than the working memory.
bool SimSelector::SaveMemoryImage(const QString& path, bool stored, QString* error) const {
    return WriteMemoryImage(path, stored ? m_stored : m_memory, error);
}

bool SimSelector::WriteMemoryImage(const QString& path, const QByteArray& image, QString* error) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing image as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(image) != image.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("cannot write memory image %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// Each byte's address is checked on its own: writes use mask bytes 1 and 3, reads 0 and 2. Reading
// the mask bytes themselves is always allowed, and a factory unlock allows everything else.
// Otherwise the byte's area must be in the factory mask, and an area missing from the PIN mask
// also needs the correct PIN; e.g. a read at 0x0745 with factory read mask 0x04 and PIN read mask
// 0 passes only after PIN entry.
bool SimSelector::Allowed(quint16 addr, int len, bool write) const {
    const QByteArray masks = Masks();
    const quint8 factoryMask = quint8(masks[write ? 1 : 0]);
    const quint8 pinMask = quint8(masks[write ? 3 : 2]);
    for (int i = 0; i < len; ++i) {
        const quint16 a = quint16(addr + i);
        if (!write && a >= MaskAddress && a < MaskAddress + 4) continue; // masks: always readable
        if (m_factoryUnlocked) continue;
        const quint8 area = AreaOf(a);
        if (area == 0 || !(factoryMask & area)) return false;
        if (!(pinMask & area) && !m_pinEntered) return false;
    }
    return true;
}

// ---------------------------------------------------------------- coins

void SimSelector::InsertCoin(int channel, const QByteArray& measurement) {
    // The insertion count wraps at 24 bits, the three bytes header 226 reports. The result pair is
    // (channel, 0) when accepted (master accept on and the channel's inhibit bit set), (0, 2) for
    // a valid channel refused, and (0, 1) for a channel outside 1 to 16.
    m_insertions = (m_insertions + 1) & 0xFFFFFF;
    quint8 a = 0, b = 1;
    if (channel >= 1 && channel <= 16) {
        if (m_masterAccept && (m_inhibits & (1u << (channel - 1)))) {
            a = quint8(channel);
            b = 0;
        } else {
            b = 2;
        }
    }
    // The counter runs 1 to 255 and wraps to 1, so 0 appears only after a reset; the newest event
    // goes first and ten are kept.
    m_eventCounter = m_eventCounter == 255 ? 1 : quint8(m_eventCounter + 1);
    m_events.prepend(SimBytes({a, b}));
    m_events.truncate(10);
    // A given measurement of six bytes or more wins; otherwise six bytes of working memory at 16
    // bytes per channel, or six bytes of 100 for an unknown channel.
    if (measurement.size() >= 6)
        m_lastCoin = measurement.left(6);
    else if (channel >= 1 && channel <= 16)
        m_lastCoin = m_memory.mid(16 * (channel - 1), 6);
    else
        m_lastCoin = QByteArray(6, char(100));
}

// Same event bookkeeping as InsertCoin with a result of the caller's choosing, but no insertion
// count and no measurement.
void SimSelector::PushEvent(quint8 resultA, quint8 resultB) {
    m_eventCounter = m_eventCounter == 255 ? 1 : quint8(m_eventCounter + 1);
    m_events.prepend(SimBytes({resultA, resultB}));
    m_events.truncate(10);
}

// ---------------------------------------------------------------- boot loader

void SimSelector::SetBootMode(bool on) {
    // A half-assembled frame of the other protocol means nothing in the new mode, so the receiver
    // is cleared.
    m_bootMode = on;
    ResetReceiver();
}

QByteArray SimSelector::BootIdent() const {
    if (!m_bootIdent.isEmpty()) return m_bootIdent;
    // The device type padded or cut to four characters plus BL100, nine bytes in all; e.g. type
    // "AB" gives "AB  BL100", what RecordStatus compares a type-0 record against.
    return (m_deviceType + QByteArray(4, ' ')).left(4) + "BL100";
}

// ---------------------------------------------------------------- faults

void SimSelector::InjectFault(SimFault fault, bool persistent, int header, int sub) {
    // header and sub of -1 match any request.
    m_faults.append(Fault{fault, persistent, header, sub});
}

// The first matching fault in the order injected fires; a one-time fault is removed as it fires, a
// persistent one stays.
std::optional<SimSelector::Fault> SimSelector::TakeFault(SimFault kind, int header, int sub) {
    for (int i = 0; i < m_faults.size(); ++i) {
        const Fault f = m_faults[i];
        if (f.kind != kind) continue;
        if (f.header >= 0 && f.header != header) continue;
        if (f.sub >= 0 && f.sub != sub) continue;
        if (!f.persistent) m_faults.removeAt(i);
        return f;
    }
    return std::nullopt;
}

// Accepts name[@header[/sub]][:always|once], one-time by default; e.g. "nak@255/2:always" gives a
// persistent NAK for header 255, sub 2. Numbers above 255 or an unknown name give false.
bool SimSelector::InjectFaultSpec(const QString& spec) {
    static const QRegularExpression re(
        QStringLiteral("^([a-z-]+)(?:@(\\d{1,3})(?:/(\\d{1,3}))?)?(?::(always|once))?$"));
    const QRegularExpressionMatch m = re.match(spec.trimmed());
    if (!m.hasMatch()) return false;
    static const QList<QPair<QString, SimFault>> kinds = {
        {QStringLiteral("no-answer"), SimFault::NoAnswer},
        {QStringLiteral("bad-checksum"), SimFault::BadChecksum},
        {QStringLiteral("nak"), SimFault::Nak},
        {QStringLiteral("noise"), SimFault::Noise},
        {QStringLiteral("second-device"), SimFault::SecondDevice},
        {QStringLiteral("delay"), SimFault::Delay},
        {QStringLiteral("short-reply"), SimFault::ShortReply},
        {QStringLiteral("noise-before"), SimFault::NoiseBefore},
        {QStringLiteral("second-reply"), SimFault::SecondReply},
        {QStringLiteral("truncated"), SimFault::Truncated},
    };
    for (const auto& k : kinds) {
        if (k.first != m.captured(1)) continue;
        const int header = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
        const int sub = m.captured(3).isEmpty() ? -1 : m.captured(3).toInt();
        if (header > 255 || sub > 255) return false;
        InjectFault(k.second, m.captured(4) == QLatin1String("always"), header, sub);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- line

void SimSelector::HostOpened(TComPort* port) {
    // The host's baud decides whether Feed understands anything; output queued for an earlier
    // session is dropped.
    m_port = port;
    if (port) m_hostBaud = port->BaudRate();
    DropPendingOutput();
}

void SimSelector::HostClosed() {
    m_port = nullptr;
    DropPendingOutput();
}

// With the line free at 0, the next Schedule starts at the requested time.
void SimSelector::DropPendingOutput() {
    m_out.clear();
    m_timer.stop();
    m_lineFreeNs = 0;
    ResetReceiver();
}

void SimSelector::ReleasePendingOutput() {
    // Pulls every due time back to now, keeping their order, so all queued bytes leave on the next
    // timer tick.
    const qint64 now = NowNs();
    for (Pending& p : m_out)
        p.dueNs = std::min(p.dueNs, now);
    m_lineFreeNs = std::min(m_lineFreeNs, now);
    ArmTimer();
}

void SimSelector::ResetReceiver() {
    m_rx.clear();
    m_discard = false;
}

qint64 SimSelector::ByteNs() const {
    const int baud = m_hostBaud > 0 ? m_hostBaud : CcTalkBaud;
    // Ten bit times per byte: at 9600 baud a byte takes 1,041,666 ns.
    return 10'000'000'000LL / baud; // ten bit times per byte (8N1)
}

// Output never starts before the line is free, so echoes and answers never overlap. Paced, each
// byte is due one byte time after the one before; e.g. three bytes at 0 and 9600 baud fall due at
// about 1.04, 2.08 and 3.12 ms, and 3.12 ms is returned. Unpaced, the block leaves at once; an
// empty block returns the start without taking the line.
qint64 SimSelector::Schedule(const QByteArray& bytes, qint64 atNs) {
    qint64 t = std::max(atNs, m_lineFreeNs);
    if (bytes.isEmpty()) return t;
    if (m_pacing) {
        const qint64 step = ByteNs();
        for (char c : bytes) {
            t += step;
            m_out.push_back(Pending{t, QByteArray(1, c)});
        }
    } else {
        m_out.push_back(Pending{t, bytes});
    }
    m_lineFreeNs = t;
    ArmTimer();
    return t;
}

// Normal mode rounds the wait up to whole milliseconds so the timer never fires early; e.g. 2.3 ms
// becomes 3 ms, while precise mode starts at 0.8 ms rounded down to 0.
void SimSelector::ArmTimer() {
    if (m_out.empty()) {
        m_timer.stop();
        return;
    }
    const qint64 wait = m_out.front().dueNs - NowNs();
    if (m_precise) {
        // Wake a little early; Deliver sleeps the rest.
        const qint64 early = wait - 1'500'000;
        m_timer.start(early <= 0 ? 0 : int(early / 1'000'000));
        return;
    }
    const int ms = wait <= 0 ? 0 : int((wait + 999'999) / 1'000'000);
    m_timer.start(ms);
}

void SimSelector::Deliver() {
    // In precise mode the rest of the wait is slept here, blocking the event loop for that time.
    if (m_precise && !m_out.empty()) {
        const qint64 wait = m_out.front().dueNs - NowNs();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    }
    // Everything due within 0.2 ms leaves as one chunk, logged, injected into the open port and
    // emitted, then the timer is re-armed.
    const qint64 now = NowNs() + 200'000; // what falls due within 0.2 ms leaves now
    QByteArray chunk;
    while (!m_out.empty() && m_out.front().dueNs <= now) {
        chunk += m_out.front().bytes;
        m_out.pop_front();
    }
    if (!chunk.isEmpty()) {
        m_sent += chunk;
        if (m_port) m_port->InjectReceived(chunk);
        emit Output(chunk);
    }
    ArmTimer();
}

void SimSelector::Feed(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    const qint64 now = NowNs();
    m_received += bytes;
    // The host hears its own bytes on the single wire, whatever the device makes of them.
    m_echoEndNs = Schedule(bytes, now);
    // The pause is measured from the last understood byte; bytes at a wrong baud are echoed and
    // logged but leave that time and the receiver untouched.
    if (m_lastRxNs >= 0 && now - m_lastRxNs > GapNs) ResetReceiver();
    for (char b : bytes) {
        const int deviceBaud = m_bootMode ? m_bootBaud : CcTalkBaud;
        if (m_hostBaud != deviceBaud) continue; // framing errors: nothing understood
        m_lastRxNs = now;
        if (m_bootMode)
            ProcessBootByte(b);
        else
            ProcessCcTalkByte(b);
    }
}

void SimSelector::ProcessCcTalkByte(char b) {
    if (m_discard) return;
    m_rx.append(b);
    // A frame is complete at its data length plus five bytes (destination, length, source, header,
    // checksum); e.g. data length 0 completes at five bytes.
    if (m_rx.size() < 2 || m_rx.size() != quint8(m_rx[1]) + 5) return;
    const QByteArray frame = m_rx;
    m_rx.clear();
    if (Checksum(frame.left(frame.size() - 1)) != quint8(frame.back())) {
        // A bad checksum means frame borders are lost, so bytes are ignored until a pause longer
        // than GapNs resets the receiver.
        m_discard = true; // out of step: wait for a pause on the line
        return;
    }
    // Every good frame is logged and emitted, but only one to this address or to broadcast address
    // 0 is handled.
    m_frames.append(frame);
    emit FrameReceived(frame);
    const quint8 dest = quint8(frame[0]);
    if (dest == m_address || dest == 0) HandleFrame(frame);
}

void SimSelector::ProcessBootByte(char b) {
    // A lone 'V' asks for the identification; a record starts with 0x55 and its third byte counts
    // the bytes that follow, e.g. 55 31 02 xx yy is complete at five bytes. Any other first byte
    // is dropped.
    if (m_rx.isEmpty()) {
        if (b == 'V') {
            HandleBootRequest(QByteArray(1, b));
        } else if (quint8(b) == 0x55) {
            m_rx.append(b);
        }
        return; // anything else is not understood
    }
    m_rx.append(b);
    if (m_rx.size() >= 3 && m_rx.size() == 3 + quint8(m_rx[2])) {
        const QByteArray record = m_rx;
        m_rx.clear();
        HandleBootRequest(record);
    }
}

char SimSelector::RecordStatus(const QByteArray& record) {
    // Queued statuses take precedence. Otherwise a non-digit type gives '5', a zero count or a sum
    // whose complement differs from the last byte gives '3', a type-0 record without the
    // identification at offset 5 gives '1', and anything else '0'.
    if (!m_statusQueue.isEmpty()) {
        const char s = m_statusQueue.front();
        m_statusQueue.remove(0, 1);
        return s;
    }
    const char type = record[1];
    if (type < '0' || type > '9') return '5';
    const int count = quint8(record[2]);
    if (count < 1) return '3';
    quint8 sum = 0;
    for (int i = 2; i < record.size() - 1; ++i)
        sum = quint8(sum + quint8(record[i]));
    if (quint8(~sum) != quint8(record.back())) return '3';
    if (type == '0' && record.mid(5, 9) != BootIdent()) return '1';
    return '0';
}

void SimSelector::HandleBootRequest(const QByteArray& request) {
    m_bootRecords.append(request);
    emit BootRecordReceived(request);
    if (request == "V") {
        // Boot answers use header and sub -1, so only faults injected without a header filter act
        // on them.
        SendAnswer(BootIdent(), -1, -1, false, false);
        return;
    }
    const char status = RecordStatus(request);
    SendAnswer(QByteArray(1, status), -1, -1, false, false);
    const char type = request[1];
    // An accepted end record (type 7, 8 or 9) leaves boot mode and counts an update.
    if (status == '0' && (type == '7' || type == '8' || type == '9')) {
        // End record: the new firmware starts.
        ++m_firmwareUpdates;
        m_bootMode = false;
        ResetReceiver();
    }
}

void SimSelector::SendAnswer(const QByteArray& answer, int header, int sub, bool framed,
                             bool addressPoll) {
    // Each TakeFault consumes a one-time fault only when its check is reached, so the order of
    // these checks decides which faults fire.
    if (TakeFault(SimFault::NoAnswer, header, sub)) return;
    QByteArray out = answer;
    QByteArray second; // the same answer from a second device
    // The second device's copy is built from the unaltered answer, before NAK or shortening act on
    // the first.
    if (framed && answer.size() >= 5 && TakeFault(SimFault::SecondReply, header, sub))
        second = Frame(quint8(answer[0]), quint8(answer[3]), answer.mid(4, quint8(answer[1])),
                       m_secondAddress);
    if (framed) {
        if (TakeFault(SimFault::Nak, header, sub)) {
            out = Frame(1, NakHeader, QByteArray(), m_address);
        } else if (out.size() > 5 && TakeFault(SimFault::ShortReply, header, sub)) {
            const int n = quint8(out[1]);
            // At least one data byte goes; e.g. four data bytes with m_shortReplyBytes 0 keep
            // three, reframed with a correct checksum.
            const int keep = std::max(0, n - std::max(1, m_shortReplyBytes));
            out = Frame(quint8(out[0]), quint8(out[3]), out.mid(4, keep), quint8(out[2]));
        }
        // Applied after any reframing, so even a NAK can carry a wrong checksum.
        if (TakeFault(SimFault::BadChecksum, header, sub))
            out.back() = char(quint8(out.back()) + 1);
        if (!out.isEmpty() && TakeFault(SimFault::Truncated, header, sub)) out.chop(1);
        out += second;
    }
    // Unframed answers that are not address polls are the boot loader's.
    if (!framed && !addressPoll && !out.isEmpty()) {
        // A boot-loader answer: a short one loses its last byte, and a
        // second device repeats it.
        if (TakeFault(SimFault::ShortReply, header, sub) ||
            TakeFault(SimFault::Truncated, header, sub))
            out.chop(1);
        if (TakeFault(SimFault::SecondReply, header, sub)) out += answer;
    }
    if (addressPoll && TakeFault(SimFault::SecondDevice, header, sub))
        out.append(char(m_secondAddress));
    // The reply waits the response time, plus the fault delay when that fault fires, after the
    // echo ends.
    qint64 delayNs = qint64(m_responseMs) * 1'000'000;
    if (TakeFault(SimFault::Delay, header, sub)) delayNs += qint64(m_faultDelayMs) * 1'000'000;
    if (TakeFault(SimFault::Noise, header, sub)) out.append(char(m_noiseByte));
    if (TakeFault(SimFault::NoiseBefore, header, sub)) out.prepend(char(m_noiseByte));
    Schedule(out, m_echoEndNs + delayNs);
}

// ---------------------------------------------------------------- ccTalk

void SimSelector::HandleFrame(const QByteArray& frame) {
    const quint8 header = quint8(frame[3]);
    const QByteArray data = frame.mid(4, quint8(frame[1]));
    // Only header 255 carries a sub-command, its first data byte; -1 elsewhere.
    const int sub = header == 255 && !data.isEmpty() ? quint8(data[0]) : -1;
    if (header == 253) {
        // The address poll is answered by a bare address byte, unframed.
        SendAnswer(QByteArray(1, char(m_address)), header, sub, false, true);
        return;
    }
    // Taken before handling so a reply to header 251 still comes from the old address.
    const quint8 replyFrom = m_address;
    bool ack = false; // set for the requests answered by a bare ACK
    QByteArray reply; // data of an ACK reply
    bool nak = false;
    // Any wrong data length makes the request a NAK, and once set it stays.
    auto needs = [&](int n) {
        if (data.size() != n) nak = true;
        return !nak;
    };
    switch (header) {
    case 1: // reset device
        if (needs(0)) ack = true;
        break;
    case 170:
        if (needs(0)) reply = m_baseYear;
        break;
    case 192:
        if (needs(0)) reply = m_buildCode;
        break;
    case 195:
        if (needs(0))
            reply = SimBytes({quint8(m_modificationDate >> 8), quint8(m_modificationDate)});
        break;
    case 196:
        if (needs(0)) reply = SimBytes({quint8(m_creationDate >> 8), quint8(m_creationDate)});
        break;
    case 218: // enter PIN
        if (needs(4)) {
            // A wrong PIN also withdraws an earlier correct one.
            m_pinEntered = data == m_pin;
            if (m_pinEntered)
                ack = true;
            else
                nak = true;
        }
        break;
    case 219: // new PIN, only after a correct PIN
        if (needs(4)) {
            if (m_pinEntered) {
                m_pin = data;
                ack = true;
            } else {
                nak = true;
            }
        }
        break;
    case 226:
        if (needs(0))
            reply = SimBytes(
                {quint8(m_insertions), quint8(m_insertions >> 8), quint8(m_insertions >> 16)});
        break;
    case 228:
        if (needs(1)) {
            m_masterAccept = (quint8(data[0]) & 1) != 0;
            ack = true;
        }
        break;
    case 229:
        if (needs(0)) {
            reply = QByteArray(1, char(m_eventCounter)) + m_events;
            // Zero bytes pad the reply to eleven.
            reply += QByteArray(11 - reply.size(), char(0));
        }
        break;
    case 231:
        if (needs(2)) {
            m_inhibits = quint16(quint8(data[0]) | (quint8(data[1]) << 8));
            ack = true;
        }
        break;
    case 233:
        if (needs(1)) {
            m_latched = quint8(data[0]);
            ack = true;
        }
        break;
    case 236:
        if (needs(0)) reply = QByteArray(1, char(m_optos));
        break;
    case 237:
        if (needs(0)) reply = m_inputs;
        break;
    case 238:
        if (needs(1)) {
            m_outputTests.append(quint8(data[0]));
            ack = true;
        }
        break;
    case 240:
        if (needs(1)) {
            m_solenoids.append(quint8(data[0]));
            ack = true;
        }
        break;
    case 241:
        if (needs(0)) reply = m_softwareRevision;
        break;
    case 242:
        if (needs(0)) reply = m_serial;
        break;
    case 243:
        if (needs(0)) reply = QByteArray(1, char(m_databaseVersion));
        break;
    case 244:
        if (needs(0)) reply = m_productCode;
        break;
    case 246:
        if (needs(0)) reply = m_maker;
        break;
    case 251:
        if (needs(1)) {
            // Only addresses 2 and above are accepted; the new one takes effect after the reply is
            // queued.
            if (quint8(data[0]) >= 2)
                ack = true;
            else
                nak = true;
        }
        break;
    case 254:
        if (needs(0)) ack = true;
        break;
    case 255: {
        // Passing sub lets faults target single sub-commands; an ACK to sub 6 enters boot mode
        // only after the answer is queued.
        const QByteArray r = Answer255(data);
        SendAnswer(r, header, sub, true, false);
        if (sub == 6 && quint8(r[3]) == Ack) SetBootMode(true);
        return;
    }
    default:
        nak = true;
        break;
    }
    // Replies are addressed to 1.
    const QByteArray out = nak ? Frame(1, NakHeader, QByteArray(), replyFrom)
                               : Frame(1, Ack, ack ? QByteArray() : reply, replyFrom);
    SendAnswer(out, header, sub, true, false);
    if (nak) return;
    if (header == 251) m_address = quint8(data[0]);
    // The reset follows the queued reply, so the reply is answered from the state before the
    // reset.
    if (header == 1) DoReset();
}

QByteArray SimSelector::Answer255(const QByteArray& data) {
    const QByteArray nak = Frame(1, NakHeader, QByteArray(), m_address);
    auto ackWith = [&](const QByteArray& d) { return Frame(1, Ack, d, m_address); };
    if (data.isEmpty()) return nak;
    const quint8 sub = quint8(data[0]);
    switch (sub) {
    case 0: { // challenge
        if (data.size() != 1) return nak;
        // A fixed six-byte challenge is used when set; otherwise a repeatable sequence that
        // changes with each challenge. A new challenge revokes any factory unlock.
        if (m_fixedChallenge.size() == 6) {
            m_challenge = m_fixedChallenge;
        } else {
            m_challenge.resize(6);
            for (int i = 0; i < 6; ++i)
                m_challenge[i] = char(quint8(0x3C + 0x25 * i + 0x11 * m_challengeCount));
        }
        ++m_challengeCount;
        m_factoryUnlocked = false;
        return ackWith(m_challenge);
    }
    case 1: { // response
        const bool ok = data.size() == 7 && m_challenge.size() == 6 &&
                        data.mid(1) == UnlockResponse(m_challenge, m_factoryPassword);
        // Clearing it makes a second response without a new challenge fail.
        m_challenge.clear(); // one response per challenge
        m_factoryUnlocked = ok;
        return ok ? ackWith({}) : nak;
    }
    case 2:
        return ReadBlock(data);
    case 3:
        return WriteBlock(data);
    case 4:
        return data.size() == 1 ? ackWith(m_analog) : nak;
    case 5:
        return data.size() == 1 ? ackWith(m_lastCoin) : nak;
    case 6:
        return data.size() == 1 ? ackWith({}) : nak;
    case 7:
        // Sub 7 is acknowledged whatever its length.
        return ackWith({});
    case 8:
        return data.size() == 1 ? ackWith(m_deviceType) : nak;
    case 9:
        return data.size() == 1 ? ackWith({}) : nak;
    default:
        return nak;
    }
}

QByteArray SimSelector::ReadBlock(const QByteArray& data) {
    const QByteArray nak = Frame(1, NakHeader, QByteArray(), m_address);
    // Data is sub, address high, address low, length; e.g. 02 07 40 04 reads four bytes at 0x0740.
    if (data.size() != 4) return nak;
    const quint16 addr = quint16((quint8(data[1]) << 8) | quint8(data[2]));
    const int len = quint8(data[3]);
    if (addr < MemoryStart || addr + len > MemoryStart + MemorySize) return nak;
    if (!Allowed(addr, len, false)) return nak;
    return Frame(1, Ack, ReadMemory(addr, len), m_address);
}

QByteArray SimSelector::WriteBlock(const QByteArray& data) {
    const QByteArray nak = Frame(1, NakHeader, QByteArray(), m_address);
    const QByteArray ack = Frame(1, Ack, QByteArray(), m_address);
    // A single byte stores: the working memory becomes the stored copy a reset returns to.
    if (data.size() == 1) { // store
        m_stored = m_memory;
        ++m_storeCount;
        emit MemoryStored();
        return ack;
    }
    // Otherwise sub, address high, address low, then bytes written to working memory only; no
    // bytes at all still gives an ACK.
    if (data.size() < 3) return nak;
    const quint16 addr = quint16((quint8(data[1]) << 8) | quint8(data[2]));
    const QByteArray bytes = data.mid(3);
    if (addr < MemoryStart || addr + bytes.size() > MemoryStart + MemorySize) return nak;
    if (!Allowed(addr, int(bytes.size()), true)) return nak;
    m_memory.replace(addr - MemoryStart, bytes.size(), bytes);
    return ack;
}

// Unstored writes are lost as memory returns to the stored copy; PIN, address and coin counts
// stay.
void SimSelector::DoReset() {
    ++m_resetCount;
    m_pinEntered = false;
    m_factoryUnlocked = false;
    m_challenge.clear();
    m_memory = m_stored;
    m_eventCounter = 0;
    m_events.clear();
    m_masterAccept = false;
    m_inhibits = 0;
    m_latched = 0;
}
