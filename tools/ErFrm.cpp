#include "tools/ErFrm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "editor/Layout.h"
#include "widgets/ResourceLocalizer.core.h"

TErFrm* ErFrm = nullptr;

TErFrm::TErFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TErFrm"));
    setWindowTitle(QStringLiteral("Erasing"));
    SetFixedForm(this, 420, 330, false);
    GroupBox1 = Place<QGroupBox>(this, "GroupBox1", 8, 8, 160, 270);
    GroupBox1->setTitle(QStringLiteral("Select Channels "));
    for (int n = 1; n <= 16; ++n) {
        const int col = (n - 1) / 8, row = (n - 1) % 8;
        CheckBox[n] =
            PlaceN<QCheckBox>(GroupBox1, "CheckBox", n, 12 + 72 * col, 22 + 26 * row, 64, 22);
        CheckBox[n]->setText(QString::number(n));
    }
    CheckBox[17] = Place<QCheckBox>(GroupBox1, "CheckBox17", 12, 236, 120, 22);
    CheckBox[17]->setText(QStringLiteral("All"));
    GroupBox2 = Place<QGroupBox>(this, "GroupBox2", 176, 8, 236, 270);
    GroupBox2->setTitle(QStringLiteral("Select Statistic "));
    for (int j = 1; j <= 20; ++j) {
        const int col = (j - 1) / 10, row = (j - 1) % 10;
        CheckBox[17 + j] = PlaceN<QCheckBox>(GroupBox2, "CheckBox", 17 + j, 12 + 110 * col,
                                             22 + 21 * row, 100, 20);
        CheckBox[17 + j]->setText(QString::number(j));
    }
    CheckBox[38] = Place<QCheckBox>(GroupBox2, "CheckBox38", 12, 240, 120, 22);
    CheckBox[38]->setText(QStringLiteral("All"));
    Button1 = Place<QPushButton>(this, "Button1", 204, 290, 100, 28);
    Button1->setText(QStringLiteral("Erase"));
    Button2 = Place<QPushButton>(this, "Button2", 312, 290, 100, 28);
    Button2->setText(QStringLiteral("Close"));
    connect(Button2, &QPushButton::clicked, this, &QDialog::close);
}

void TErFrm::init_language() {
    setWindowTitle(LoadText(120));
    GroupBox1->setTitle(LoadText(233));
    CheckBox[17]->setText(LoadText(30));
    GroupBox2->setTitle(LoadText(236));
    CheckBox[38]->setText(LoadText(30));
    Button1->setText(LoadText(117));
    Button2->setText(LoadText(68));
}
