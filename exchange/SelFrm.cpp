/*
 * Builds the transfer options dialog at a fixed size: 16 channel check boxes in two columns of
 * eight with an "All" box below them, three single "Select" boxes for statistics, configuration
 * and factory data, and OK and Cancel buttons. Clicking "All" sets the enabled channel boxes to
 * its own state. OK closes the dialog with accept and Cancel with reject. init_language replaces
 * the built-in English captions with loaded texts.
 */
#include "exchange/SelFrm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "platform/DialogButtons.h"
#include "platform/Guarded.core.h"
#include "widgets/Layout.h"
#include "widgets/ResourceLocalizer.core.h"

TSelFrm* SelFrm = nullptr;

TSelFrm::TSelFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSelFrm"));
    setWindowTitle(QStringLiteral("Transfer options"));
    SetFixedForm(this, 360, 290, false);

    GroupBox1 = Place<QGroupBox>(this, "GroupBox1", 8, 8, 160, 270);
    GroupBox1->setTitle(QStringLiteral(" Channels "));
    for (int n = 1; n <= 16; ++n) {
        // Channels 1 to 8 fill the left column and 9 to 16 the right one. For example, n = 11
        // gives col 1 and row 2, so the box is placed at x 84, y 74.
        const int col = (n - 1) / 8, row = (n - 1) % 8;
        CheckBox[n] =
            PlaceN<QCheckBox>(GroupBox1, "CheckBox", n, 12 + 72 * col, 22 + 26 * row, 64, 22);
        // The layout's captions: "1" to "8" on the left, " 9" and "10" to "16" on the right.
        CheckBox[n]->setText(n == 9 ? QStringLiteral(" 9") : QString::number(n));
    }
    // The last channel row is at y 204, so "All" at y 236 sits below both columns.
    CheckBox[17] = Place<QCheckBox>(GroupBox1, "CheckBox17", 12, 236, 120, 22);
    CheckBox[17]->setText(QStringLiteral("All"));

    GroupBox2 = Place<QGroupBox>(this, "GroupBox2", 176, 8, 176, 52);
    GroupBox2->setTitle(QStringLiteral(" Statistic  "));
    CheckBox38 = Place<QCheckBox>(GroupBox2, "CheckBox38", 12, 22, 150, 22);
    CheckBox38->setText(QStringLiteral("Select"));
    GroupBox3 = Place<QGroupBox>(this, "GroupBox3", 176, 68, 176, 52);
    GroupBox3->setTitle(QStringLiteral("Configuration "));
    CheckBox39 = Place<QCheckBox>(GroupBox3, "CheckBox39", 12, 22, 150, 22);
    CheckBox39->setText(QStringLiteral("Select"));
    GroupBox4 = Place<QGroupBox>(this, "GroupBox4", 176, 128, 176, 52);
    GroupBox4->setTitle(QStringLiteral("Factory data"));
    CheckBox18 = Place<QCheckBox>(GroupBox4, "CheckBox18", 12, 22, 150, 22);
    CheckBox18->setText(QStringLiteral("Select"));

    Button1 = Place<QPushButton>(this, "Button1", 176, 250, 84, 28);
    Button1->setText(QStringLiteral("OK"));
    Button2 = Place<QPushButton>(this, "Button2", 268, 250, 84, 28);
    Button2->setText(QStringLiteral("Cancel"));
    NoDefaultButton(this);

    // Only the clicked signal is connected, so a check state set from code does not run
    // CheckBox17Click.
    connect(CheckBox[17], &QCheckBox::clicked, this, Guarded([this] { CheckBox17Click(); }));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
}

void TSelFrm::CheckBox17Click() {
    const bool all = CheckBox[17]->isChecked();
    // A disabled channel box keeps its own state, whichever way "All" is set.
    for (int n = 1; n <= 16; ++n)
        if (CheckBox[n]->isEnabled()) CheckBox[n]->setChecked(all);
}

void TSelFrm::Button1Click() {
    accept();
}

void TSelFrm::Button2Click() {
    reject();
}

void TSelFrm::init_language() {
    GroupBox1->setTitle(LoadText(3));
    CheckBox[17]->setText(LoadText(30));
    GroupBox2->setTitle(LoadText(22));
    // The same text number serves all three "Select" boxes.
    CheckBox38->setText(LoadText(237));
    GroupBox3->setTitle(LoadText(79));
    CheckBox39->setText(LoadText(237));
    GroupBox4->setTitle(LoadText(23));
    CheckBox18->setText(LoadText(237));
    Button1->setText(LoadText(188));
    Button2->setText(LoadText(51));
}
