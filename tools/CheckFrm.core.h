#pragma once
// State of the selector test and its reading of the selector's replies. The
// window shows what this object holds, sends what a tick asks for and hands
// the replies back; nothing here needs a widget.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

// One request of the test to the selector: the raw command (header, data)
// and its number of 10 ms polls. Gives the data bytes of the reply (between
// header and checksum) when a complete reply with a good checksum arrived,
// nothing otherwise.
using TCheckRequest = std::function<std::optional<QByteArray>(const QByteArray& Cmd, int Polls)>;

// The three kinds of tick, chosen in this order.
enum class TCheckMode { Insertion, Loop, Monitor };

// What a tick leaves for the window beyond the state.
struct TCheckTickResult {
    QStringList Events;     // lines for the event list, oldest first
    bool PulseSent = false; // an output test pulse (238) went out: start the 100 ms timer
    bool Completed = false; // every step ran (false: stopped because the window closed)
};

// Output mask bit of output k (1..7) is bit k-1; solenoid masks M, S1, S2, S3.
constexpr std::array<quint8, 4> SolenoidMasks = {0x01, 0x02, 0x04, 0x08};

class TSelectorTest {
public:
    // --- what the window shows -------------------------------------------------
    std::array<bool, 6> Sw1{}; // bank SW1, switches 1..6
    std::array<bool, 6> Sw2{}; // bank SW2, switches 1..6
    bool Input1 = false;
    bool Input2 = false;
    bool Bank2Visible = false;            // the QV36 bank
    std::array<bool, 5> Opto{};           // FT1..FT5, latch on
    std::array<QString, 6> AnalogText;    // AM1, PH1, AM2, PH2, PI3 ("… mV"), Vcc ("…  V")
    int Gauge1 = 0;                       // Reg1 in percent of 1474, 0..100
    int Gauge2 = 0;                       // Reg2
    std::array<bool, 7> OutputEnabled{};  // the line holds an output function
    std::array<bool, 7> OutputLed{};      // to be driven
    std::array<bool, 3> SorterSolenoid{}; // S1, S2, S3 buttons shown
    std::array<bool, 4> SolenoidLed{};    // M, S1, S2, S3: a pulse is pending
    bool Latch = true;                    // "Latch" ticked (else "Impuls")
    bool InsertionTest = false;           // "Insertion test" ticked

    // --- unit state ------------------------------------------------------------
    quint8 LastEventCounter = 0;
    quint8 LoopMask = 0;          // walking bit of the loop; 0 = loop off
    std::optional<quint8> LastB1; // input bytes last shown (none: show the next)
    std::optional<quint8> LastB2;

    // --- activation ------------------------------------------------------------
    // Event list hidden, insertion test off, opto LEDs off, loop off, input
    // bytes forgotten.
    void Activate();
    // Event counter from the answer to 229 (0 when there is none).
    void TakeStartCounter(const std::optional<QByteArray>& Data);
    // Output and sorter-solenoid buttons from the eight-byte line records of
    // outputs 1..7 as read (an empty record: never read, the button stays hidden).
    void DecideButtons(const std::array<QByteArray, 7>& Records);

    // --- buttons -----------------------------------------------------------------
    void ToggleOutput(int k);  // k = 1..7
    void PressSolenoid(int i); // 0 M, 1 S1, 2 S2, 3 S3
    void StartLoop();          // LoopMask 1 and "Latch"
    void ChooseImpuls();       // "Impuls"; undone at once while the loop runs
    void ChooseLatch() { Latch = true; }
    // "Insertion test" ticked: opto LEDs off, event counter 0; the window then
    // reads 229 and hands its answer to TakeInsertionCounter.
    void BeginInsertionTest();
    void TakeInsertionCounter(const std::optional<QByteArray>& Data);
    void EndInsertionTest() { InsertionTest = false; }
    void ClearOutputLeds() { OutputLed.fill(false); }

    // --- the tick ------------------------------------------------------------------
    TCheckMode Mode() const;
    // Runs one tick: the requests of its mode in order, each answer taken as
    // it comes. GoOn is asked after every request; false (the window was
    // closed) ends the tick there.
    TCheckTickResult Tick(const TCheckRequest& Ask, const std::function<bool()>& GoOn);

    // --- the answers, one step each (false: too few data bytes, nothing changed)
    bool TakeEvents(const QByteArray& Data, QStringList& Lines);
    bool TakeInputs(const QByteArray& Data);
    bool TakeDeviceType(const QByteArray& Data);
    bool TakeAnalog(const QByteArray& Data);
    bool TakeOptos(const QByteArray& Data);
    // The first pending solenoid (M, S1, S2, S3): its index, -1 when none.
    int PendingSolenoid() const;
    quint8 OutputMask() const;
};

// Nearest integer of Num / Den (Den > 0), halves to the even neighbour.
qint64 RoundRatio(qint64 Num, qint64 Den);
