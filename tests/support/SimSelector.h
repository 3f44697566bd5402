#pragma once
// Simulated QV36 coin selector on the single-wire ccTalk bus.
//
// The model echoes every byte the host puts on the line, then answers the
// well-formed frames addressed to its own address or to 0. Everything it puts
// on the line leaves through the event loop (a timer), never inside the call
// that handed it the host's bytes, and is delivered to the attached TComPort
// (in-process use, see TVirtualSerialEndpoint) and through the signal Output.
//
// Receiver: bytes are collected until a frame is complete (data count + 5
// bytes). A complete frame with a bad checksum puts the receiver into a
// discard state; a gap of more than 50 ms between host bytes empties the
// receiver and ends the discard state, so a truncated or broken frame is
// ignored and the next frame after a pause is served.
//
// Answers (reply frames are 01 N addr header data checksum; ACK = header 0,
// NAK = header 5):
//   1 reset (ACK, then: PIN and factory unlock forgotten, working memory
//     reloaded from the stored memory, event counter 0, inhibits off),
//   170 base year, 192 build code, 195/196 date codes (first byte high),
//   218 enter PIN (ACK when it matches, NAK otherwise), 219 new PIN (ACK only
//   after a correct 218), 226 insertion counter (3 bytes LSB first),
//   228/231 master inhibit / inhibits, 229 event counter + 5 result pairs,
//   233/238 outputs, 236 optos, 237 inputs, 240 solenoids, 241 software
//   revision, 242 serial number, 243 database version, 244 product code,
//   246 maker id, 251 address change (ACK from the old address, then the new
//   address is in force), 253 address poll (one unframed byte: the address),
//   254 simple poll; 255/0 challenge (6 bytes), 255/1 response, 255/2 read,
//   255/3 write (alone: store), 255/4 analog (11 bytes), 255/5 last coin
//   (6 bytes), 255/6 ACK then boot loader, 255/7 ACK, 255/8 device type,
//   255/9 ACK. Unknown headers, unknown sub-commands and requests with data of
//   the wrong length are answered with a NAK.
//
// Memory 0x0600-0x083F. Access masks at 0x0774 (factory read, factory write,
// PIN read, PIN write): a set bit frees that area for that access. An access
// is allowed when the factory unlock succeeded, or when every address touched
// is free in the factory mask and (free in the PIN mask or the PIN was
// entered). Addresses in no area (0x07FE, 0x07FF) need the factory unlock;
// addresses outside the memory are always refused. The four mask bytes can
// always be read. A refused access is answered with a NAK.
//
// Factory unlock: 255/0 answers a challenge, 255/1 must carry
// UnlockResponse(challenge, factory password).
//
// Boot loader (after 255/6, or from the start): answers unframed at its own
// baud rate (9600 or 38400); bytes that the host sends at another rate are
// echoed but not understood. "V" is answered by the 9 identification bytes;
// a record 0x55, type, count, count bytes (address, data, check byte: the
// complement of the sum of count, address and data) by one status digit:
// '0' accepted, '1' a header record ('0') whose identification differs,
// '3' check byte wrong, '5' a type that is no digit; a queued status overrides
// that. An accepted end record (type '7', '8' or '9') starts the application
// again (ccTalk at 9600 baud).
//
// Memory image files: the raw 0x240 bytes from 0x0600 to 0x083F.
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <initializer_list>
#include <optional>

#include "platform/ComPort.h"

// Bytes from a list of values.
inline QByteArray SimBytes(std::initializer_list<quint8> values) {
    QByteArray b;
    for (quint8 v : values)
        b.append(char(v));
    return b;
}

enum class SimFault {
    NoAnswer,     // the answer is not sent
    BadChecksum,  // the reply's checksum is one too high
    Nak,          // a NAK (header 5, no data) in place of the reply
    Noise,        // one noise byte behind the answer
    SecondDevice, // the address poll is answered by a second device too
    Delay,        // the answer comes FaultDelayMs later
    ShortReply,   // the reply carries ShortReplyBytes fewer data bytes (boot loader: one byte less)
    NoiseBefore,  // one noise byte between the echo and the answer
    SecondReply,  // a second device (SecondDeviceAddress) answers a framed request too
                  // (boot loader: the answer comes twice)
    Truncated,    // the reply frame loses its last byte (its checksum; boot loader: its last byte)
};

class SimSelector : public QObject, public TVirtualSerialEndpoint {
    Q_OBJECT
public:
    static constexpr quint16 MemoryStart = 0x0600;
    static constexpr int MemorySize = 0x0240; // up to 0x083F
    static constexpr quint16 MaskAddress = 0x0774;
    static constexpr quint8 Ack = 0;
    static constexpr quint8 NakHeader = 5;

    explicit SimSelector(QObject* parent = nullptr);
    ~SimSelector() override;

    // --- the line ------------------------------------------------------
    // Bytes the host put on the line (at the host's current baud rate).
    void Feed(const QByteArray& bytes);
    // The host's baud rate; only bytes at the device's own rate are understood.
    void SetHostBaud(int baud) { m_hostBaud = baud; }
    int HostBaud() const { return m_hostBaud; }
    // Drops everything not yet put on the line and empties the receiver.
    void DropPendingOutput();
    // Everything not yet put on the line (a delayed answer) falls due now and
    // leaves at the next pass of the event loop.
    void ReleasePendingOutput();
    bool OutputPending() const { return !m_out.empty(); }

    // TVirtualSerialEndpoint: TComPort::RegisterVirtualPort(name, &sim), or
    // AttachToPort(name), which also unregisters the name when the simulator
    // is destroyed (closing any TComPort still open on it).
    void AttachToPort(const QString& portName);
    void HostOpened(TComPort* port) override;
    void HostClosed() override;
    void HostWrite(const QByteArray& bytes) override { Feed(bytes); }
    void HostBaudRate(int baud) override { SetHostBaud(baud); }

    // --- what went over the line --------------------------------------
    // Every well-formed frame received (to any address), in order.
    const QList<QByteArray>& Frames() const { return m_frames; }
    // Every boot-loader request received ("V" or a whole record).
    const QList<QByteArray>& BootRecords() const { return m_bootRecords; }
    QByteArray ReceivedBytes() const { return m_received; } // all host bytes
    QByteArray SentBytes() const { return m_sent; }         // echo and answers
    void ClearRecords();

    // --- identity -------------------------------------------------------
    quint8 Address() const { return m_address; }
    void SetAddress(quint8 address) { m_address = address; }
    void SetMakerId(const QByteArray& text) { m_maker = text; }
    void SetDeviceType(const QByteArray& type) { m_deviceType = type; }
    QByteArray DeviceType() const { return m_deviceType; }
    void SetProductCode(const QByteArray& text) { m_productCode = text; }
    void SetBuildCode(const QByteArray& text) { m_buildCode = text; }
    void SetSoftwareRevision(const QByteArray& text) { m_softwareRevision = text; }
    void SetBaseYear(const QByteArray& text) { m_baseYear = text; }
    void SetCreationDate(quint16 code) { m_creationDate = code; }
    void SetModificationDate(quint16 code) { m_modificationDate = code; }
    void SetSerialBytes(const QByteArray& threeBytesLsbFirst) { m_serial = threeBytesLsbFirst; }
    void SetDatabaseVersion(quint8 version) { m_databaseVersion = version; }

    // --- memory ---------------------------------------------------------
    QByteArray Memory() const { return m_memory; }       // working copy
    QByteArray StoredMemory() const { return m_stored; } // after the last store
    QByteArray ReadMemory(quint16 addr, int len) const;  // working copy
    // Writes working and stored memory; false when outside 0x0600-0x083F.
    bool SetMemory(quint16 addr, const QByteArray& bytes);
    void SetMasks(quint8 factoryRead, quint8 factoryWrite, quint8 pinRead, quint8 pinWrite);
    QByteArray Masks() const { return ReadMemory(MaskAddress, 4); }
    // Raw image of MemorySize bytes; on failure false and *error says why.
    bool LoadMemoryImage(const QString& path, QString* error = nullptr);
    bool SaveMemoryImage(const QString& path, bool stored = true, QString* error = nullptr) const;
    // Writes an image whole or not at all (a new file put in place of the old).
    static bool WriteMemoryImage(const QString& path, const QByteArray& image,
                                 QString* error = nullptr);
    int StoreCount() const { return m_storeCount; }
    int ResetCount() const { return m_resetCount; }

    // --- PIN and factory unlock ----------------------------------------
    void SetPin(const QByteArray& fourBytes) { m_pin = fourBytes; }
    QByteArray Pin() const { return m_pin; }
    bool PinEntered() const { return m_pinEntered; }
    void SetFactoryPassword(const QByteArray& sixBytes) { m_factoryPassword = sixBytes; }
    // A fixed challenge for every 255/0 (empty: a new one each time).
    void SetChallenge(const QByteArray& sixBytes) { m_fixedChallenge = sixBytes; }
    bool FactoryUnlocked() const { return m_factoryUnlocked; }
    // Response byte i = NOT(SwapNibbles(challenge[i]) XOR password[i]).
    static QByteArray UnlockResponse(const QByteArray& challenge, const QByteArray& password);

    // --- coins and lines --------------------------------------------------
    // A coin goes through: the insertion counter counts it, the event buffer
    // gets (channel, 0) when coins are accepted (228 01) and the channel is
    // enabled (231), else (0, 2) (inhibited) or (0, 1) for channel 0 (not
    // recognised); 255/5 then reports measurement (default: the first six
    // bytes of the channel's record, 100 each for channel 0).
    void InsertCoin(int channel, const QByteArray& measurement = QByteArray());
    quint32 InsertionCounter() const { return m_insertions; }
    void SetInsertionCounter(quint32 value) { m_insertions = value & 0xFFFFFF; }
    quint8 EventCounter() const { return m_eventCounter; }
    // A coin event with chosen results (result A, result B) as the newest of
    // the event buffer; the counter steps on as for a coin (255 -> 1).
    void PushEvent(quint8 resultA, quint8 resultB);
    void SetEventCounter(quint8 value) { m_eventCounter = value; }
    void SetLastCoin(const QByteArray& sixBytes) { m_lastCoin = sixBytes; }
    void SetAnalog(const QByteArray& elevenBytes) { m_analog = elevenBytes; }
    QByteArray Analog() const { return m_analog; }
    void SetInputs(quint8 b1, quint8 b2) { m_inputs = SimBytes({b1, b2}); }
    void SetOptos(quint8 b) { m_optos = b; }
    bool CoinsAccepted() const { return m_masterAccept; }               // 228: 01 accepts
    quint16 Inhibits() const { return m_inhibits; }                     // 231: bit set = enabled
    quint8 LatchedOutputs() const { return m_latched; }                 // last 233
    const QList<quint8>& OutputTests() const { return m_outputTests; }  // every 238
    const QList<quint8>& SolenoidPulses() const { return m_solenoids; } // every 240

    // --- boot loader ------------------------------------------------------
    bool InBootLoader() const { return m_bootMode; }
    void SetBootMode(bool on);
    void SetBootBaud(int baud) { m_bootBaud = baud; }
    int BootBaud() const { return m_bootBaud; }
    // The 9 bytes answered to "V" (default: the device type and "BL100").
    void SetBootIdent(const QByteArray& nineBytes) { m_bootIdent = nineBytes; }
    QByteArray BootIdent() const;
    // Status digits that answer the next records, one each, before the
    // computed status applies again.
    void QueueRecordStatuses(const QByteArray& statuses) { m_statusQueue += statuses; }
    int FirmwareUpdates() const { return m_firmwareUpdates; }

    // --- faults -------------------------------------------------------------
    // A one-shot fault applies to the next answer it fits (SecondDevice: the
    // next address poll; ShortReply and BadChecksum: the next reply frame with
    // data / the next reply frame); a persistent one to every such answer.
    // header/sub restrict it to requests with that header (and 255 sub-command).
    void InjectFault(SimFault fault, bool persistent = false, int header = -1, int sub = -1);
    void ClearFaults() { m_faults.clear(); }
    void SetFaultDelayMs(int ms) { m_faultDelayMs = ms; }
    void SetShortReplyBytes(int n) { m_shortReplyBytes = n; }
    void SetNoiseByte(quint8 b) { m_noiseByte = b; }
    void SetSecondDeviceAddress(quint8 a) { m_secondAddress = a; }
    // Text form of a fault, as selector-sim takes it:
    //   KIND[@HEADER[/SUB]][:always]   KIND: no-answer, bad-checksum, nak, noise,
    //   second-device, delay, short-reply, noise-before, second-reply,
    //   truncated. Example: nak@255/2:always.
    // False (and nothing injected) for a text of another form.
    bool InjectFaultSpec(const QString& spec);

    // --- timing -------------------------------------------------------------
    // Pacing: bytes leave one by one like a line at the host's baud rate
    // (about 1.04 ms per byte at 9600); off: the echo leaves at once.
    void SetPacing(bool on) { m_pacing = on; }
    // Precise pacing (for benchmarks): each paced byte leaves within a
    // fraction of a millisecond of its time instead of up to a millisecond or
    // two late; the last stretch before it is slept. Off by default.
    void SetPrecisePacing(bool on) { m_precise = on; }
    // Time between the end of a request and the start of the answer.
    void SetResponseTimeMs(int ms) { m_responseMs = ms; }

    // --- helpers --------------------------------------------------------------
    // A well-formed frame: dest, N, src, header, data, checksum.
    static QByteArray Frame(quint8 dest, quint8 header, const QByteArray& data = QByteArray(),
                            quint8 src = 1);
    static quint8 Checksum(const QByteArray& bytes); // two's complement of the sum
    static bool InArea(quint16 addr, quint8 area);
    static quint8 AreaOf(quint16 addr);

signals:
    void Output(const QByteArray& bytes);        // bytes put on the line
    void FrameReceived(const QByteArray& frame); // a well-formed frame
    void BootRecordReceived(const QByteArray& record);
    void MemoryStored(); // a 255/3 store was made (its acknowledgement is on its way)

private:
    struct Fault {
        SimFault kind;
        bool persistent;
        int header;
        int sub;
    };
    struct Pending {
        qint64 dueNs;
        QByteArray bytes;
    };

    qint64 NowNs() const { return m_clock.nsecsElapsed(); }
    qint64 ByteNs() const;
    qint64 Schedule(const QByteArray& bytes, qint64 atNs); // returns the end time
    void ArmTimer();
    void Deliver();
    void ResetReceiver();
    void ProcessCcTalkByte(char b);
    void ProcessBootByte(char b);
    void HandleFrame(const QByteArray& frame);
    void HandleBootRequest(const QByteArray& request);
    QByteArray Answer255(const QByteArray& data);
    QByteArray ReadBlock(const QByteArray& data);
    QByteArray WriteBlock(const QByteArray& data);
    bool Allowed(quint16 addr, int len, bool write) const;
    char RecordStatus(const QByteArray& record);
    std::optional<Fault> TakeFault(SimFault kind, int header, int sub);
    void SendAnswer(const QByteArray& bytes, int header, int sub, bool framed, bool addressPoll);
    void DoReset();

    QElapsedTimer m_clock;
    QTimer m_timer;
    std::deque<Pending> m_out;
    qint64 m_lineFreeNs = 0;
    qint64 m_lastRxNs = -1;
    qint64 m_echoEndNs = 0;
    int m_hostBaud = 9600;
    bool m_pacing = false;
    bool m_precise = false;
    int m_responseMs = 2;
    QPointer<TComPort> m_port;
    QStringList m_attachedNames;

    QByteArray m_rx;
    bool m_discard = false;

    QList<QByteArray> m_frames;
    QList<QByteArray> m_bootRecords;
    QByteArray m_received;
    QByteArray m_sent;

    quint8 m_address = 2;
    QByteArray m_maker = "Corvanti";
    QByteArray m_deviceType = "QV36";
    QByteArray m_productCode = "QV36-STD";
    QByteArray m_buildCode = "B0101";
    QByteArray m_softwareRevision = "1.02";
    QByteArray m_baseYear = "2000";
    quint16 m_creationDate = 0x126E;                     // 14/3/2009
    quint16 m_modificationDate = 0x28CF;                 // 15/6/2020
    QByteArray m_serial = QByteArray::fromHex("87D612"); // 1234567
    quint8 m_databaseVersion = 1;

    QByteArray m_memory;
    QByteArray m_stored;
    int m_storeCount = 0;
    int m_resetCount = 0;

    QByteArray m_pin = QByteArray::fromHex("12345678");
    bool m_pinEntered = false;
    QByteArray m_factoryPassword = QByteArray::fromHex("123456ABCDEF");
    QByteArray m_fixedChallenge;
    QByteArray m_challenge;
    int m_challengeCount = 0;
    bool m_factoryUnlocked = false;

    quint32 m_insertions = 0;
    quint8 m_eventCounter = 0;
    QByteArray m_events; // newest pair first, 10 bytes
    QByteArray m_lastCoin = QByteArray(6, char(0));
    QByteArray m_analog = QByteArray::fromHex("05C202E10A0C08090578"
                                              "00");
    QByteArray m_inputs = QByteArray(2, char(0));
    quint8 m_optos = 0;
    bool m_masterAccept = false;
    quint16 m_inhibits = 0;
    quint8 m_latched = 0;
    QList<quint8> m_outputTests;
    QList<quint8> m_solenoids;

    bool m_bootMode = false;
    int m_bootBaud = 38400;
    QByteArray m_bootIdent;
    QByteArray m_statusQueue;
    int m_firmwareUpdates = 0;

    QList<Fault> m_faults;
    int m_faultDelayMs = 200;
    int m_shortReplyBytes = 1;
    quint8 m_noiseByte = 0xFF;
    quint8 m_secondAddress = 3;
};
