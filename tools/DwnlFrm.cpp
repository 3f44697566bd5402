/*
 * Upgrades the selector's firmware from a chosen file. Button2Click keeps the chosen path in
 * Label1. Button3Click reads and checks that file into m_records. start_monitor then moves a
 * selector that answers a ccTalk poll to its boot loader and looks for the boot loader at 9600 or
 * 38400 baud. download_prgm sends the records through Firmware::Transfer and SendRecord while
 * moving the progress bar. Afterwards it always waits, resets the bar, sets 9600 baud and turns
 * the terminal back on. While the window is busy, every button handler returns at once.
 */
#include "tools/DwnlFrm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <exception>

#include "link/NVMemory.core.h"
#include "link/ccTalkHeaders.core.h"
#include "link/ccTfrm.h"
#include "platform/Application.h"
#include "platform/DialogButtons.h"
#include "platform/Errors.core.h"
#include "platform/FileWriter.core.h"
#include "platform/Globals.core.h"
#include "platform/Messages.h"
#include "tools/Firmware.core.h"
#include "widgets/Layout.h"
#include "widgets/ResourceLocalizer.core.h"

TDwnlFrm* DwnlFrm = nullptr;

namespace {

// Poll count for the framed requests to MonitorAddress.
constexpr int FramedPolls = 20;
// Pause before each baud-rate identification attempt and after the search.
constexpr unsigned SettleMs = 20;
constexpr unsigned CleanupMs = 400;

void Box(int text, TMsgDlgType type) {
    MessageDlg(LoadText(text), type, TMsgButtons::OK);
}

} // namespace

TDwnlFrm::TDwnlFrm(TToolHost& Host, QWidget* parent) : TToolDialog(Host, parent) {
    setObjectName(QStringLiteral("TDwnlFrm"));
    setWindowTitle(QStringLiteral("Firmware upgrade"));
    SetFixedForm(this, 420, 190, false);
    Button2 = Place<QPushButton>(this, "Button2", 12, 12, 100, 28);
    Button2->setText(QStringLiteral("Open file"));
    Label1 = Place<QLabel>(this, "Label1", 124, 12, 284, 28);
    Label1->setFrameShape(QFrame::StyledPanel);
    Label1->setTextFormat(Qt::PlainText);
    Button3 = Place<QPushButton>(this, "Button3", 12, 52, 100, 28);
    Button3->setText(QStringLiteral("Start"));
    ProgressBar1 = Place<QProgressBar>(this, "ProgressBar1", 124, 56, 284, 20);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Label2 = Place<QLabel>(this, "Label2", 12, 92, 396, 48);
    Label2->setWordWrap(true);
    Label2->setTextFormat(Qt::PlainText);
    Button1 = Place<QPushButton>(this, "Button1", 308, 150, 100, 28);
    Button1->setText(QStringLiteral("Close"));
    NoDefaultButton(this); // Return starts no transfer

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setNameFilter(QStringLiteral("Corvanti u record (*.u19)"));

    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, Guarded([this] { Button3Click(); }));
}

void TDwnlFrm::init_language() {
    setWindowTitle(LoadText(147));
    Button1->setText(LoadText(68));
    Button2->setText(LoadText(191));
    Button3->setText(LoadText(249));
}

void TDwnlFrm::FormActivate() {
    // Start is refused until a file has been chosen in this opening.
    FileChosen = false;
}

void TDwnlFrm::FormClose() {
    ProgressBar1->setValue(0);
    Label1->clear();
    // Last, as it may fail: a port that went away (an adapter pulled out)
    // cannot be opened again. Its error is shown and the window closes all
    // the same; the rate is set for the next open.
    ccTfrm->SetBaudRate(9600);
}

void TDwnlFrm::Button1Click() {
    // During a transfer nothing else may touch the port or its rate.
    if (Busy()) return;
    CloseForm();
}

void TDwnlFrm::Button2Click() {
    if (Busy()) return;
    if (OpenDialog1->exec() != QDialog::Accepted) return;
    const QStringList files = OpenDialog1->selectedFiles();
    if (files.isEmpty()) return;
    // Label1's text is the only place the path is kept, and ReadFirmwareFile reads it back from
    // there.
    Label1->setText(QDir::toNativeSeparators(files.first()));
    FileChosen = true;
}

void TDwnlFrm::Button3Click() {
    if (Busy()) return;
    if (!FileChosen) {
        Box(190, TMsgDlgType::Error);
        return;
    }
    TBusy busy(this);
    // A file that cannot be sent is refused while the selector still runs
    // its own firmware.
    m_records = ReadFirmwareFile();
    // TForget empties m_records however Button3Click ends, including by an exception or a refused
    // access.
    struct TForget {
        std::optional<QList<QByteArray>>& Records;
        ~TForget() { Records.reset(); }
    } forget{m_records};
    // Both 1 (access refused) and 2 (no identification reply) close the window.
    if (start_monitor() != 0) {
        CloseForm();
        return;
    }
    download_prgm();
}

bool TDwnlFrm::Identify(int baud) {
    ccTfrm->Delay(SettleMs);
    ccTfrm->SetBaudRate(baud);
    QByteArray reply;
    // Sends one IdentRequest byte without a frame and waits for IdentLength bytes. On success the
    // reply is kept in BootIdent for Transfer.
    const quint8 r = ccTfrm->RawExchange(QByteArray(1, Firmware::IdentRequest),
                                         Firmware::IdentLength, Firmware::IdentPolls, reply);
    if (r != 0) return false;
    BootIdent = reply;
    return true;
}

quint8 TDwnlFrm::start_monitor() {
    using namespace ccTalk;
    QByteArray reply;
    // If the poll is answered, access is requested and the HdrFactory / SubBootLoader command is
    // sent, with its reply ignored. With no answer the code goes straight to identification.
    if (ccTfrm->Transaction(MonitorAddress, QByteArray(1, HdrSimplePoll), true, true, FramedPolls,
                            reply) == 0) {
        // The selector still runs its ccTalk firmware.
        if (!m_host.RequestAccess(true, AreaFirmware)) {
            BootIdent.clear();
            return 1;
        }
        ccTfrm->Transaction(MonitorAddress, Bytes({HdrFactory, SubBootLoader}), true, true,
                            FramedPolls, reply);
    }
    BootIdent.clear();
    // 38400 is tried only when 9600 gets no reply. The port is left at the rate set last.
    const bool found = Identify(9600) || Identify(38400);
    ccTfrm->Delay(SettleMs);
    if (!found) {
        BootIdent.clear();
        return 2;
    }
    return 0;
}

QList<QByteArray> TDwnlFrm::ReadFirmwareFile() const {
    const QString name = Label1->text();
    // A FIFO or a device would block the read or never end: such a file is
    // refused as the data files are.
    const std::optional<QByteArray> text = ReadExistingFile(name);
    if (!text) throw EFileError(QStringLiteral("File not found"), name);
    QList<QByteArray> lines = Firmware::SplitLines(*text);
    // A nonzero result is the number of the first failing line, and the whole file is refused.
    if (const int bad = Firmware::FirstUnsendableLine(lines))
        throw EFileError(QStringLiteral("Line %1 is not a firmware record").arg(bad), name);
    return lines;
}

char TDwnlFrm::SendRecord(const QByteArray& record, int polls) {
    QByteArray reply;
    // A failed exchange or an empty reply becomes StatusTimeout, so Transfer gets one status byte
    // in every case.
    if (ccTfrm->RawExchange(record, 1, polls, reply) != 0 || reply.isEmpty())
        return Firmware::StatusTimeout;
    return reply[0];
}

quint8 TDwnlFrm::download_prgm() {
    TBusy busy(this);
    Label2->setText(LoadText(218));
    QElapsedTimer clock;
    clock.start();
    ProgressBar1->setValue(0);
    m_host.SetTerminalOn(0);

    std::exception_ptr failure;
    try {
        // The records read by Button3Click are used when present; otherwise the file is read
        // again. The reset keeps them from being reused.
        const QList<QByteArray> lines = m_records ? *m_records : ReadFirmwareFile();
        m_records.reset();
        // The bar's range is the line count, so with 300 lines, 150 sent shows half.
        ProgressBar1->setRange(0, int(lines.size()));
        ProgressBar1->setValue(0);

        const Firmware::Outcome out = Firmware::Transfer(
            lines, BootIdent,
            [this](const QByteArray& record, int polls) { return SendRecord(record, polls); },
            [this](int sent) { ProgressBar1->setValue(sent); });

        if (out.Success) {
            Label2->setText(LoadText(217) + QString::number(clock.elapsed()) +
                            QStringLiteral(" ms"));
            Box(192, TMsgDlgType::Information);
            CloseForm();
        } else {
            // A file that is refused before anything was sent, or no answer to
            // the header record, leaves no state text.
            if (!out.Sent || out.Text == 299) Label2->clear();
            Box(out.Text, TMsgDlgType::Error);
        }
    } catch (...) {
        // The exception is held until cleanup has run, then rethrown.
        failure = std::current_exception();
    }

    // Cleanup, in every case. Each step runs even when one before it fails.
    ccTfrm->Delay(CleanupMs);
    ProgressBar1->setValue(0);
    try {
        ccTfrm->SetBaudRate(9600);
    } catch (...) {
        // A baud-rate error is rethrown only when nothing failed before it.
        if (!failure) failure = std::current_exception();
    }
    m_host.SetTerminalOn(1);
    if (failure) std::rethrow_exception(failure);
    return 0;
}
