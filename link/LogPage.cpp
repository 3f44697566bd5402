// The Comm. log page: the list of logged frames, "Clear log", "Log to file",
// and the busy indication of the main window.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "editor/MainFrm.h"
#include "link/ExchangeGuard.h"
#include "platform/Application.h"
#include "platform/EditHelpers.h"
#include "platform/Errors.core.h"
#include "platform/FileWriter.core.h"
#include "platform/Messages.h"
#include "platform/ScrewPanel.h"
#include "widgets/Bitmaps.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

constexpr int MaxLogLines = 2000; // the list keeps at most MaxLogLines + 1 lines
constexpr int LogItemHeight = 16;

QFont LogFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(12);
    return font;
}

// Paints the log lines through TMainFrm::ListBox2DrawItem.
class TLogLineDelegate : public QStyledItemDelegate {
public:
    TLogLineDelegate(TMainFrm* owner, QObject* parent)
        : QStyledItemDelegate(parent), m_owner(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        painter->setFont(option.font);
        m_owner->ListBox2DrawItem(painter, option.rect, index.data(Qt::DisplayRole).toString(),
                                  option.state.testFlag(QStyle::State_Selected));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(LogItemHeight);
        return size;
    }

private:
    TMainFrm* m_owner;
};

void ShowFileError(const QString& text) {
    TApplication::HandleException(EFileError(text));
}

} // namespace

void TMainFrm::BuildCommLogPage(QWidget* page) {
    ListBox2 = new QListWidget(page);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setFont(LogFont());
    ListBox2->setUniformItemSizes(true);
    ListBox2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox2->setItemDelegate(new TLogLineDelegate(this, ListBox2));

    Edit1 = new QLineEdit(page);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFont(LogFont());
    Button2 = new QPushButton(page);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(page);
    Button1->setObjectName(QStringLiteral("Button1"));
    CheckBox162 = new QCheckBox(page);
    CheckBox162->setObjectName(QStringLiteral("CheckBox162"));
    CheckBox162->setChecked(false);

    if (!LogFile) LogFile = new QFile(this);

    auto* row = new QHBoxLayout;
    row->addWidget(Edit1, 1);
    row->addWidget(Button2);
    row->addSpacing(16);
    row->addWidget(Button1);
    row->addWidget(CheckBox162);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(ListBox2, 1);
    layout->addLayout(row);

    // Typed letters become upper case, also in pasted or program-set text.
    QObject::connect(Edit1, &QLineEdit::textChanged, Edit1,
                     Guarded([this] { UpperCaseText(Edit1); }));
    QObject::connect(Edit1, &QLineEdit::returnPressed, this,
                     Guarded([this] { Edit1KeyPress(Qt::Key_Return); }));
    QObject::connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    QObject::connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    // Setting the check state from the program runs the handler as well.
    QObject::connect(CheckBox162, &QCheckBox::toggled, this,
                     Guarded([this] { CheckBox162Click(); }));
}

void TMainFrm::init_language_commlog() {
    if (Button2) Button2->setText(LoadText(238));
    if (Button1) Button1->setText(LoadText(66));
    if (CheckBox162) CheckBox162->setText(LoadText(174));
}

void TMainFrm::LogLine(const QString& Line) {
    if (!ListBox2) return;
    if (ListBox2->count() > MaxLogLines) delete ListBox2->takeItem(0);
    ListBox2->addItem(Line);
    ListBox2->setCurrentRow(ListBox2->count() - 1);

    if (CheckBox162 && CheckBox162->isChecked() && LogFile && LogFile->isOpen()) {
        const QByteArray bytes = Line.toLatin1() + "\r\n";
        if (LogFile->write(bytes) != bytes.size() || !LogFile->flush()) {
            // The file stops here: it is closed, the box unticked, the error shown once.
            const QString text =
                QStringLiteral("Cannot write file \"%1\": %2")
                    .arg(QDir::toNativeSeparators(LogFile->fileName()), LogFile->errorString());
            LogFile->close();
            {
                const QSignalBlocker blocker(CheckBox162);
                CheckBox162->setChecked(false);
            }
            ShowFileError(text);
        }
    }
}

void TMainFrm::Button1Click() {
    if (!ListBox2) return;
    if (MessageDlg(LoadText(213), TMsgDlgType::Confirmation, TMsgButtons::OKCancel) ==
        QMessageBox::Ok)
        ListBox2->clear();
}

void TMainFrm::CheckBox162Click() {
    if (!CheckBox162) return;
    if (!LogFile) LogFile = new QFile(this);
    if (!CheckBox162->isChecked()) {
        CloseLogFile();
        return;
    }
    CloseLogFile();
    const QString logName = QDir(ProgramDir).filePath(QStringLiteral("log.txt"));
    LogFile->setFileName(logName);
    // Opening empties the file a link leads to: a log.txt that leads to a
    // data file is refused before it is opened, and so is a link to anything
    // else, symbolic (a file of the user's, a target it would create) or
    // another name of a file. So is a log.txt that is no regular file:
    // opening a FIFO that nobody reads never returns, a device is no log,
    // and a folder cannot be opened as a file.
    QString refused;
    try {
        RefuseToOverwrite(logName, DataFiles(ProgramDir));
        RefuseLinkedFile(logName);
        RefuseIrregularFile(logName); // a folder, a FIFO, a device
    } catch (const EFileError& e) {
        refused = e.Text();
    }
    if (!refused.isEmpty()) {
        {
            const QSignalBlocker blocker(CheckBox162);
            CheckBox162->setChecked(false);
        }
        ShowFileError(refused);
        return;
    }
    if (!LogFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // Without a file the box does not stay ticked, so no later line is
        // thought to be copied.
        const QString text =
            QStringLiteral("Cannot create file \"%1\": %2")
                .arg(QDir::toNativeSeparators(LogFile->fileName()), LogFile->errorString());
        {
            const QSignalBlocker blocker(CheckBox162);
            CheckBox162->setChecked(false);
        }
        ShowFileError(text);
    }
}

void TMainFrm::CloseLogFile() {
    if (LogFile && LogFile->isOpen()) LogFile->close();
}

void TMainFrm::ExchangeBegins() {
    BusyBegin();
}

void TMainFrm::ExchangeEnds() {
    BusyEnd();
}

bool TMainFrm::TerminalLogs() const {
    return TerminalOn != 0;
}

void TMainFrm::LinkLogLine(const QString& Line) {
    LogLine(Line);
}

void TMainFrm::ListBox2DrawItem(QPainter* Canvas, const QRect& Rect, const QString& Text,
                                bool Selected) {
    const QPalette palette = ListBox2 ? ListBox2->palette() : QApplication::palette();
    Canvas->fillRect(Rect, Selected ? palette.highlight() : palette.base());
    Canvas->setPen(Text.startsWith(QStringLiteral("<-")) ? QColor(0, 0, 255) : QColor(255, 0, 0));
    Canvas->drawText(Rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text);
}

namespace {

// What the busy indication shows disabled in a long run.
std::array<QWidget*, 3> BusyAreas(const TMainFrm* m) {
    return {m->ScrewPanel3, m->TabbedNotebook1, m->Panel129};
}

} // namespace

void TMainFrm::ConnectBusyIndication() {
    TExchangeGuard* guard = TExchangeGuard::Instance();
    connect(guard, &TExchangeGuard::Taken, this, Guarded([this] { BusyRunBegins(); }));
    connect(guard, &TExchangeGuard::Freed, this, Guarded([this] { PostBusyIdle(); }));
}

void TMainFrm::BusyBegin() {
    // While the indication is on, the exchange guard refuses the user's input
    // to the main window (and every other window open now); the guard's first
    // hold starts the run that plays the picture (BusyRunBegins).
    if (!m_busy) TExchangeGuard::Instance()->Take();
    m_busy = true;
}

void TMainFrm::BusyRunBegins() {
    if (m_busyRun) {
        // A hold of the same run: the controls take the disabled look if the
        // run has lasted long enough.
        if (m_busyGreyDue) BusyGreyControls();
        return;
    }
    m_busyRun = true;
    // The picture plays through the run at its own pace: pausing it between
    // two exchanges would start the frame's delay again with each one, and a
    // run of short exchanges would never show the next frame.
    SetMovieSpeed(Image1Movie, BusyMovieSpeed);
    if (!m_busyGrey) {
        m_busyGrey = new QTimer(this);
        m_busyGrey->setObjectName(QStringLiteral("BusyGrey"));
        m_busyGrey->setSingleShot(true);
        m_busyGrey->setInterval(BusyGreyAfterMs);
        // Between two holds of a run the look waits for the next one: the run
        // may have ended already, with BusyIdle still to come.
        connect(m_busyGrey, &QTimer::timeout, this, Guarded([this] {
                    m_busyGreyDue = true;
                    if (TExchangeGuard::Held()) BusyGreyControls();
                }));
    }
    m_busyGrey->start();
}

void TMainFrm::BusyGreyControls() {
    m_busyGreyDue = false;
    // Disabling takes the keyboard focus away; it comes back at the end.
    m_busyFocus = focusWidget();
    // Only what is enabled now is disabled here, and only that is enabled
    // again at the end: the Search keeps the notebook disabled on its own.
    for (QWidget* area : BusyAreas(this)) {
        if (!area || !area->isEnabled()) continue;
        area->setEnabled(false);
        m_busyGreyed << area;
    }
}

void TMainFrm::BusyEnd() {
    if (m_busy) TExchangeGuard::Instance()->Give();
    m_busy = false;
}

void TMainFrm::PostBusyIdle() {
    if (m_busyIdlePosted) return;
    m_busyIdlePosted = true;
    if (!m_busyIdle) {
        // The posted step's own receiver, so that nothing else is queued with it.
        m_busyIdle = new QObject(this);
        m_busyIdle->setObjectName(QStringLiteral("BusyIdle"));
    }
    // Posted after the guard's own end of the refusal, so the look comes back
    // only once the input does.
    QMetaObject::invokeMethod(m_busyIdle, Guarded([this] {
                                  m_busyIdlePosted = false;
                                  BusyIdle();
                              }),
                              Qt::QueuedConnection);
}

void TMainFrm::BusyIdle() {
    // An operation that holds the guard between its exchanges is still one
    // run; the next hold's end posts again.
    if (TExchangeGuard::Held()) return;
    m_busyRun = false;
    m_busyGreyDue = false;
    if (m_busyGrey) m_busyGrey->stop();
    // Speed 0: the picture stands still on its current frame.
    SetMovieSpeed(Image1Movie, 0);
    const QList<QPointer<QWidget>> greyed = std::exchange(m_busyGreyed, {});
    for (const QPointer<QWidget>& area : greyed)
        if (area) area->setEnabled(true);
    if (!greyed.isEmpty() && m_busyFocus && m_busyFocus->isEnabled() && !focusWidget())
        m_busyFocus->setFocus(Qt::OtherFocusReason);
    m_busyFocus = nullptr;
}
