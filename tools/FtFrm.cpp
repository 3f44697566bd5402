/*
 * Runs the factory test station as a window. A 350 ms timer starts one cycle at a time: it waits
 * for a selector to answer a simple poll and checks who made it. It then runs the test steps in a
 * fixed order and shows the verdict by panel colour and text. Finally it waits until the selector
 * stops answering and restarts the timer. Steps talk to the selector through Ask and through the
 * host's NV memory calls, and take their limits from Production.ini through the FtFrm core rules.
 * TestRunning, m_closing and m_inCycle are shared by every step: Close clears TestRunning so each
 * step stops at its next check, and a window closed during a cycle closes only when the cycle
 * returns.
 */
#include "tools/FtFrm.h"

#include <QDir>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include "link/ExchangeGuard.h"
#include "link/LinkTexts.core.h"
#include "link/NVMemory.core.h"
#include "link/ccTfrm.h"
#include "platform/Application.h"
#include "platform/DialogButtons.h"
#include "platform/Globals.core.h"
#include "platform/IniFile.core.h"
#include "platform/Messages.h"
#include "tools/CheckFrm.core.h"
#include "widgets/Layout.h"
#include "widgets/ResourceLocalizer.core.h"

TFtFrm* FtFrm = nullptr;

const QColor TFtFrm::Waiting(255, 255, 0);
const QColor TFtFrm::Testing(0, 255, 255);
const QColor TFtFrm::Passed(0, 128, 0);
const QColor TFtFrm::Failed(255, 0, 0);

namespace {

const QByteArray CmdSimplePoll("\xFE", 1);
const QByteArray CmdMaker("\xF6", 1);
const QByteArray CmdDeviceType("\xFF\x08", 2);
const QByteArray CmdInputs("\xED", 1);
const QByteArray CmdOptos("\xEC", 1);
const QByteArray CmdAnalog("\xFF\x04", 2);
const QByteArray CmdCalibrationRead("\xFF\x02\x07\x5C\x06", 5);
const QByteArray CmdInsertions("\xE2", 1);
// Unlike the other commands this one is hex text, and Ask passes it with RawCmd false.
const QByteArray CmdLastCoin("FF05"); // sent as hex text
const QByteArray CmdInhibitsOff("\xE7\xFF\xFF", 3);
const QByteArray CmdEvents("\xE5", 1);
const QByteArray CmdAcceptCoins("\xE4\x01", 2);
const QByteArray CmdMainSolenoid("\xF0\x01", 2);

// The NV addresses written or read by the steps; Calibration takes the six bytes from
// CalibrationOffsets.
constexpr quint16 Output7Record = 0x0730;
constexpr quint16 AveragesPh = 0x0751;  // PH1, PH2
constexpr quint16 AveragePi3 = 0x0759;  // PI3
constexpr quint16 Calibration = 0x075C; // six offsets

// The command byte 233 is followed by the output mask; a mask of 0 releases every output.
QByteArray Latch(quint8 mask) {
    QByteArray cmd(1, char(233));
    cmd.append(char(mask));
    return cmd;
}

// Low byte first: bytes 01 02 00 give 1 + 512 = 513.
quint32 Counter3(const QByteArray& d) {
    return quint8(d[0]) + 256u * quint8(d[1]) + 65536u * quint8(d[2]);
}

// Without ccTfrm no wait takes place.
void Wait(unsigned ms) {
    if (ccTfrm) ccTfrm->Delay(ms);
}

} // namespace

TFtFrm::TFtFrm(TToolHost& Host, QWidget* parent) : QDialog(parent), m_host(Host) {
    setObjectName(QStringLiteral("TFtFrm"));
    setWindowTitle(QStringLiteral("Factory test"));
    SetFixedForm(this, 480, 420, false);
    // Only the cycle sends, and its timer is off while it runs.
    TExchangeGuard::CheckedByHandlers(this);
    Panel2 = Place<QFrame>(this, "Panel2", 8, 8, 464, 120);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Sunken);
    Panel2->setAutoFillBackground(true);
    Panel1 = Place<QFrame>(this, "Panel1", 8, 136, 464, 40);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Label2 = Place<QLabel>(Panel1, "Label2", 4, 4, 456, 32);
    Label2->setAlignment(Qt::AlignCenter);
    QFont big = Label2->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Label2->setFont(big);
    ListBox1 = Place<QListWidget>(this, "ListBox1", 8, 184, 464, 160);
    ListBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The list text starts in the failure colour and turns to the pass colour only once enough
    // calibration samples are in.
    SetListColour(Failed);
    Edit1 = Place<QLineEdit>(this, "Edit1", 8, 352, 464, 24);
    Edit1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Edit1->setReadOnly(true);
    // This list is never shown. It holds the section names of Production.ini, against which
    // LoadTestLimits looks up the device type.
    ListBox2 = Place<QListWidget>(this, "ListBox2", 0, 0, 10, 10);
    ListBox2->hide();
    Button1 = Place<QPushButton>(this, "Button1", 372, 384, 100, 28);
    Button1->setText(QStringLiteral("Close"));
    NoDefaultButton(this);
    Timer84 = new QTimer(this);
    Timer84->setObjectName(QStringLiteral("Timer84"));
    // The timer is stopped at the start of every tick and started again at the end of the cycle,
    // so cycles never overlap.
    Timer84->setInterval(350);
    connect(Timer84, &QTimer::timeout, this, Guarded([this] { Timer84Timer(); }));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
}

void TFtFrm::init_language() {
    setWindowTitle(LoadText(140));
    Button1->setText(LoadText(68));
}

QString TFtFrm::ProductionPath() const {
    const QString dir = m_host.ProgramFolder();
    return QDir::cleanPath(dir) + QDir::separator() + QStringLiteral("Production.ini");
}

void TFtFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show, such as the window coming back from minimised, is not a new opening.
    // Only a show by the program resets the close flag and starts the station.
    if (event->spontaneous()) return;
    m_closing = false; // a new opening
    // Queued with delay 0, FormActivate runs after the show has finished.
    QTimer::singleShot(0, this, Guarded([this] { FormActivate(); }));
}

void TFtFrm::SetPanel(const QColor& colour) {
    QPalette p = Panel2->palette();
    p.setColor(QPalette::Window, colour);
    Panel2->setPalette(p);
}

QColor TFtFrm::PanelColor() const {
    return Panel2->palette().color(QPalette::Window);
}

void TFtFrm::SetListColour(const QColor& colour) {
    QPalette p = ListBox1->palette();
    p.setColor(QPalette::Text, colour);
    ListBox1->setPalette(p);
}

void TFtFrm::ErrorBox(const QString& text) {
    // Once Close has been clicked, failures are no longer reported in message boxes.
    if (m_closing) return;
    MessageDlg(text, TMsgDlgType::Error, TMsgButtons::OK);
}

// Any failed transaction or a reply shorter than 5 bytes gives nullopt. The data are the bytes
// from index 4, without the last byte, so a 7-byte reply yields 2 data bytes.
std::optional<QByteArray> TFtFrm::Ask(const QByteArray& Cmd, int Polls, bool OnlyAck, bool RawCmd) {
    if (!ccTfrm) return std::nullopt;
    QByteArray reply;
    if (ccTfrm->Transaction(DeviceAddress, Cmd, RawCmd, true, Polls, reply) != 0 ||
        reply.size() < 5)
        return std::nullopt;
    // With OnlyAck, a reply whose byte 3 is not 0 counts as no answer.
    if (OnlyAck && quint8(reply[3]) != 0) return std::nullopt;
    return reply.mid(4, reply.size() - 5);
}

bool TFtFrm::SimplePoll() {
    return Ask(CmdSimplePoll, 10, true).has_value();
}

void TFtFrm::FormActivate() {
    // A Close clicked before the window got here has ended this opening:
    // the station does not start behind a window that is closing or closed.
    if (m_closing) return;
    ListBox2->clear();
    // The sections are read again at every opening, so changes to Production.ini between openings
    // are picked up.
    ListBox2->addItems(TIniFile(ProductionPath()).ReadSections());
    TestRunning = true;
    Timer84->start();
}

void TFtFrm::Timer84Timer() {
    // Stopping first keeps the timer from firing again while this cycle runs.
    Timer84->stop();
    // A Close pressed during the cycle closes the window once the cycle has
    // returned, also when it ended with an error.
    m_inCycle = true;
    // On an exception the flag is cleared and a requested close is carried out before the
    // exception goes on, so a Close clicked during the cycle is not lost.
    try {
        RunCycle();
    } catch (...) {
        m_inCycle = false;
        if (m_closing) CloseWindow();
        throw;
    }
    m_inCycle = false;
    if (m_closing) CloseWindow();
}

void TFtFrm::RunCycle() {
    SetPanel(Waiting);
    Label2->setText(LoadText(317));
    // When the poll gets no answer, nothing is tested and the timer is restarted below, so the
    // station polls again 350 ms later.
    if (SimplePoll() && TestRunning) {
        IdentifyDevice();
        ListBox1->clear();
        SetPanel(Testing);
        const bool passed = RunFactoryTests();
        // A cycle cut short by Close gives no verdict.
        if (m_closing) return;
        if (passed) {
            SetPanel(Passed);
            RunInsertionCheck();
            if (m_closing) return;
            Label2->setText(LoadText(288));
        } else {
            SetPanel(Failed);
            Label2->setText(LoadText(137));
        }
        // Wait until the selector is taken away.
        while (TestRunning && SimplePoll()) {
        }
        ListBox1->clear();
    }
    // After Close, or after the lost link during calibration, the timer stays stopped.
    if (TestRunning) Timer84->start();
}

void TFtFrm::IdentifyDevice() {
    // A selector of another maker or type leaves the panel as it was.
    const std::optional<QByteArray> maker = Ask(CmdMaker, 5);
    // The maker reply must match the expected name exactly.
    if (!maker || QString::fromLatin1(*maker) != QLatin1String("Corvanti") || !TestRunning) return;
    const std::optional<QByteArray> type = Ask(CmdDeviceType, 5);
    // Only the first four bytes of the type reply are checked.
    if (!type || type->size() < 4 || !m_host.IsSupportedType(QString::fromLatin1(type->left(4))) ||
        !TestRunning)
        return;
    m_host.ShowIdentification();
}

// LoadTestLimits must come first, because it sets Limits and FactoryDeviceType for every later
// step.
bool TFtFrm::RunFactoryTests() {
    using Step = bool (TFtFrm::*)();
    // A step begins only while the station runs.
    for (Step step : {&TFtFrm::LoadTestLimits, &TFtFrm::TestDipSwitches, &TFtFrm::TestOptoSensors,
                      &TFtFrm::TestOutputsAndSolenoid, &TFtFrm::TestAnalogCircuit,
                      &TFtFrm::CalibrateByInsertion})
        if (!TestRunning || !(this->*step)()) return false;
    return true;
}

bool TFtFrm::LoadTestLimits() {
    Label2->setText(LoadText(287));
    const std::optional<QByteArray> type = Ask(CmdDeviceType, 10);
    if (!type) return false;
    // The same four characters name the section whose limits are loaded.
    FactoryDeviceType = QString::fromLatin1(type->left(4));
    bool known = false;
    for (int i = 0; i < ListBox2->count(); ++i)
        known = known || ListBox2->item(i)->text() == FactoryDeviceType;
    if (!known) {
        ErrorBox(FactoryDeviceType + LoadText(15));
        return false;
    }
    // The file is opened anew here, so the limits match the file as it is at this moment.
    Limits = ReadProductionLimits(TIniFile(ProductionPath()), FactoryDeviceType);
    if (Limits.MinInsertion == 0) {
        // No calibration coin would be taken, and the offsets have no mean.
        ErrorBox(LoadText(49) + QStringLiteral("MIN_INSERTION"));
        return false;
    }
    return true;
}

bool TFtFrm::TestDipSwitches() {
    Label2->setText(LoadText(286));
    const std::optional<QByteArray> d = Ask(CmdInputs, 20);
    if (!d || d->size() < 2) return false;
    // Only the low six bits are compared, so a reply of 0xC5 is checked as 0x05.
    if ((quint8(d->at(0)) & 0x3F) != Limits.Sw1) {
        ErrorBox(LoadText(101));
        return false;
    }
    if ((quint8(d->at(1)) & 0x3F) != Limits.Sw2) {
        ErrorBox(LoadText(102));
        return false;
    }
    return true;
}

bool TFtFrm::TestOptoSensors() {
    Label2->setText(LoadText(289));
    const std::optional<QByteArray> d = Ask(CmdOptos, 10);
    if (!d || d->isEmpty()) {
        ErrorBox(LoadText(LinkText::CommunicationError));
        return false;
    }
    // Any bit set in the opto byte fails the step, and the message names every sensor whose bit is
    // set.
    if (quint8(d->at(0)) != 0) {
        ErrorBox(OptoErrorText(quint8(d->at(0))));
        return false;
    }
    return true;
}

// Writes the kept record back and stores it, with an error box only for result 1. The 150 ms wait
// happens even when this fails.
bool TFtFrm::RestoreOutput7(const QByteArray& record) {
    bool ok = true;
    const quint8 w = m_host.WriteNVBlock(Output7Record, record, AreaIoLines);
    if (w != 0) {
        if (w == 1) ErrorBox(LoadText(LinkText::CommunicationError));
        ok = false;
    } else if (!m_host.StoreAndReset()) {
        ok = false;
    }
    Wait(150);
    return ok;
}

bool TFtFrm::TestOutputsAndSolenoid() {
    Label2->setText(LoadText(290));
    bool ok = true;
    bool changed = false; // output 7's record differs from the kept one
    QByteArray kept;
    for (int k = 1; k <= 7 && ok; ++k) {
        // Close ends the loop between two outputs; none is left latched.
        if (!TestRunning) {
            ok = false;
            break;
        }
        // Output k has bit k − 1: k = 1 gives 0x01 and k = 7 gives 0x40.
        const quint8 mask = quint8(1u << (k - 1));
        // Before output 7 is latched, its record is saved and replaced by Output7TestRecord, then
        // stored.
        if (k == 7) {
            // A record that cannot be read is not changed.
            const quint8 r = m_host.ReadNVBlock(Output7Record, 8, AreaIoLines, kept);
            if (r != 0) {
                if (r == 1) ErrorBox(LoadText(LinkText::CommunicationError));
                ok = false;
                break;
            }
            if (!TestRunning) {
                ok = false;
                break;
            }
            const quint8 w = m_host.WriteNVBlock(Output7Record, Output7TestRecord, AreaIoLines);
            if (w != 0) {
                // A write that failed changed nothing: nothing is written back.
                if (w == 1) ErrorBox(LoadText(LinkText::CommunicationError));
                ok = false;
                break;
            }
            // Set only after a successful write, so a record is written back only when the
            // selector really holds the test record.
            changed = true;
            if (!m_host.StoreAndReset()) {
                ok = false;
                break;
            }
            Wait(150);
            if (!TestRunning) {
                ok = false;
                break;
            }
        }
        if (!Ask(Latch(mask), 10)) {
            ErrorBox(LoadText(LinkText::CommunicationError));
            ok = false;
            break;
        }
        Wait(5);
        const std::optional<QByteArray> in = Ask(CmdInputs, 20);
        if (!in || in->isEmpty()) {
            ErrorBox(LoadText(LinkText::CommunicationError));
            ok = false;
            break;
        }
        // Bit 7 of the first input byte set while output k is latched fails the step for that
        // output.
        if (quint8(in->at(0)) & 0x80) {
            ErrorBox(LoadText(200) + QString::number(k) + LoadText(9));
            ok = false;
            break;
        }
        // The output is released before the next one is latched.
        if (!Ask(Latch(0), 10)) {
            ErrorBox(LoadText(LinkText::CommunicationError));
            ok = false;
            break;
        }
        // changed is cleared first so that the restore below does not write the record a second
        // time.
        if (k == 7) {
            changed = false;
            ok = RestoreOutput7(kept);
        }
    }
    // Any break after the test record was written restores the kept record.
    if (changed) RestoreOutput7(kept);
    // The reply to this command is not checked.
    if (TestRunning) Ask(CmdMainSolenoid, 10);
    return ok;
}

bool TFtFrm::TestAnalogCircuit() {
    Wait(500);
    if (!TestRunning) return false;
    // PH1, PH2 and PI3 (data bytes 6, 8 and 9) averaged over four readings;
    // a reading without a good reply fails the step.
    qint64 sums[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const std::optional<QByteArray> d = Ask(CmdAnalog, 10);
        if (!d || d->size() < 11) {
            ErrorBox(LoadText(LinkText::CommunicationError));
            return false;
        }
        sums[0] += quint8(d->at(5));
        sums[1] += quint8(d->at(7));
        sums[2] += quint8(d->at(8));
    }
    const std::optional<QByteArray> d = Ask(CmdAnalog, 20);
    if (!d || d->size() < 11) {
        ErrorBox(LoadText(LinkText::CommunicationError));
        return false;
    }
    // The 11 data bytes become the 22 upper-case hex digits that CheckAnalogLimits expects.
    const QString hex = QString::fromLatin1(d->left(11).toHex().toUpper());
    if (const std::optional<TLimitFailure> f = CheckAnalogLimits(hex, Limits)) {
        ErrorBox(LoadText(f->Text) + f->Digits);
        return false;
    }
    if (!TestRunning) return false;
    QByteArray ph;
    // Each average is RoundRatio of the four-reading sum divided by 4, stored as one byte.
    ph.append(char(RoundRatio(sums[0], 4)));
    ph.append(char(RoundRatio(sums[1], 4)));
    // A failed write fails the step without a message box.
    if (m_host.WriteNVBlock(AveragesPh, ph, AreaFactory) != 0) return false;
    const QByteArray pi3(1, char(RoundRatio(sums[2], 4)));
    return m_host.WriteNVBlock(AveragePi3, pi3, AreaFactory) == 0;
}

bool TFtFrm::CalibrateByInsertion() {
    Label2->setText(LoadText(50));
    // The ERR values are read from the file again at each calibration.
    TCalibration cal(ReadCalibrationErrors(TIniFile(ProductionPath()), FactoryDeviceType));
    Wait(200);
    if (!TestRunning) return false;
    // Reads the six offsets the selector holds now.
    const std::optional<QByteArray> present = Ask(CmdCalibrationRead, 10, true);
    if (!present || present->size() < 6) {
        ErrorBox(LoadText(LinkText::CommunicationError));
        return false;
    }
    if (!TestRunning) return false;
    bool calibrated = false;
    // The selector counts as calibrated when any offset byte is neither 0x00 nor 0xFF.
    for (int i = 0; i < 6; ++i) {
        const quint8 b = quint8(present->at(i));
        calibrated = calibrated || (b != 0x00 && b != 0xFF);
    }
    if (calibrated &&
        MessageDlg(LoadText(31), TMsgDlgType::Warning, TMsgButtons::YesNo) != QMessageBox::Yes)
        return true; // the calibration stays as it is

    std::optional<QByteArray> c = Ask(CmdInsertions, 30);
    if (!c || c->size() < 3) {
        ErrorBox(LoadText(LinkText::CommunicationError));
        return false;
    }
    // This is the starting count. A coin is noticed when the count changes, by any amount.
    quint32 last = Counter3(*c);
    ListBox1->clear();
    SetListColour(Failed);
    Edit1->setText(cal.MeansText());
    // Only kept samples count, so outliers need more coins. Example: with MinInsertion 5, an
    // outlier as second coin drops both samples and the count goes back to 0.
    while (cal.Count() < Limits.MinInsertion) {
        // Wait for a coin.
        for (;;) {
            if (!TestRunning) return false;
            c = Ask(CmdInsertions, 30);
            if (!c || c->size() < 3) {
                ErrorBox(LoadText(LinkText::CommunicationError));
                TestRunning = false; // the station stops; the window stays open
                return false;
            }
            if (Counter3(*c) != last) break;
        }
        last = Counter3(*c);
        // The first six data bytes are the sample, in CalParamNames order.
        const std::optional<QByteArray> m = Ask(CmdLastCoin, 30, false, false);
        if (!m || m->size() < 6) {
            ErrorBox(LoadText(LinkText::CommunicationError));
            return false;
        }
        TCalibration::Sample v{};
        for (int p = 0; p < CalParams; ++p)
            v[size_t(p)] = quint8(m->at(p));
        // The outcome is not used; the list is rebuilt from the kept samples, so dropped ones
        // disappear.
        cal.Add(v);
        ListBox1->clear();
        ListBox1->addItems(cal.Lines());
        if (ListBox1->count() > 0) ListBox1->scrollToBottom();
        Edit1->setText(cal.MeansText());
    }
    if (!TestRunning) return false;
    // Reaching here means MinInsertion samples were kept, so the list turns to the pass colour.
    SetListColour(Passed);
    const TOffsets off =
        CalibrationOffsets(Limits.Nominal, cal.Sums(), Limits.MinInsertion, Limits.MaxError);
    // An offset above MaxError fails the step with text 49 and the parameter's name.
    if (off.FailedParameter) {
        ErrorBox(LoadText(49) + QString::fromLatin1(CalParamNames[size_t(*off.FailedParameter)]));
        return false;
    }
    // The offsets are stored with StoreAndReset only after a successful write.
    if (m_host.WriteNVBlock(Calibration, off.Bytes, AreaFactory) != 0) return false;
    return m_host.StoreAndReset();
}

void TFtFrm::RunInsertionCheck() {
    Label2->setText(LoadText(168));
    ListBox1->clear();
    Wait(250);
    // If this command gets no good reply, the check ends quietly with no message.
    if (!TestRunning || !Ask(CmdInhibitsOff, 10)) return;
    std::optional<QByteArray> e = Ask(CmdEvents, 10);
    if (!e || e->isEmpty()) return;
    // Byte 0 of the events reply serves as a counter; a new event shows up as a change in it.
    quint8 last = quint8(e->at(0));
    while (TestRunning) {
        Wait(250);
        if (!TestRunning) return;
        const bool accepted = Ask(CmdAcceptCoins, 10).has_value();
        e = Ask(CmdEvents, 10);
        // Only a changed counter adds a line, taken from byte 1 of the newest event.
        if (e && e->size() >= 3 && quint8(e->at(0)) != last) {
            last = quint8(e->at(0));
            ListBox1->addItem(InsertionCheckLine(quint8(e->at(1))));
            ListBox1->scrollToBottom();
        }
        // A failed accept or events exchange ends the check, whichever happens first.
        if (!accepted || !e) return; // the selector was taken away
    }
}

void TFtFrm::Button1Click() {
    // A second click while a close is pending does nothing.
    if (m_closing) return;
    m_closing = true;
    TestRunning = false;
    Timer84->stop();
    Label2->setText(LoadText(212));
    Wait(500);
    // During a cycle the window stays until the cycle has returned.
    if (!m_inCycle) CloseWindow();
}

void TFtFrm::CloseWindow() {
    // The flag is reset so that a later opening starts as new.
    m_closing = false;
    TestRunning = false;
    Timer84->stop();
    done(QDialog::Accepted);
}
