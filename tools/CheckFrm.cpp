#include "tools/CheckFrm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "editor/Layout.h"
#include "widgets/DipSwitch.h"
#include "widgets/Led.h"
#include "widgets/Line.h"
#include "widgets/ResourceLocalizer.core.h"
#include "widgets/RotateLabel.h"

TCheckFrm* CheckFrm = nullptr;

TCheckFrm::TCheckFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TCheckFrm"));
    setWindowTitle(QStringLiteral("Test coin selector"));
    SetFixedForm(this, 600, 420, false);

    GroupBox1 = Place<QGroupBox>(this, "GroupBox1", 8, 8, 200, 200);
    GroupBox1->setTitle(QStringLiteral(" DIP Switches "));
    // Two banks of six switches, switch 1 the lowest.
    Label1 = Place<QLabel>(GroupBox1, "Label1", 24, 20, 60, 18);
    Label1->setText(QStringLiteral("SW1"));
    Label2 = Place<QLabel>(GroupBox1, "Label2", 118, 20, 60, 18);
    Label2->setText(QStringLiteral("SW2"));
    for (int i = 1; i <= 6; ++i) {
        const int y = 164 - 20 * i;
        TmDipSwitch* sw1 = PlaceN<TmDipSwitch>(GroupBox1, "mDipSwitch", 6 + i, 28, y, 20, 12);
        TmDipSwitch* sw2 = PlaceN<TmDipSwitch>(GroupBox1, "mDipSwitch", i, 122, y, 20, 12);
        for (TmDipSwitch* sw : {sw1, sw2}) {
            sw->SetOrientation(dipHorizontal);
            sw->setEnabled(false); // display only
        }
        mDipSwitch[size_t(6 + i)] = sw1;
        mDipSwitch[size_t(i)] = sw2;
        // Switch numbers beside bank SW2.
        TRotateLabel* number =
            PlaceN<TRotateLabel>(GroupBox1, "RotateLabel", i + 1, 100, y - 3, 16, 18);
        number->setText(QString::number(i));
        RotateLabel[size_t(i + 1)] = number;
    }
    RotateLabel14 = Place<TRotateLabel>(GroupBox1, "RotateLabel14", 52, 40, 18, 128);
    RotateLabel1 = Place<TRotateLabel>(GroupBox1, "RotateLabel1", 146, 40, 18, 128);
    for (TRotateLabel* on : {RotateLabel14, RotateLabel1}) {
        on->SetEscapement(90);
        on->setText(QStringLiteral("ON"));
    }
    RotateLabel[1] = RotateLabel1;
    RotateLabel[14] = RotateLabel14;
    Line[1] = Place<TLine>(GroupBox1, "Line1", 96, 38, 76, 4);
    Line[2] = Place<TLine>(GroupBox1, "Line2", 96, 168, 76, 4);
    Line[3] = Place<TLine>(GroupBox1, "Line3", 94, 40, 4, 130);
    Line[4] = Place<TLine>(GroupBox1, "Line4", 170, 40, 4, 130);
    Line[1]->SetDirection(drLeftRight);
    Line[2]->SetDirection(drLeftRight);
    Line[3]->SetDirection(drUpDown);
    Line[4]->SetDirection(drUpDown);
    // Bank SW2 is shown for the QV36 model only.
    Label2->hide();
    for (int i = 1; i <= 6; ++i)
        mDipSwitch[size_t(i)]->hide();
    for (int i = 1; i <= 4; ++i)
        Line[size_t(i)]->hide();
    for (int i = 1; i <= 7; ++i)
        RotateLabel[size_t(i)]->hide();

    GroupBox2 = Place<QGroupBox>(this, "GroupBox2", 216, 8, 376, 200);
    GroupBox2->setTitle(QStringLiteral(" Analog circuit test "));
    const std::array<std::pair<const char*, QLabel**>, 6> analog = {{{"Label10", &Label10},
                                                                     {"Label12", &Label12},
                                                                     {"Label13", &Label13},
                                                                     {"Label14", &Label14},
                                                                     {"Label15", &Label15},
                                                                     {"Label16", &Label16}}};
    for (size_t i = 0; i < analog.size(); ++i)
        *analog[i].second =
            Place<QLabel>(GroupBox2, analog[i].first, 12, 22 + 28 * int(i), 200, 22);
    Gauge1 = Place<QProgressBar>(GroupBox2, "Gauge1", 260, 22, 40, 166);
    Gauge2 = Place<QProgressBar>(GroupBox2, "Gauge2", 316, 22, 40, 166);
    for (QProgressBar* g : {Gauge1, Gauge2}) {
        g->setOrientation(Qt::Vertical);
        g->setRange(0, 100);
        g->setValue(0);
    }
    Gauge1->setFormat(QStringLiteral("Reg1"));
    Gauge2->setFormat(QStringLiteral("Reg2"));

    GroupBox3 = Place<QGroupBox>(this, "GroupBox3", 8, 216, 120, 80);
    GroupBox3->setTitle(QStringLiteral(" Inputs "));
    for (int n = 1; n <= 2; ++n) {
        imLed[size_t(n)] = PlaceN<TimLed>(GroupBox3, "imLed", n, 20 + 50 * (n - 1), 30, 20, 20);
        QLabel* l = new QLabel(QString::number(n), GroupBox3);
        l->setGeometry(44 + 50 * (n - 1), 30, 20, 20);
    }
    GroupBox4 = Place<QGroupBox>(this, "GroupBox4", 136, 216, 200, 80);
    GroupBox4->setTitle(QStringLiteral(" Opto states "));
    for (int n = 3; n <= 7; ++n) {
        imLed[size_t(n)] = PlaceN<TimLed>(GroupBox4, "imLed", n, 14 + 38 * (n - 3), 26, 20, 20);
        QLabel* l = new QLabel(QStringLiteral("FT%1").arg(n - 2), GroupBox4);
        l->setGeometry(10 + 38 * (n - 3), 50, 34, 18);
    }

    GroupBox5 = Place<QGroupBox>(this, "GroupBox5", 8, 304, 400, 80);
    GroupBox5->setTitle(QStringLiteral(" Outputs "));
    for (int n = 1; n <= 7; ++n) {
        SpeedButton[n] =
            PlaceN<QToolButton>(GroupBox5, "SpeedButton", n, 8 + 36 * (n - 1), 22, 32, 26);
        SpeedButton[n]->setText(QStringLiteral("%1.").arg(n));
        imLed[size_t(7 + n)] =
            PlaceN<TimLed>(GroupBox5, "imLed", 7 + n, 16 + 36 * (n - 1), 52, 16, 16);
    }
    SpeedButton[8] = Place<QToolButton>(GroupBox5, "SpeedButton8", 264, 22, 48, 26);
    SpeedButton[8]->setText(QStringLiteral("Loop"));
    RadioButton1 = Place<QRadioButton>(GroupBox5, "RadioButton1", 320, 18, 76, 22);
    RadioButton1->setText(QStringLiteral("Latch"));
    RadioButton1->setChecked(true);
    RadioButton2 = Place<QRadioButton>(GroupBox5, "RadioButton2", 320, 44, 76, 22);
    RadioButton2->setText(QStringLiteral("Impuls"));

    GroupBox6 = Place<QGroupBox>(this, "GroupBox6", 416, 304, 176, 80);
    GroupBox6->setTitle(QStringLiteral(" Solenoids "));
    const char* solenoids[] = {"M", "S1", "S2", "S3"};
    for (int n = 9; n <= 12; ++n) {
        SpeedButton[n] =
            PlaceN<QToolButton>(GroupBox6, "SpeedButton", n, 8 + 40 * (n - 9), 22, 36, 26);
        SpeedButton[n]->setText(QString::fromLatin1(solenoids[n - 9]));
        imLed[size_t(6 + n)] =
            PlaceN<TimLed>(GroupBox6, "imLed", 6 + n, 18 + 40 * (n - 9), 52, 16, 16);
    }

    ListBox1 = Place<QListWidget>(this, "ListBox1", 8, 8, 584, 376);
    ListBox1->hide(); // laid over the test panels while the insertion test runs
    CheckBox1 = Place<QCheckBox>(this, "CheckBox1", 8, 390, 160, 24);
    CheckBox1->setText(QStringLiteral("Insertion test"));
    Button2 = Place<QPushButton>(this, "Button2", 384, 388, 100, 28);
    Button2->setText(QStringLiteral("Clear list"));
    Button1 = Place<QPushButton>(this, "Button1", 492, 388, 100, 28);
    Button1->setText(QStringLiteral("Close"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    Timer2->setSingleShot(true);
}

void TCheckFrm::init_language() {
    setWindowTitle(LoadText(285));
    GroupBox1->setTitle(LoadText(7));
    Label1->setText(LoadText(281));
    Label2->setText(LoadText(282));
    RotateLabel1->setText(LoadText(189));
    RotateLabel14->setText(LoadText(189));
    GroupBox2->setTitle(LoadText(1));
    GroupBox3->setTitle(LoadText(13));
    GroupBox4->setTitle(LoadText(17));
    GroupBox5->setTitle(LoadText(19));
    GroupBox6->setTitle(LoadText(21));
    SpeedButton[8]->setText(LoadText(175));
    RadioButton1->setText(LoadText(173));
    RadioButton2->setText(LoadText(157));
    CheckBox1->setText(LoadText(168));
    Button2->setText(LoadText(65));
    Button1->setText(LoadText(68));
}
