#include "tools/CprgFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "editor/Layout.h"
#include "widgets/ResourceLocalizer.core.h"
#include "widgets/umEdit.h"

TCprgFrm* CprgFrm = nullptr;

TCprgFrm::TCprgFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TCprgFrm"));
    setWindowTitle(QStringLiteral("Coins programming"));
    SetFixedForm(this, 720, 420, false);

    Label9 = Place<QLabel>(this, "Label9", 8, 8, 40, 18);
    Label9->setText(QStringLiteral("Ch."));
    Label1 = Place<QLabel>(this, "Label1", 56, 8, 300, 18);
    Label1->setText(QStringLiteral("Parameter / tollerance"));
    Label10 = Place<QLabel>(this, "Label10", 364, 8, 120, 18);
    Label10->setText(QStringLiteral("Status"));
    Label13 = Place<QLabel>(this, "Label13", 620, 8, 60, 18);
    Label13->setText(QStringLiteral("Imp."));

    ComboBox1 = Place<QComboBox>(this, "ComboBox1", 8, 30, 44, 24);
    for (int n = 1; n <= 16; ++n)
        ComboBox1->addItem(QString::number(n));
    // Six value / tolerance pairs (decimal, at most 255), then the channel value.
    for (int n = 1; n <= 12; ++n) {
        const int pair = (n - 1) / 2;
        TumNumberEdit* e = PlaceN<TumNumberEdit>(this, "umNumberEdit", n, 56 + 50 * pair,
                                                 n % 2 == 1 ? 30 : 60, 46, 24);
        e->SetMaxValue(255);
        e->SetAlignment(taRightJustify);
        umNumberEdit[size_t(n)] = e;
    }
    umNumberEdit[13] = Place<TumNumberEdit>(this, "umNumberEdit13", 620, 30, 60, 24);
    umNumberEdit[13]->SetMaxValue(255);
    umNumberEdit[13]->SetAlignment(taRightJustify);

    CheckBox1 = Place<QCheckBox>(this, "CheckBox1", 364, 30, 64, 22);
    CheckBox1->setText(QStringLiteral("ccTalk"));
    CheckBox2 = Place<QCheckBox>(this, "CheckBox2", 428, 30, 52, 22);
    CheckBox2->setText(QStringLiteral("Sel."));
    CheckBox3 = Place<QCheckBox>(this, "CheckBox3", 480, 30, 48, 22);
    CheckBox3->setText(QStringLiteral("En."));
    CheckBox4 = Place<QCheckBox>(this, "CheckBox4", 528, 30, 56, 22);
    CheckBox4->setText(QStringLiteral("Fake"));

    ComboBox3 = Place<QComboBox>(this, "ComboBox3", 364, 60, 50, 24);
    for (int i = 0; i <= 8; ++i)
        ComboBox3->addItem(QString::number(i));
    ComboBox4 = Place<QComboBox>(this, "ComboBox4", 420, 60, 64, 24);
    ComboBox4->addItems({"001", "002", "2.5", "005", "010", "020", "025", "050", "100", "200",
                         "250", "500", "...", "...", "...", "..."});
    ComboBox5 = Place<QComboBox>(this, "ComboBox5", 490, 60, 50, 24);
    ComboBox5->addItems({"A", "B", "C", "."});
    ComboBox6 = Place<QComboBox>(this, "ComboBox6", 546, 60, 64, 24);

    ListBox1 = Place<QListWidget>(this, "ListBox1", 8, 96, 600, 272);
    ListBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));

    Label8 = Place<QLabel>(this, "Label8", 616, 96, 96, 18);
    Label8->setText(QStringLiteral("Tollerance:"));
    ComboBox2 = Place<QComboBox>(this, "ComboBox2", 616, 118, 96, 24);
    ComboBox2->addItems({"High", "Middle", "Low"});
    ComboBox2->setCurrentIndex(1);

    Button3 = Place<QPushButton>(this, "Button3", 8, 380, 110, 28);
    Button3->setText(QStringLiteral("Delete item"));
    Button2 = Place<QPushButton>(this, "Button2", 126, 380, 110, 28);
    Button2->setText(QStringLiteral("Clear list"));
    Button4 = Place<QPushButton>(this, "Button4", 484, 380, 110, 28);
    Button4->setText(QStringLiteral("Save channel"));
    Button1 = Place<QPushButton>(this, "Button1", 602, 380, 110, 28);
    Button1->setText(QStringLiteral("Close"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(150);
}

void TCprgFrm::init_language() {
    setWindowTitle(LoadText(75));
    Label9->setText(LoadText(54));
    Label1->setText(LoadText(207));
    Label10->setText(LoadText(275));
    Label13->setText(LoadText(143));
    Label8->setText(LoadText(301));
    Button1->setText(LoadText(68));
    Button3->setText(LoadText(96));
    Button2->setText(LoadText(65));
    Button4->setText(LoadText(230));
}
