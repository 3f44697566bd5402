/*
 * Runs a coin selector test screen as a state machine that is polled once per Tick. The UI calls
 * Activate, StartLoop, BeginInsertionTest, ToggleOutput or PressSolenoid to set state; each call
 * to Tick then sends the requests for the current mode through Ask. The Take methods parse the
 * answers into fields the screen reads: LEDs, switches, analog texts, gauges, opto flags and event
 * lines. GoOn is checked after every request, so a Tick can stop part-way; Completed is set only
 * when the whole round ran.
 */
#include "tools/CheckFrm.core.h"

#include <algorithm>

#include "widgets/ResourceLocalizer.core.h"

namespace {

// Requests of the test and their polls.
const QByteArray CmdEvents("\xE5", 1);              // 229 read buffered credit or error codes
const QByteArray CmdInhibitsOff("\xE7\xFF\xFF", 3); // 231 all channels enabled
const QByteArray CmdAcceptCoins("\xE4\x01", 2);     // 228 master inhibit: accept
const QByteArray CmdInputs("\xED", 1);              // 237 read input lines
const QByteArray CmdDeviceType("\xFF\x08", 2);      // 255/8 device type
const QByteArray CmdAnalog("\xFF\x04", 2);          // 255/4 analog readings
const QByteArray CmdOptos("\xEC", 1);               // 236 read opto states
// Headers of requests that carry one data byte; WithByte appends that byte.
constexpr char HdrSolenoids = char(240);
constexpr char HdrLatch = char(233);
constexpr char HdrTestOutputs = char(238);

QByteArray WithByte(char header, quint8 data) {
    QByteArray cmd(1, header);
    cmd.append(char(data));
    return cmd;
}

} // namespace

// Rounds Num/Den to the nearest integer, with ties going to the even result. It floors first so
// that negative numerators round the same way; this needs Den > 0. Examples: (5,2) gives q=2, r=1,
// a tie with q even, so 2; (7,2) gives q=3, a tie with q odd, so 4; (-5,2) gives a truncated q=-2,
// r=-1, which is moved to r=1, q=-3 and then rounds to -2.
qint64 RoundRatio(qint64 Num, qint64 Den) {
    qint64 q = Num / Den;
    qint64 r = Num % Den;
    if (r < 0) { // floor division, remainder 0 <= r < Den
        r += Den;
        --q;
    }
    if (2 * r > Den || (2 * r == Den && (q & 1) != 0)) ++q;
    return q;
}

// Returns to Monitor mode and clears the opto flags. Forgetting LastB1 and LastB2 makes the next
// TakeInputs redraw both switch banks even if the bytes have not changed.
void TSelectorTest::Activate() {
    InsertionTest = false;
    Opto.fill(false);
    LoopMask = 0;
    LastB1.reset();
    LastB2.reset();
}

void TSelectorTest::TakeStartCounter(const std::optional<QByteArray>& Data) {
    // A missing or empty answer counts as counter 0.
    LastEventCounter = Data && !Data->isEmpty() ? quint8(Data->at(0)) : 0;
}

// An output is enabled when its record is non-empty and bit 7 of its first byte is clear. The
// sorter flags are stored as output 6, then 5, then 4.
void TSelectorTest::DecideButtons(const std::array<QByteArray, 7>& Records) {
    for (size_t k = 0; k < 7; ++k)
        OutputEnabled[k] = !Records[k].isEmpty() && (quint8(Records[k][0]) & 0x80) == 0;
    // The sorter's solenoids: S3 on output 4, S2 on output 5, S1 on output 6.
    auto sorter = [&](size_t output) {
        const QByteArray& r = Records[output - 1];
        return r.size() >= 2 && quint8(r[0]) == 0x01 && quint8(r[1]) == 0x03;
    };
    SorterSolenoid = {sorter(6), sorter(5), sorter(4)};
}

void TSelectorTest::ToggleOutput(int k) {
    // k counts from 1 (outputs 1 to 7); any other value is ignored.
    if (k >= 1 && k <= 7) OutputLed[size_t(k - 1)] = !OutputLed[size_t(k - 1)];
}

void TSelectorTest::PressSolenoid(int i) {
    // The LED stays set until a Monitor tick sends that solenoid's request.
    if (i >= 0 && i <= 3) SolenoidLed[size_t(i)] = true;
}

// The loop starts at output 1 (bit 0). Latch stays set, so Monitor keeps latching the outputs
// after the loop.
void TSelectorTest::StartLoop() {
    LoopMask = 1;
    Latch = true;
}

void TSelectorTest::ChooseImpuls() {
    // With no loop running, Latch is cleared, so Monitor pulses lit outputs with the test-outputs
    // request instead.
    Latch = LoopMask != 0; // the loop always latches
}

void TSelectorTest::BeginInsertionTest() {
    // The counter stays 0 until TakeInsertionCounter reads the device's value.
    InsertionTest = true;
    Opto.fill(false);
    LastEventCounter = 0;
}

void TSelectorTest::TakeInsertionCounter(const std::optional<QByteArray>& Data) {
    // Unlike TakeStartCounter, a missing answer keeps the old counter.
    if (Data && !Data->isEmpty()) LastEventCounter = quint8(Data->at(0));
}

// Insertion takes priority over Loop, which takes priority over Monitor.
TCheckMode TSelectorTest::Mode() const {
    if (InsertionTest) return TCheckMode::Insertion;
    if (LoopMask != 0) return TCheckMode::Loop;
    return TCheckMode::Monitor;
}

// The first byte is the event counter, and d is its distance from the last counter modulo 256. For
// example, last 254 and counter 1 give d=3. After the counter come result pairs, with result A of
// event i at byte 2i-1. It returns false for an empty or short answer and true when the counter
// did not change.
bool TSelectorTest::TakeEvents(const QByteArray& Data, QStringList& Lines) {
    if (Data.isEmpty()) return false;
    const quint8 counter = quint8(Data[0]);
    if (counter == LastEventCounter) return true;
    const int d = quint8(counter - LastEventCounter);
    // The lines come from the answer's own result pairs: an answer that does
    // not carry all of them is not taken, so its events are listed from the
    // next complete answer.
    if (d <= 5 && Data.size() < 1 + 2 * d) return false;
    LastEventCounter = counter;
    if (d > 5) return true; // too many to list: only the counter is taken over
    // Lines are listed oldest first. For example, d=2 lists Data[3] and then Data[1].
    for (int i = d; i >= 1; --i) {
        const quint8 a = quint8(Data[2 * i - 1]); // result A of event i (1 = newest)
        // A zero result gives LoadText(223) alone; any other result gives LoadText(73) followed by
        // the number.
        Lines << (a != 0 ? LoadText(73) + QString::number(a) : LoadText(223));
    }
    return true;
}

// In each byte, bits 0-5 set the six switches of the bank and bit 7 sets its input. A bank is
// rewritten only when its byte differs from the last one taken.
bool TSelectorTest::TakeInputs(const QByteArray& Data) {
    if (Data.size() < 2) return false;
    const quint8 b1 = quint8(Data[0]);
    const quint8 b2 = quint8(Data[1]);
    if (LastB2 != b2) {
        for (size_t i = 0; i < 6; ++i)
            Sw2[i] = (b2 >> i) & 1;
        Input2 = (b2 & 0x80) != 0;
        LastB2 = b2;
    }
    if (LastB1 != b1) {
        for (size_t i = 0; i < 6; ++i)
            Sw1[i] = (b1 >> i) & 1;
        Input1 = (b1 & 0x80) != 0;
        LastB1 = b1;
    }
    return true;
}

// An answer shorter than four bytes leaves Bank2Visible unchanged.
bool TSelectorTest::TakeDeviceType(const QByteArray& Data) {
    if (Data.size() < 4) return false;
    Bank2Visible = Data.left(4) == "QV36";
    return true;
}

// Bytes 0-1 and 2-3 are big-endian regulator values, and bytes 4-8 are shown times 10 mV. Byte 9
// is scaled by 26/168: 200 gives RoundRatio(5200,168) = 31 V. A regulator value of 737 gives gauge
// 50.
bool TSelectorTest::TakeAnalog(const QByteArray& Data) {
    if (Data.size() < 11) return false;
    auto m = [&](int i) { return int(quint8(Data[i])); };
    const int reg1 = m(0) * 256 + m(1);
    const int reg2 = m(2) * 256 + m(3);
    for (int i = 0; i < 5; ++i)
        AnalogText[size_t(i)] = QString::number(m(4 + i) * 10) + QStringLiteral(" mV");
    AnalogText[5] = QString::number(RoundRatio(m(9) * 26, 168)) + QStringLiteral("  V");
    // The gauges run from 0 to 100; a regulator value above 1474 fills them.
    Gauge1 = int(std::min<qint64>(100, RoundRatio(qint64(reg1) * 100, 1474)));
    Gauge2 = int(std::min<qint64>(100, RoundRatio(qint64(reg2) * 100, 1474)));
    return true;
}

// Opto flags only turn on. A bit once seen stays set until Activate or BeginInsertionTest clears
// it.
bool TSelectorTest::TakeOptos(const QByteArray& Data) {
    if (Data.isEmpty()) return false;
    const quint8 b = quint8(Data[0]);
    for (size_t k = 0; k < 5; ++k)
        Opto[k] = Opto[k] || ((b >> k) & 1);
    return true;
}

// Returns the lowest pending solenoid, or -1 if none is pending; one solenoid is sent per tick.
int TSelectorTest::PendingSolenoid() const {
    for (int i = 0; i < 4; ++i)
        if (SolenoidLed[size_t(i)]) return i;
    return -1;
}

// OutputLed[k] becomes bit k, so output 1 is bit 0.
quint8 TSelectorTest::OutputMask() const {
    quint8 mask = 0;
    for (size_t k = 0; k < 7; ++k)
        if (OutputLed[k]) mask |= quint8(1u << k);
    return mask;
}

// One round of requests for the current mode. If GoOn fails, the round returns early with
// Completed false. In Insertion mode, that happens before any events are taken.
TCheckTickResult TSelectorTest::Tick(const TCheckRequest& Ask, const std::function<bool()>& GoOn) {
    TCheckTickResult result;
    switch (Mode()) {
    case TCheckMode::Insertion: {
        Ask(CmdInhibitsOff, 15);
        if (!GoOn()) return result;
        Ask(CmdAcceptCoins, 15);
        if (!GoOn()) return result;
        const std::optional<QByteArray> events = Ask(CmdEvents, 5);
        if (!GoOn()) return result;
        if (events) TakeEvents(*events, result.Events);
        break;
    }
    case TCheckMode::Loop: {
        // The loop runs for eight ticks with masks 1, 2, ..., 0x80. The 0x80 tick lights no LED,
        // because only bits 0-6 map to outputs. The mask then drops to 0 and stays 0 after
        // doubling, so Mode returns to Monitor.
        Ask(WithByte(HdrLatch, LoopMask), 5);
        if (!GoOn()) return result;
        for (size_t k = 0; k < 7; ++k)
            OutputLed[k] = ((LoopMask >> k) & 1) && OutputEnabled[k];
        if (LoopMask == 0x80) LoopMask = 0;
        // The solenoid request goes out only on the 0x40 tick.
        if (LoopMask == 0x40) {
            Ask(WithByte(HdrSolenoids, 0x01), 5);
            if (!GoOn()) return result;
        }
        LoopMask = quint8(LoopMask * 2);
        break;
    }
    case TCheckMode::Monitor: {
        if (const auto d = Ask(CmdInputs, 20)) TakeInputs(*d);
        if (!GoOn()) return result;
        if (const auto d = Ask(CmdDeviceType, 5)) TakeDeviceType(*d);
        if (!GoOn()) return result;
        if (const auto d = Ask(CmdAnalog, 20)) TakeAnalog(*d);
        if (!GoOn()) return result;
        if (const auto d = Ask(CmdOptos, 5)) TakeOptos(*d);
        if (!GoOn()) return result;
        const int solenoid = PendingSolenoid();
        if (solenoid >= 0) {
            // The LED is cleared once the request is sent, whatever the answer is.
            Ask(WithByte(HdrSolenoids, SolenoidMasks[size_t(solenoid)]), 5);
            SolenoidLed[size_t(solenoid)] = false;
            if (!GoOn()) return result;
        }
        const quint8 mask = OutputMask();
        // In latch mode the mask is sent every tick, even when it is zero. Otherwise a pulse is
        // sent only when some output is lit, and PulseSent reports it.
        if (Latch) {
            Ask(WithByte(HdrLatch, mask), 5);
        } else if (mask != 0) {
            Ask(WithByte(HdrTestOutputs, mask), 5);
            result.PulseSent = true;
        }
        if (!GoOn()) return result;
        break;
    }
    }
    result.Completed = true;
    return result;
}
