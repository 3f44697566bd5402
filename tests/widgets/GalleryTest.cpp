// Renders one window with every control in each of its states into a PNG
// (qv36_widgets_gallery.png in the temporary folder) for a look by eye.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QMovie>
#include <QToolButton>

#include "widgets/AMTrBmp.h"
#include "widgets/Bitmaps.h"
#include "widgets/DipSwitch.h"
#include "widgets/Led.h"
#include "widgets/Line.h"
#include "widgets/RotateLabel.h"
#include "widgets/umEdit.h"

TEST(Gallery, RendersEveryControl) {
    QWidget w;
    w.setObjectName("Gallery");
    w.resize(720, 470);
    w.setAutoFillBackground(true);
    QFont courier(QStringLiteral("Courier New"), 10, QFont::Bold);

    // Number entries: right, centre, left aligned, hex, disabled, focused look.
    const TAlignment aligns[] = {taRightJustify, taCenter, taLeftJustify};
    for (int i = 0; i < 3; ++i) {
        auto* e = new TumNumberEdit(&w);
        e->setFont(courier);
        e->setStyleSheet("color: navy");
        e->setGeometry(10, 10 + i * 28, 80, 22);
        e->SetAlignment(aligns[i]);
        e->SetMaxValue(255);
        e->SetValue(200 + i);
    }
    auto* hex = new TumNumberEdit(&w);
    hex->setGeometry(100, 10, 80, 22);
    hex->SetKind(neHex);
    hex->SetAlignment(taRightJustify);
    hex->SetValue(255);
    auto* disabled = new TumNumberEdit(&w);
    disabled->setGeometry(100, 38, 80, 22);
    disabled->SetAlignment(taRightJustify);
    disabled->SetColorDisabled(QColor(255, 255, 200));
    disabled->SetValue(77);
    disabled->setEnabled(false);
    auto* focused = new TumNumberEdit(&w);
    focused->setGeometry(100, 66, 80, 22);
    focused->SetAlignment(taRightJustify);
    focused->SetValue(123);
    focused->SetFocused(true);

    // Lines.
    auto* l1 = new TLine(&w);
    l1->setGeometry(200, 10, 120, 4);
    l1->SetLineColor(Qt::darkBlue);
    l1->SetLineWidth(2);
    auto* l2 = new TLine(&w);
    l2->setGeometry(200, 20, 120, 21);
    l2->SetArrow1(true);
    l2->SetArrow2(true);
    l2->SetArrowColor(Qt::red);
    l2->SetArrowFactor(5);
    auto* l3 = new TLine(&w);
    l3->setGeometry(330, 10, 21, 80);
    l3->SetDirection(drUpDown);
    l3->SetArrow2(true);
    auto* l4 = new TLine(&w);
    l4->setGeometry(200, 45, 40, 30);
    l4->SetDirection(drTopLeftBottomRight);
    l4->SetArrow1(true);
    l4->SetArrow2(true);
    auto* l5 = new TLine(&w);
    l5->setGeometry(250, 45, 60, 45);
    l5->SetDirection(drTopRightBottomLeft);
    l5->SetArrow1(true);
    l5->SetArrowColor(Qt::yellow);

    // LEDs.
    for (int i = 0; i < 4; ++i) {
        auto* led = new TimLed(&w);
        led->move(370 + i * 20, 10);
        led->SetChecked(i % 2 == 1);
        if (i >= 2) led->SetOnColor(Qt::red);
    }
    auto* wide = new TimLed(&w);
    wide->setGeometry(450, 10, 20, 10);
    wide->SetChecked(true);

    // DIP switches in both orientations and states, and disabled.
    for (int i = 0; i < 4; ++i) {
        auto* sw = new TmDipSwitch(&w);
        sw->move(370 + i * 40, 35);
        sw->SetOrientation(i < 2 ? dipVertical : dipHorizontal);
        sw->SetState(i % 2 == 1);
    }
    // A bank of six horizontal switches with rotated numbers, as in the test window.
    for (int i = 0; i < 6; ++i) {
        auto* sw = new TmDipSwitch(&w);
        sw->SetOrientation(dipHorizontal);
        sw->setEnabled(false);
        sw->move(560, 180 - i * 14);
        sw->SetState(i % 3 == 0);
        auto* num = new TRotateLabel(&w);
        QFont arial(QStringLiteral("Arial"), 8);
        num->setFont(arial);
        num->SetTextStyle(tsNone);
        num->SetEscapement(90);
        num->setText(QString::number(i + 1));
        num->move(585, 180 - i * 14);
    }
    auto* on = new TRotateLabel(&w);
    on->setFont(QFont(QStringLiteral("Arial"), 8));
    on->SetTextStyle(tsNone);
    on->SetEscapement(90);
    on->setText("ON");
    on->move(545, 110);

    // Rotated labels at several angles and styles.
    const int angles[] = {0, 45, 90, 180, 270, 330};
    const TTextStyle styles[] = {tsNone, tsRaised, tsRecessed, tsRaised, tsNone, tsRecessed};
    for (int i = 0; i < 6; ++i) {
        auto* rl = new TRotateLabel(&w);
        rl->setFont(QFont(QStringLiteral("Arial"), 11, QFont::Bold));
        rl->SetEscapement(angles[i]);
        rl->SetTextStyle(styles[i]);
        rl->setText(QStringLiteral("Text %1").arg(angles[i]));
        rl->move(10 + i * 75, 110);
    }
    auto* grey = new TRotateLabel(&w);
    grey->SetEscapement(20);
    grey->setText("disabled");
    grey->setEnabled(false);
    grey->move(460, 110);

    // Line glyphs on tool buttons, enabled and disabled.
    const QStringList glyphs = {"B1I", "B0I", "B1",  "B0",  "B1P", "B1Z", "B0P",
                                "B0Z", "B03", "B04", "B83", "B84", "BUP", "BDN"};
    for (int i = 0; i < glyphs.size(); ++i) {
        for (int row = 0; row < 2; ++row) {
            auto* b = new QToolButton(&w);
            b->setIcon(QIcon(LoadBitmapResource(glyphs[i])));
            b->setIconSize(QSize(18, 18));
            b->setGeometry(10 + i * 26, 230 + row * 28, 25, 25);
            b->setEnabled(row == 0);
        }
    }

    // Pictures: logo, busy animation frame, About picture.
    auto* logo = new QLabel(&w);
    logo->setPixmap(LoadBitmapResource("LOGO"));
    logo->setGeometry(10, 300, 260, 64);
    auto* busy = new QLabel(&w);
    QMovie* movie = CreateBitmapMovie("BUSY", busy);
    busy->setMovie(movie);
    busy->setGeometry(290, 316, 32, 32);
    auto* aboutHolder = new QWidget(&w);
    aboutHolder->setGeometry(400, 210, 166, 250);
    aboutHolder->setAutoFillBackground(true);
    auto* about = new TAMTrBmp(aboutHolder);
    const QImage aboutPic = LoadBitmapImage("ABOUT");
    about->SetPicture(&aboutPic);

    const QImage img = w.grab().toImage();
    ASSERT_FALSE(img.isNull());
    const QString path = QDir::temp().filePath("qv36_widgets_gallery.png");
    EXPECT_TRUE(img.save(path));
    EXPECT_TRUE(img.scaled(img.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .save(QDir::temp().filePath("qv36_widgets_gallery_x2.png")));
}
