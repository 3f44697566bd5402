/*
 * Implements the PIN-change dialog on the TOkCancelDialog base. The constructor lays out three
 * label and edit rows and then adds OK and Cancel, so the buttons come last. OK runs ChangePin,
 * which checks all three entries locally before sending anything. It then makes two requests
 * through ccTfrm via SendPin, and stops at the first failure.
 */
#include "link/PinFrm.h"

#include <QLabel>
#include <QLineEdit>

#include "link/LinkTexts.core.h"
#include "link/ccTalkHeaders.core.h"
#include "link/ccTfrm.h"
#include "platform/EditHelpers.h"
#include "platform/Globals.core.h"
#include "platform/Guarded.core.h"
#include "platform/Hex.core.h"
#include "platform/Messages.h"
#include "platform/PlainText.h"
#include "widgets/ResourceLocalizer.core.h"

TPinFrm* PinFrm = nullptr;

namespace {

constexpr int PinLength = 8;
constexpr int ReplyPolls = 5;

// Sends Header with the 4 bytes of Pin (8 hex digits, already checked);
// true when the selector acknowledged it.
bool SendPin(char Header, const QString& Pin) {
    // Without ccTfrm nothing is sent, and ChangePin reports a wrong password.
    if (!ccTfrm) return false;
    QByteArray bytes;
    ccTfrm->HexToBytes(Pin.toLatin1(), bytes);
    QByteArray reply;
    const quint8 result =
        ccTfrm->Transaction(DeviceAddress, Header + bytes, true, true, ReplyPolls, reply);
    return ccTalk::IsAck(result, reply);
}

} // namespace

TPinFrm::TPinFrm(QWidget* parent)
    : TOkCancelDialog(parent, QStringLiteral("TPinFrm"), QStringLiteral("PIN"), 240, 139) {

    const char* labelNames[] = {"Label1", "Label2", "Label3"};
    const char* labelTexts[] = {"Current PIN", "New PIN", "Confirm PIN"};
    const char* editNames[] = {"Edit1", "Edit2", "Edit3"};
    QLabel** labels[] = {&Label1, &Label2, &Label3};
    QLineEdit** edits[] = {&Edit1, &Edit2, &Edit3};
    for (int i = 0; i < 3; ++i) {
        // Rows sit at y = 12, 42 and 72. Labels are 4 pixels lower so they line up with the
        // 24-pixel edits, and OK and Cancel follow at 104.
        const int y = 12 + 30 * i;
        auto* label = NewPlainLabel(this, QString::fromLatin1(labelTexts[i]));
        label->setObjectName(QString::fromLatin1(labelNames[i]));
        label->setGeometry(12, y + 4, 120, 16);
        *labels[i] = label;

        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(editNames[i]));
        edit->setGeometry(136, y, 92, 24);
        // The 8-character cap means the length check in ChangePin can only catch entries that are
        // too short.
        edit->setMaxLength(PinLength);
        ShowAsStars(edit);
        // Letters become upper case as they are typed (or set).
        connect(edit, &QLineEdit::textChanged, this, Guarded([edit] { UpperCaseText(edit); }));
        *edits[i] = edit;
    }

    AddOkCancel(32, 128, 104);
}

void TPinFrm::init_language() {
    setWindowTitle(LoadText(45));
    Label1->setText(LoadText(56));
    Label2->setText(LoadText(57));
    Label3->setText(LoadText(59));
}

void TPinFrm::FormActivate() {
    ClearPinEdits();
    Edit1->setFocus();
}

void TPinFrm::ClearPinEdits() {
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
}

// Only the first 8 characters are tested, so longer text passes; ChangePin checks the exact length
// first.
bool TPinFrm::IsHexPin(const QString& Pin) {
    return Pin.size() >= PinLength &&
           IsHexText(QStringView(Pin).left(PinLength), THexLetters::UpperOnly);
}

bool TPinFrm::ChangePin() {
    const QString current = Edit1->text().toUpper();
    const QString fresh = Edit2->text().toUpper();
    const QString confirm = Edit3->text().toUpper();
    // All three lengths are checked before any characters, so a short entry reports the length
    // error even when another entry holds bad characters.
    for (const QString& pin : {current, fresh, confirm}) {
        if (pin.size() != PinLength) {
            MessageDlg(LoadText(LinkText::IncorrectPasswordLength), TMsgDlgType::Error,
                       TMsgButtons::OK);
            return false;
        }
    }
    for (const QString& pin : {current, fresh, confirm}) {
        if (!IsHexPin(pin)) {
            MessageDlg(LoadText(LinkText::IncorrectPasswordCharacter), TMsgDlgType::Error,
                       TMsgButtons::OK);
            return false;
        }
    }
    // The confirmation is compared only after all three entries are valid hex, and before anything
    // is sent.
    if (fresh != confirm) {
        MessageDlg(LoadText(60), TMsgDlgType::Error, TMsgButtons::OK);
        return false;
    }
    if (!SendPin(ccTalk::HdrEnterPin, current)) {
        MessageDlg(LoadText(LinkText::WrongPassword), TMsgDlgType::Error, TMsgButtons::OK);
        return false;
    }
    // A failure here comes after the current PIN was acknowledged, so the selector took 218 but
    // not the new PIN, and its own message (84) is shown.
    if (!SendPin(ccTalk::HdrEnterNewPin, fresh)) {
        MessageDlg(LoadText(84), TMsgDlgType::Error, TMsgButtons::OK);
        return false;
    }
    MessageDlg(LoadText(192), TMsgDlgType::Information, TMsgButtons::OK);
    return true;
}

void TPinFrm::Button1Click() {
    const bool changed = ChangePin();
    // The typed PINs never stay in the edits, whatever the outcome.
    ClearPinEdits();
    // Focus returns to the first edit so that a retry starts there; after accept the dialog closes
    // anyway.
    Edit1->setFocus();
    if (changed) accept();
}
