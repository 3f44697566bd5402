/*
 * Builds the selector test dialog and runs it. The constructor lays out fixed panels of switches,
 * analog labels, gauges, LEDs and buttons, then connects each timer and control to its handler.
 * Showing the window queues FormActivate, which resets Test, reads the event counter (229) and the
 * seven output line records, and starts Timer1. Each Timer1 tick stops the timer, lets Test.Tick
 * send its requests through Ask, lists events, starts Timer2 after a pulse, repaints with
 * ShowState and restarts Timer1 in ExchangesOver. m_open stops this work once Close is pressed.
 */
#include "tools/CheckFrm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include "link/NVMemory.core.h"
#include "link/ccTfrm.h"
#include "platform/Application.h"
#include "platform/DialogButtons.h"
#include "platform/Globals.core.h"
#include "platform/PlainText.h"
#include "widgets/DipSwitch.h"
#include "widgets/Layout.h"
#include "widgets/Led.h"
#include "widgets/Line.h"
#include "widgets/ResourceLocalizer.core.h"
#include "widgets/RotateLabel.h"

// Starts null; the tool-bar launcher opens the window only when this pointer has been set.
TCheckFrm* CheckFrm = nullptr;

namespace {

// Fixed client size given to SetFixedForm; every geometry below lies inside 600 by 394.
constexpr int kClientWidth = 600;
constexpr int kClientHeight = 394;

// On and off colours of the LED groups.
struct LedColours {
    QColor on;
    QColor off;
};
// Each off colour is a dark shade of the same hue as its on colour.
const LedColours kInputColours{QColor(0, 255, 0), QColor(0, 80, 0)};
const LedColours kOptoColours{QColor(255, 255, 0), QColor(96, 96, 0)};
const LedColours kOutputColours{QColor(255, 0, 0), QColor(96, 0, 0)};
const LedColours kSolenoidColours{QColor(255, 128, 0), QColor(96, 48, 0)};

// Places LED number n as a 14 by 14 control at x, y in parent with the group's colours; callers
// store it in imLed[n].
TimLed* PlaceLed(QWidget* parent, int n, int x, int y, const LedColours& colours) {
    TimLed* led = PlaceN<TimLed>(parent, "imLed", n, x, y, 14, 14);
    led->SetOnColor(colours.on);
    led->SetOffColor(colours.off);
    return led;
}

// A caption of fixed text centred over or beside a control.
QLabel* Caption(QWidget* parent, const QString& text, int x, int y, int w, int h,
                Qt::Alignment align = Qt::AlignCenter) {
    QLabel* l = NewPlainLabel(parent, text);
    l->setGeometry(x, y, w, h);
    l->setAlignment(align);
    return l;
}

} // namespace

TCheckFrm::TCheckFrm(TToolHost& Host, QWidget* parent) : QDialog(parent), m_host(Host) {
    setObjectName(QStringLiteral("TCheckFrm"));
    setWindowTitle(QStringLiteral("Test coin selector"));
    SetFixedForm(this, kClientWidth, kClientHeight, false);
    // Its timers and buttons ask ExchangeWaiting() before they send.
    TExchangeGuard::CheckedByHandlers(this);

    // The panels must be built before the connections below, which read the SpeedButton and
    // RadioButton pointers that these methods fill.
    BuildSwitchPanel();
    BuildAnalogPanel();
    BuildLedPanels();
    BuildOutputPanels();

    // The event list lies over the test panels while the insertion test runs.
    ListBox1 = Place<QListWidget>(this, "ListBox1", 8, 8, 584, 340);
    // Hidden until the insertion test is ticked; from then on ShowState makes it follow
    // Test.InsertionTest.
    ListBox1->hide();
    CheckBox1 = Place<QCheckBox>(this, "CheckBox1", 8, 360, 200, 24);
    CheckBox1->setText(QStringLiteral("Insertion test"));
    Button2 = Place<QPushButton>(this, "Button2", 384, 358, 100, 28);
    Button2->setText(QStringLiteral("Clear list"));
    Button1 = Place<QPushButton>(this, "Button1", 492, 358, 100, 28);
    Button1->setText(QStringLiteral("Close"));
    NoDefaultButton(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Timer1 repeats but is not started here; FormActivate starts it after the first reads.
    Timer1->setInterval(200);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    // Timer2 fires once, 100 ms after a pulse, and clears the output LEDs.
    Timer2->setSingleShot(true);

    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    connect(Timer2, &QTimer::timeout, this, Guarded([this] { Timer2Timer(); }));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    connect(CheckBox1, &QCheckBox::clicked, this, Guarded([this] { CheckBox1Click(); }));
    // Output buttons 1..7 pass their number k; solenoid buttons 9..12 pass 0..3, the index
    // PressSolenoid takes for M, S1, S2, S3.
    for (int k = 1; k <= 7; ++k)
        connect(SpeedButton[size_t(k)], &QToolButton::clicked, this,
                Guarded([this, k] { SpeedButtonOutputClick(k); }));
    connect(SpeedButton[8], &QToolButton::clicked, this, Guarded([this] { SpeedButton8Click(); }));
    for (int i = 0; i < 4; ++i)
        connect(SpeedButton[size_t(9 + i)], &QToolButton::clicked, this,
                Guarded([this, i] { SpeedButtonSolenoidClick(i); }));
    connect(RadioButton1, &QRadioButton::clicked, this, Guarded([this] { RadioButton1Click(); }));
    connect(RadioButton2, &QRadioButton::clicked, this, Guarded([this] { RadioButton2Click(); }));
}

// Two banks of six horizontal switches, each a vertical bank turned a quarter
// to the left: switch 1 the lowest, the numbers on the right, "ON" on the
// left (where the slider of a switch that is on stands), in a frame of lines.
void TCheckFrm::BuildSwitchPanel() {
    GroupBox1 = Place<QGroupBox>(this, "GroupBox1", 8, 8, 184, 176);
    GroupBox1->setTitle(QStringLiteral(" DIP Switches "));
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(8);

    // Bank SW2 (index 0) holds the lower numbers of every group of controls.
    struct Bank {
        int x;           // left edge of the frame
        int firstSwitch; // mDipSwitch number of switch 1
        int onLabel;     // RotateLabel number of "ON"
        int firstNumber; // RotateLabel number of the number "1"
        int firstLine;   // Line number of the top line
    };
    const Bank banks[2] = {{100, 1, 1, 2, 1}, {16, 7, 14, 8, 5}};
    constexpr int top = 44, frameW = 62, frameH = 104;
    for (const Bank& b : banks) {
        // firstSwitch tells the banks apart: 1 is SW2 with heading Label2, 7 is SW1 with heading
        // Label1.
        QLabel* heading = Place<QLabel>(GroupBox1, b.firstSwitch == 1 ? "Label2" : "Label1", b.x,
                                        top - 22, frameW, 18);
        heading->setAlignment(Qt::AlignCenter);
        heading->setText(b.firstSwitch == 1 ? QStringLiteral("SW2") : QStringLiteral("SW1"));
        (b.firstSwitch == 1 ? Label2 : Label1) = heading;

        auto rotated = [&](int n, const QString& text, int x, int y) {
            TRotateLabel* l = PlaceN<TRotateLabel>(GroupBox1, "RotateLabel", n, x, y, 14, 20);
            l->SetEscapement(90);
            l->SetTextStyle(tsNone);
            l->setFont(small);
            l->setText(text);
            RotateLabel[size_t(n)] = l;
            return l;
        };
        rotated(b.onLabel, QStringLiteral("ON"), b.x + 4, top + 8);
        for (int i = 1; i <= 6; ++i) {
            // Each switch sits 16 px above the one before it, so switch 1 is lowest: with top 44,
            // switch 1 lands at y 130 and switch 6 at y 50.
            const int y = top + 6 + 16 * (6 - i);
            TmDipSwitch* sw = PlaceN<TmDipSwitch>(GroupBox1, "mDipSwitch", b.firstSwitch + i - 1,
                                                  b.x + 22, y, 20, 12);
            sw->SetOrientation(dipHorizontal);
            sw->setEnabled(false); // display only
            mDipSwitch[size_t(b.firstSwitch + i - 1)] = sw;
            rotated(b.firstNumber + i - 1, QString::number(i), b.x + 46, y);
        }
        // The top and bottom lines are frameW wide; the side lines are frameH + 1 tall so they
        // reach the bottom line's row, and the right one at x + frameW - 1 stays inside the frame
        // width.
        const struct {
            int x, y, w, h;
            TLineDirection dir;
        } frame[4] = {{b.x, top, frameW, 1, drLeftRight},
                      {b.x, top + frameH, frameW, 1, drLeftRight},
                      {b.x, top, 1, frameH + 1, drUpDown},
                      {b.x + frameW - 1, top, 1, frameH + 1, drUpDown}};
        for (int j = 0; j < 4; ++j) {
            TLine* line = PlaceN<TLine>(GroupBox1, "Line", b.firstLine + j, frame[j].x, frame[j].y,
                                        frame[j].w, frame[j].h);
            line->SetDirection(frame[j].dir);
            Line[size_t(b.firstLine + j)] = line;
        }
    }
    // Both "ON" labels are also kept by name so init_language can give them their text.
    RotateLabel1 = RotateLabel[1];
    RotateLabel14 = RotateLabel[14];

    // Bank SW2 is shown for the QV36 model only.
    Label2->hide();
    for (int i = 1; i <= 6; ++i)
        mDipSwitch[size_t(i)]->hide();
    for (int i = 1; i <= 4; ++i)
        Line[size_t(i)]->hide();
    for (int i = 1; i <= 7; ++i)
        RotateLabel[size_t(i)]->hide();
}

void TCheckFrm::BuildAnalogPanel() {
    GroupBox2 = Place<QGroupBox>(this, "GroupBox2", 200, 8, 392, 176);
    GroupBox2->setTitle(QStringLiteral(" Analog circuit test "));
    const char* const names[6] = {"AM1", "PH1", "AM2", "PH2", "PI3", "Vcc"};
    const char* const values[6] = {"Label10", "Label12", "Label13",
                                   "Label14", "Label15", "Label16"};
    // The pointers are filled through fields so ShowState can reach the values in the order AM1,
    // PH1, AM2, PH2, PI3, Vcc; there is no Label11.
    QLabel** fields[6] = {&Label10, &Label12, &Label13, &Label14, &Label15, &Label16};
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < 6; ++i) {
        const int y = 26 + 24 * i;
        Caption(GroupBox2, QString::fromLatin1(names[i]), 16, y, 40, 20,
                Qt::AlignLeft | Qt::AlignVCenter);
        QLabel* v = Place<QLabel>(GroupBox2, values[i], 60, y, 110, 20);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setFont(bold);
        v->setFrameShape(QFrame::StyledPanel);
        *fields[i] = v;
    }
    Gauge1 = Place<QProgressBar>(GroupBox2, "Gauge1", 236, 26, 32, 116);
    Gauge2 = Place<QProgressBar>(GroupBox2, "Gauge2", 316, 26, 32, 116);
    for (QProgressBar* g : {Gauge1, Gauge2}) {
        g->setOrientation(Qt::Vertical);
        // The range 0..100 lets Test.Gauge1 and Test.Gauge2, already in percent, go straight into
        // setValue.
        g->setRange(0, 100);
        g->setValue(0);
        g->setTextVisible(false);
    }
    Caption(GroupBox2, QStringLiteral("Reg1"), 222, 146, 60, 20);
    Caption(GroupBox2, QStringLiteral("Reg2"), 302, 146, 60, 20);
}

void TCheckFrm::BuildLedPanels() {
    GroupBox3 = Place<QGroupBox>(this, "GroupBox3", 8, 192, 112, 72);
    GroupBox3->setTitle(QStringLiteral(" Inputs "));
    for (int n = 1; n <= 2; ++n) {
        // Input LEDs sit at x 24 and 72; each caption, 36 px wide from x - 11, centres at x + 7,
        // the centre of the 14 px LED.
        const int x = 24 + 48 * (n - 1);
        imLed[size_t(n)] = PlaceLed(GroupBox3, n, x, 28, kInputColours);
        Caption(GroupBox3, QString::number(n), x - 11, 46, 36, 18);
    }
    GroupBox4 = Place<QGroupBox>(this, "GroupBox4", 128, 192, 232, 72);
    GroupBox4->setTitle(QStringLiteral(" Opto states "));
    for (int n = 3; n <= 7; ++n) {
        const int x = 24 + 44 * (n - 3);
        imLed[size_t(n)] = PlaceLed(GroupBox4, n, x, 28, kOptoColours);
        // Opto LED n (3..7) is captioned FT1..FT5 through n - 2.
        Caption(GroupBox4, QStringLiteral("FT%1").arg(n - 2), x - 11, 46, 36, 18);
    }
}

void TCheckFrm::BuildOutputPanels() {
    GroupBox6 = Place<QGroupBox>(this, "GroupBox6", 368, 192, 224, 72);
    GroupBox6->setTitle(QStringLiteral(" Solenoids "));
    const char* const solenoids[4] = {"M", "S1", "S2", "S3"};
    for (int i = 0; i < 4; ++i) {
        const int x = 12 + 52 * i;
        QToolButton* b = PlaceN<QToolButton>(GroupBox6, "SpeedButton", 9 + i, x, 22, 44, 24);
        b->setText(QString::fromLatin1(solenoids[i]));
        SpeedButton[size_t(9 + i)] = b;
        // Solenoid LEDs 15..18 sit at x + 15, putting their centre at x + 22, the middle of the 44
        // px button above.
        imLed[size_t(15 + i)] = PlaceLed(GroupBox6, 15 + i, x + 15, 50, kSolenoidColours);
    }

    GroupBox5 = Place<QGroupBox>(this, "GroupBox5", 8, 272, 584, 78);
    GroupBox5->setTitle(QStringLiteral(" Outputs "));
    for (int k = 1; k <= 7; ++k) {
        const int x = 12 + 48 * (k - 1);
        QToolButton* b = PlaceN<QToolButton>(GroupBox5, "SpeedButton", k, x, 22, 40, 24);
        b->setText(QStringLiteral("%1.").arg(k));
        SpeedButton[size_t(k)] = b;
        // Output LEDs 8..14 sit at x + 13, centred under their 40 px button at x + 20.
        imLed[size_t(7 + k)] = PlaceLed(GroupBox5, 7 + k, x + 13, 52, kOutputColours);
    }
    SpeedButton[8] = Place<QToolButton>(GroupBox5, "SpeedButton8", 360, 22, 64, 24);
    SpeedButton[8]->setText(QStringLiteral("Loop"));
    RadioButton1 = Place<QRadioButton>(GroupBox5, "RadioButton1", 448, 20, 128, 22);
    RadioButton1->setText(QStringLiteral("Latch"));
    // Checked from the start to match Test.Latch, which is true by default.
    RadioButton1->setChecked(true);
    RadioButton2 = Place<QRadioButton>(GroupBox5, "RadioButton2", 448, 46, 128, 22);
    RadioButton2->setText(QStringLiteral("Impuls"));
}

// Replaces the fixed English texts with entries from LoadText; both "ON" labels take the same
// entry.
void TCheckFrm::init_language() {
    setWindowTitle(LoadText(285));
    GroupBox1->setTitle(LoadText(7));
    Label1->setText(LoadText(281));
    Label2->setText(LoadText(282));
    RotateLabel1->setText(LoadText(189));
    RotateLabel14->setText(LoadText(189));
    GroupBox2->setTitle(LoadText(1));
    GroupBox3->setTitle(LoadText(13));
    GroupBox4->setTitle(LoadText(17));
    GroupBox5->setTitle(LoadText(19));
    GroupBox6->setTitle(LoadText(21));
    SpeedButton[8]->setText(LoadText(175));
    RadioButton1->setText(LoadText(173));
    RadioButton2->setText(LoadText(157));
    CheckBox1->setText(LoadText(168));
    Button2->setText(LoadText(65));
    Button1->setText(LoadText(68));
}

void TCheckFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows that come from the window system, not from the program, return here without activating
    // again.
    if (event->spontaneous()) return;
    // The window is painted first; its activation reads the selector.
    m_open = true;
    // m_open is set before the queued call because FormActivate returns at once while it is false.
    QTimer::singleShot(0, this, Guarded([this] { FormActivate(); }));
}

std::optional<QByteArray> TCheckFrm::Ask(const QByteArray& Cmd, int Polls) {
    // Without a link object nothing is sent and the caller gets no data.
    if (!ccTfrm) return std::nullopt;
    // The hold keeps ExchangeWaiting true for the whole transaction, so Timer1Timer or
    // CheckBox1Click, if they run meanwhile, start no request of their own.
    const TExchangeGuard::THold hold;
    QByteArray reply;
    // A non-zero result or a reply shorter than five bytes gives no data.
    if (ccTfrm->Transaction(DeviceAddress, Cmd, true, true, Polls, reply) != 0 || reply.size() < 5)
        return std::nullopt;
    // The data lie after the four-byte header and before the final checksum: a 7-byte reply gives
    // its bytes 4 and 5, a 5-byte reply gives empty data.
    return reply.mid(4, reply.size() - 5);
}

void TCheckFrm::FormActivate() {
    // Returns without resetting when the window was closed before the queued call ran or while an
    // exchange is under way.
    if (!m_open || ExchangeWaiting()) return;
    // Both timers stop before the reset; Timer1 starts again only in ExchangesOver at the end.
    Timer1->stop();
    Timer2->stop();
    Test.Activate();
    m_counterPending = false;
    ListBox1->clear();
    ListBox1->hide();
    // Keeps the box in line with Test.Activate, which switches the insertion test off.
    CheckBox1->setChecked(false);
    ShowState();

    // A failed 229 read gives nullopt and the counter becomes 0; m_open is checked again because
    // the window may close while the request runs.
    Test.TakeStartCounter(Ask(QByteArray(1, char(229)), 5));
    if (!m_open) return;

    // The line records of outputs 1..7. A failed read leaves the buffer as
    // the read before it left it, and the buttons are decided from that.
    std::array<QByteArray, 7> records;
    QByteArray buffer;
    {
        const TExchangeGuard::THold hold;
        for (int k = 1; k <= 7 && m_open; ++k) {
            // Record k starts at 0x0700 + 8 × (k - 1): output 1 at 0x0700, output 7 at 0x0730.
            m_host.ReadNVBlock(quint16(0x0700 + 8 * (k - 1)), 8, AreaIoLines, buffer);
            records[size_t(k - 1)] = buffer;
        }
    }
    if (!m_open) return;
    Test.DecideButtons(records);
    ShowState();
    // Runs any counter read that waited during these exchanges and starts Timer1.
    ExchangesOver();
}

void TCheckFrm::ExchangesOver() {
    if (m_counterPending) {
        m_counterPending = false;
        ReadInsertionCounter();
    }
    if (m_open) Timer1->start();
}

void TCheckFrm::FormClose() {
    // A tick in progress ends after its current request, since GoOn now returns false.
    m_open = false;
    m_counterPending = false;
    // Only Timer1 stops; a running Timer2 can still fire and clear the output LEDs.
    Timer1->stop();
}

void TCheckFrm::Timer1Timer() {
    // A tick never starts while another request of the window waits; the
    // exchange that runs switches the timer on again when it is over.
    if (ExchangeWaiting() || !m_open) {
        Timer1->stop();
        return;
    }
    // The timer stays off for the whole tick so ticks never overlap; ExchangesOver restarts it, so
    // the 200 ms count from the end of each tick.
    Timer1->stop();
    const TCheckTickResult r =
        Test.Tick([this](const QByteArray& cmd, int polls) { return Ask(cmd, polls); },
                  [this] { return m_open; });
    if (!m_open) return; // closed during the tick: the timer stays off
    AddEvents(r.Events);
    // Each pulse restarts the 100 ms count; when it ends, Timer2Timer switches the output LEDs
    // off.
    if (r.PulseSent) Timer2->start();
    ShowState();
    ExchangesOver();
}

void TCheckFrm::Timer2Timer() {
    ClearOutputLeds();
}

void TCheckFrm::ClearOutputLeds() {
    Test.ClearOutputLeds();
    // Stopping Timer2 here also cancels a pending clear when this runs before the timer fires.
    Timer2->stop();
    ShowState();
}

void TCheckFrm::Button1Click() {
    // FormClose runs before done, so m_open and Timer1 are already off when exec returns; reject
    // does nothing, which leaves this button as the only way out.
    FormClose();
    done(QDialog::Accepted);
}

void TCheckFrm::Button2Click() {
    // Only the visible list is emptied; the state of Test is not touched.
    ListBox1->clear();
}

void TCheckFrm::CheckBox1Click() {
    const bool ticked = CheckBox1->isChecked();
    ListBox1->setVisible(ticked);
    // Unticking ends the test, drops a counter read still waiting, and empties the list.
    if (!ticked) {
        Test.EndInsertionTest();
        m_counterPending = false;
        ListBox1->clear();
        return;
    }
    Test.BeginInsertionTest();
    ShowState();
    if (ExchangeWaiting()) {
        // A request of the window waits: the counter is read after it.
        m_counterPending = true;
        return;
    }
    // Timer1 stays off while the counter is read so no tick starts meanwhile; it restarts only
    // while the window is open.
    Timer1->stop();
    ReadInsertionCounter();
    if (m_open) Timer1->start();
}

void TCheckFrm::ReadInsertionCounter() {
    Test.LastEventCounter = 0;
    Test.TakeInsertionCounter(Ask(QByteArray(1, char(229)), 5));
}

void TCheckFrm::SpeedButtonOutputClick(int k) {
    // Nothing is sent here: the button changes Test and ShowState repaints it; requests go out
    // only during ticks and activation.
    Test.ToggleOutput(k);
    ShowState();
}

void TCheckFrm::SpeedButton8Click() {
    Test.StartLoop();
    ShowState();
}

void TCheckFrm::SpeedButtonSolenoidClick(int i) {
    Test.PressSolenoid(i);
    ShowState();
}

void TCheckFrm::RadioButton1Click() {
    Test.ChooseLatch();
    ShowState();
}

void TCheckFrm::RadioButton2Click() {
    Test.ChooseImpuls();
    // While the loop runs ChooseImpuls leaves Latch true, so ShowState ticks "Latch" again at
    // once.
    ShowState();
}

void TCheckFrm::AddEvents(const QStringList& lines) {
    // Lines of a tick that ended after the insertion test was switched off
    // are not listed.
    if (!Test.InsertionTest) return;
    for (const QString& line : lines) {
        ListBox1->addItem(line);
        // Scrolls after each line so the newest event stays in view.
        ListBox1->scrollToItem(ListBox1->item(ListBox1->count() - 1));
    }
}

void TCheckFrm::ShowState() {
    const TSelectorTest& t = Test;
    // A switch reloads its picture on every set, so only changes are set.
    auto setSwitch = [](TmDipSwitch* sw, bool on) {
        if (sw->State() != on) sw->SetState(on);
    };
    for (int i = 0; i < 6; ++i) {
        // Bank SW1 maps to switches 7..12 and SW2 to 1..6: Sw1[0] goes to mDipSwitch 7, Sw2[0] to
        // mDipSwitch 1.
        setSwitch(mDipSwitch[size_t(7 + i)], t.Sw1[size_t(i)]);
        setSwitch(mDipSwitch[size_t(1 + i)], t.Sw2[size_t(i)]);
    }
    imLed[1]->SetChecked(t.Input1);
    imLed[2]->SetChecked(t.Input2);
    Label2->setVisible(t.Bank2Visible);
    for (int i = 1; i <= 6; ++i)
        mDipSwitch[size_t(i)]->setVisible(t.Bank2Visible);
    for (int i = 1; i <= 4; ++i)
        Line[size_t(i)]->setVisible(t.Bank2Visible);
    for (int i = 1; i <= 7; ++i)
        RotateLabel[size_t(i)]->setVisible(t.Bank2Visible);
    for (int k = 0; k < 5; ++k)
        imLed[size_t(3 + k)]->SetChecked(t.Opto[size_t(k)]);
    QLabel* analog[6] = {Label10, Label12, Label13, Label14, Label15, Label16};
    for (int i = 0; i < 6; ++i)
        if (analog[i]->text() != t.AnalogText[size_t(i)])
            analog[i]->setText(t.AnalogText[size_t(i)]);
    Gauge1->setValue(t.Gauge1);
    Gauge2->setValue(t.Gauge2);
    for (int k = 0; k < 7; ++k) {
        // An output without an output function loses its button, and its LED is disabled but still
        // shows OutputLed.
        SpeedButton[size_t(1 + k)]->setVisible(t.OutputEnabled[size_t(k)]);
        imLed[size_t(8 + k)]->setEnabled(t.OutputEnabled[size_t(k)]);
        imLed[size_t(8 + k)]->SetChecked(t.OutputLed[size_t(k)]);
    }
    for (int i = 0; i < 3; ++i) {
        // Only S1..S3 (buttons 10..12, LEDs 16..18) follow SorterSolenoid; the M button 9 and LED
        // 15 always stay visible.
        SpeedButton[size_t(10 + i)]->setVisible(t.SorterSolenoid[size_t(i)]);
        imLed[size_t(16 + i)]->setVisible(t.SorterSolenoid[size_t(i)]);
    }
    for (int i = 0; i < 4; ++i)
        imLed[size_t(15 + i)]->SetChecked(t.SolenoidLed[size_t(i)]);
    if (RadioButton1->isChecked() != t.Latch)
        (t.Latch ? RadioButton1 : RadioButton2)->setChecked(true);
    // setChecked emits no clicked signal, so this does not run CheckBox1Click again.
    if (CheckBox1->isChecked() != t.InsertionTest) CheckBox1->setChecked(t.InsertionTest);
    ListBox1->setVisible(t.InsertionTest);
}
