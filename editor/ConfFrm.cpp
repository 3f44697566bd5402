/*
 * A small modal dialog for naming a new preset. Each show empties the name edit and gives it the
 * focus. OK asks PresetNameRefusal to check the name against the main window's preset list and the
 * settings file. A refusal shows its text and keeps the dialog open; otherwise the dialog closes
 * with Accepted and the caller reads Edit1.
 */
#include "editor/ConfFrm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "editor/MainFrm.h"
#include "editor/Presets.core.h"
#include "editor/Settings.core.h"
#include "platform/Application.h"
#include "platform/Globals.core.h"
#include "platform/ListItems.h"
#include "platform/Messages.h"
#include "widgets/Layout.h"
#include "widgets/ResourceLocalizer.core.h"

// TMainFrm::Button18Click dereferences this pointer without a check, so the dialog must exist
// before that button is used.
TConfFrm* ConfFrm = nullptr;

TConfFrm::TConfFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TConfFrm"));
    setWindowTitle(QStringLiteral("New configuration"));
    SetFixedForm(this, 320, 110, true);
    Label1 = Place<QLabel>(this, "Label1", 12, 10, 296, 18);
    Label1->setText(QStringLiteral("Configuration name:"));
    Edit1 = Place<QLineEdit>(this, "Edit1", 12, 32, 296, 24);
    Button1 = Place<QPushButton>(this, "Button1", 132, 72, 84, 28);
    Button1->setText(QStringLiteral("OK"));
    Button1->setDefault(true);
    Button2 = Place<QPushButton>(this, "Button2", 224, 72, 84, 28);
    Button2->setText(QStringLiteral("Cancel"));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { reject(); }));
}

// The dialog's caption and label are set each time it is shown.
void TConfFrm::init_language() {}

void TConfFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Guarded([this] { FormShow(); })();
}

void TConfFrm::FormShow() {
    Edit1->clear();
    Edit1->setFocus();
}

void TConfFrm::Button1Click() {
    // Without a main window the name is checked against an empty list.
    const QStringList items = MainFrm ? ItemsOf(MainFrm->ComboBox[65]) : QStringList();
    const int refusal = PresetNameRefusal(Edit1->text(), items, TSettingsFile(SettingsPath));
    // Refusal 279 is shown as information, and 278 and 328 as errors; any other value, no refusal
    // included, closes the dialog with OK.
    switch (refusal) {
    case 279:
        MessageDlg(LoadText(279), TMsgDlgType::Information, TMsgButtons::OK);
        return;
    case 278:
    case 328:
        MessageDlg(LoadText(refusal), TMsgDlgType::Error, TMsgButtons::OK);
        return;
    default:
        accept();
    }
}
