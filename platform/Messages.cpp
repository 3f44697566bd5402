/*
 * Shows a modal message box or answers it from a script. Every text is recorded in the shared
 * ScriptState, queued answers are taken first in order, and with auto-answer on, the default
 * button is returned without showing a box. MessageScript fills and reads that state, so a test
 * can push answers, check the texts shown and clear both lists; Clear leaves the auto-answer flag
 * as it is. When a box is shown, its answer is mapped back to one of the offered buttons.
 */
#include "platform/Messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QList>

namespace {

struct ScriptState {
    QList<QMessageBox::StandardButton> answers;
    QStringList shown;
    bool autoAnswer = false;
};

// A function-local static, so the state exists on first use and every call shares it.
ScriptState& state() {
    static ScriptState s;
    return s;
}

QMessageBox::Icon iconOf(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::Error:
        return QMessageBox::Critical;
    case TMsgDlgType::Warning:
        return QMessageBox::Warning;
    case TMsgDlgType::Information:
        return QMessageBox::Information;
    case TMsgDlgType::Confirmation:
        return QMessageBox::Question;
    }
    // Reached for a value outside the named types; the box then has no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsOf(TMsgButtons buttons) {
    switch (buttons) {
    case TMsgButtons::OK:
        return QMessageBox::Ok;
    case TMsgButtons::OKCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case TMsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case TMsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The first button of each set is the default one.
QMessageBox::StandardButton defaultOf(TMsgButtons buttons) {
    return buttons == TMsgButtons::OK || buttons == TMsgButtons::OKCancel ? QMessageBox::Ok
                                                                          : QMessageBox::Yes;
}

// Closing the box without a button (Escape, the title bar) answers Cancel,
// or No when there is no Cancel, or OK for the single button.
QMessageBox::StandardButton escapeOf(TMsgButtons buttons) {
    switch (buttons) {
    case TMsgButtons::OK:
        return QMessageBox::Ok;
    case TMsgButtons::YesNo:
        return QMessageBox::No;
    default:
        return QMessageBox::Cancel;
    }
}

} // namespace

QMessageBox::StandardButton MessageDlg(const QString& text, TMsgDlgType type, TMsgButtons buttons) {
    ScriptState& s = state();
    s.shown.append(text);
    // A queued answer is returned as it stands, even when it is not one of the buttons offered.
    if (!s.answers.isEmpty()) return s.answers.takeFirst();
    if (s.autoAnswer) return defaultOf(buttons);

    QMessageBox box(iconOf(type), QCoreApplication::applicationName(), text, buttonsOf(buttons),
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageDlg"));
    // The texts quote replies, file items, settings values and names: shown
    // as they stand, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultOf(buttons));
    box.setEscapeButton(escapeOf(buttons));
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    const QMessageBox::StandardButton answer =
        clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
    // Closing without a button, or an answer outside the offered set, gives the escape answer; for
    // example, YesNo closed by Escape returns No.
    if (answer == QMessageBox::NoButton || !(buttonsOf(buttons) & answer)) return escapeOf(buttons);
    return answer;
}

namespace MessageScript {

void Push(QMessageBox::StandardButton answer) {
    state().answers.append(answer);
}

void Clear() {
    state().answers.clear();
    state().shown.clear();
}

QStringList Shown() {
    return state().shown;
}

QString Last() {
    return state().shown.isEmpty() ? QString() : state().shown.last();
}

void SetAutoAnswer(bool on) {
    state().autoAnswer = on;
}

} // namespace MessageScript
