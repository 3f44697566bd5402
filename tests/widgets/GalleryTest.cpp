// Renders one window with every control in each of its states: each control
// paints inside its place, and each state looks different from the others of
// its control. The picture (gallery.png) is kept in the test's temporary
// folder for a look by eye when a check fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QMovie>
#include <QTemporaryDir>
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
        e->SetValue(200);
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

    const QImage img = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(img.size(), w.size());
    const auto part = [&](QWidget* c) { return img.copy(c->geometry()); };
    const auto inked = [&](QWidget* c) {
        const QImage p = part(c);
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                if (p.pixel(x, y) != p.pixel(0, 0)) return true;
        return false;
    };

    // Every control paints something inside its place.
    for (QWidget* c : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(inked(c)) << c->metaObject()->className() << " at " << c->x() << "," << c->y();
    EXPECT_TRUE(inked(about)) << "the About picture";

    // Each state shows: number entries by their alignment, the disabled one
    // in its colour.
    const QList<TumNumberEdit*> edits = w.findChildren<TumNumberEdit*>();
    ASSERT_EQ(edits.size(), 6);
    EXPECT_NE(part(edits[0]), part(edits[1]));
    EXPECT_NE(part(edits[1]), part(edits[2]));
    EXPECT_NE(part(edits[0]), part(edits[2]));
    EXPECT_EQ(part(disabled).pixel(40, 11), QColor(255, 255, 200).rgb());
    // LEDs off and on, in green and in red.
    const QList<TimLed*> leds = w.findChildren<TimLed*>();
    ASSERT_EQ(leds.size(), 5);
    EXPECT_NE(part(leds[0]), part(leds[1]));
    EXPECT_NE(part(leds[1]), part(leds[3]));
    EXPECT_EQ(part(leds[0]), part(leds[2])); // off looks the same whatever the on colour
    // DIP switches off and on in each orientation.
    const QList<TmDipSwitch*> switches = w.findChildren<TmDipSwitch*>();
    ASSERT_EQ(switches.size(), 10);
    EXPECT_NE(part(switches[0]), part(switches[1]));
    EXPECT_NE(part(switches[2]), part(switches[3]));
    // Every glyph is its own, and its disabled button looks different.
    const QList<QToolButton*> buttons = w.findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2 * glyphs.size());
    QList<QImage> seen;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QImage enabled = part(buttons[2 * i]);
        EXPECT_FALSE(seen.contains(enabled)) << glyphs[i].toStdString();
        seen << enabled;
        EXPECT_NE(enabled, part(buttons[2 * i + 1])) << glyphs[i].toStdString();
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("gallery.png"));
    ASSERT_TRUE(img.save(path));
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), img);
    if (::testing::Test::HasFailure()) {
        dir.setAutoRemove(false);
        ADD_FAILURE() << "the picture: " << path.toStdString();
    }
}
