/*
 * Runs the PIN or factory-password entry and lets a script answer it instead of the user. The
 * window title sets the required length, and OKBtnClick accepts only text of that length made of
 * upper-case hex digits. One function-local Script is shared by every instance. ScriptAnswers
 * queues answers and turns scripting on, exec uses them up, and ClearScript turns scripting off
 * and resets the count that FormShow raises.
 */
#include "link/PasswordDlg.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <deque>

#include "link/LinkTexts.core.h"
#include "platform/EditHelpers.h"
#include "platform/Guarded.core.h"
#include "platform/Hex.core.h"
#include "platform/Messages.h"
#include "platform/WindowPlacement.h"
#include "widgets/ResourceLocalizer.core.h"

TPasswordDlg* PasswordDlg = nullptr;

namespace {

// active sends exec down the scripted path; answers are used front first; shown counts FormShow
// calls.
struct Script {
    bool active = false;
    std::deque<QString> answers;
    int shown = 0;
};

Script& script() {
    static Script s;
    return s;
}

} // namespace

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TPasswordDlg"));
    setWindowTitle(QStringLiteral("Password Dialog"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::CustomizeWindowHint);
    setModal(true);

    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    ShowAsStars(Password);
    // textEdited fires only on user edits, so the scripted setText in exec calls MakeUpper by
    // hand.
    connect(Password, &QLineEdit::textEdited, this, Guarded([this] { MakeUpper(); }));

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, Guarded([this] { OKBtnClick(); }));

    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    connect(CancelBtn, &QPushButton::clicked, this, Guarded([this] { CancelBtnClick(); }));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Password);
    layout->addLayout(buttons);
    setFixedSize(233, 96);
}

void TPasswordDlg::init_language() {
    setWindowTitle(LoadText(LinkText::FactoryPasswordCaption));
}

void TPasswordDlg::MakeUpper() {
    UpperCaseText(Password);
}

QString TPasswordDlg::Text() const {
    return Password->text().toUpper();
}

void TPasswordDlg::FormShow() {
    Password->clear();
    ++script().shown;
}

void TPasswordDlg::OKBtnClick() {
    // The title picks the length: the factory caption set by init_language needs 12 digits, and
    // any other title needs 8.
    const int required = windowTitle() == LoadText(LinkText::FactoryPasswordCaption) ? 12 : 8;
    const QString text = Text();
    if (text.size() != required) {
        MessageDlg(LoadText(LinkText::IncorrectPasswordLength), TMsgDlgType::Error,
                   TMsgButtons::OK);
        return;
    }
    if (!IsHexText(text, THexLetters::UpperOnly)) {
        MessageDlg(LoadText(LinkText::IncorrectPasswordCharacter), TMsgDlgType::Error,
                   TMsgButtons::OK);
        return;
    }
    accept();
}

void TPasswordDlg::CancelBtnClick() {
    reject();
}

void TPasswordDlg::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        CentreOnDesktop(this);
        Guarded([this] {
            FormShow();
            Password->setFocus();
        })();
    }
    QDialog::showEvent(event);
}

int TPasswordDlg::exec() {
    Script& s = script();
    if (!s.active) return QDialog::exec();
    // Starts as Rejected, so an OKBtnClick that fails its check leaves result() unchanged and the
    // loop tries the next answer.
    setResult(Rejected);
    // FormShow is called directly because the scripted path never shows the window, which keeps
    // ShownCount in step.
    FormShow();
    while (!s.answers.empty()) {
        const QString answer = s.answers.front();
        s.answers.pop_front();
        // Only a null QString means Cancel; an empty answer is typed in and fails the length
        // check.
        if (answer.isNull()) {
            CancelBtnClick();
            return Rejected;
        }
        Password->setText(answer);
        MakeUpper();
        OKBtnClick();
        if (result() == Accepted) return Accepted;
    }
    // active stays true here, so later exec calls keep being cancelled until new answers are
    // queued or ClearScript runs.
    CancelBtnClick();
    return Rejected;
}

void TPasswordDlg::ScriptAnswers(const QStringList& answers) {
    Script& s = script();
    s.active = true;
    // Answers are appended, so several calls build one queue for dialogs that run in turn.
    for (const QString& a : answers)
        s.answers.push_back(a);
}

void TPasswordDlg::ClearScript() {
    Script& s = script();
    s.active = false;
    s.answers.clear();
    s.shown = 0;
}

int TPasswordDlg::ShownCount() {
    return script().shown;
}
