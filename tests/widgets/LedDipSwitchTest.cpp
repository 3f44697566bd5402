/*
 * Tests the LED, the DIP switch and the picture control TGC. LED geometry is first checked as
 * plain numbers from ComputeLedGeometry, then against rendered pixels, and repaints are counted
 * through an event filter. The DipSwitch fixture connects to OnChange in SetUp, counting calls and
 * keeping the last state. Its Shows compares the rendered switch pixel by pixel with the named
 * bitmap. The TGC test follows auto-size and the destination rectangle as alignment, centring and
 * stretching change.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "WidgetTestSupport.h"
#include "widgets/Bitmaps.h"
#include "widgets/DipSwitch.h"
#include "widgets/Led.h"
#include "widgets/SysColors.h"

TEST(Led, MinMax) {
    EXPECT_EQ(IntMin(-3, 2), -3);
    EXPECT_EQ(IntMax(-3, 2), 2);
    EXPECT_EQ(IntMin(5, 5), 5);
}

// The circle is the square in the top-left corner whose side is the smaller of width and height,
// so 20x10 gives 10x10. A 0x5 control gives an empty circle and a dot starting at -1,-1.
TEST(Led, GeometryBoxes) {
    struct Case {
        int w, h;
        QRect circle;
        QPoint dotFrom, dotTo;
    };
    const Case cases[] = {{14, 14, QRect(0, 0, 14, 14), {4, 4}, {7, 7}},
                          {20, 10, QRect(0, 0, 10, 10), {3, 3}, {5, 5}},
                          {3, 3, QRect(0, 0, 3, 3), {0, 0}, {1, 1}},
                          {0, 5, QRect(0, 0, 0, 0), {-1, -1}, {0, 0}}};
    for (const Case& c : cases) {
        const TLedGeometry g = ComputeLedGeometry(c.w, c.h);
        EXPECT_EQ(g.circle, c.circle) << c.w << "x" << c.h;
        EXPECT_EQ(g.dot.topLeft(), c.dotFrom) << c.w << "x" << c.h;
        // The end point adds width and height, so it is one past the last pixel: for 14x14 the dot
        // runs from (4,4) to (7,7), a 3x3 box.
        EXPECT_EQ(g.dot.topLeft() + QPoint(g.dot.width(), g.dot.height()), c.dotTo);
    }
}

TEST(Led, PaintsCircleAndDot) {
    TimLed led;
    EXPECT_EQ(led.size(), QSize(14, 14));
    EXPECT_FALSE(led.Checked());
    EXPECT_EQ(led.OnColor(), QColor(0, 255, 0));
    EXPECT_EQ(led.OffColor(), clInactiveCaption());
    led.SetOffColor(QColor(128, 0, 0));
    QImage img = Render(&led);
    // The corner (0,0) lies outside the round outline, so the button face shows there.
    EXPECT_EQ(At(img, 0, 0), clBtnFace());
    // (10,10) is inside the circle but away from the dot and outline, so the off colour shows
    // there.
    EXPECT_EQ(At(img, 10, 10), QColor(128, 0, 0));
    // The dot covers (4,4) to (6,6) and ends at the centre.
    EXPECT_EQ(BoxOfColour(img, clBtnHighlight()), QRect(4, 4, 3, 3));
    // The outline stays within the 14 pixel box and touches its edges.
    const QRect black = BoxOfColour(img, Qt::black);
    EXPECT_EQ(black, QRect(0, 0, 14, 14));
    led.SetChecked(true);
    img = Render(&led);
    EXPECT_EQ(At(img, 10, 10), QColor(0, 255, 0));

    led.resize(20, 10);
    img = Render(&led);
    EXPECT_EQ(BoxOfColour(img, Qt::black), QRect(0, 0, 10, 10));
    EXPECT_EQ(BoxOfColour(img, clBtnHighlight()), QRect(3, 3, 2, 2));
    EXPECT_EQ(At(img, 15, 5), clBtnFace());

    led.resize(3, 3);
    img = Render(&led);
    // At 3x3 the 1x1 dot at (0,0) paints over the outline's corner pixel.
    EXPECT_EQ(At(img, 0, 0), clBtnHighlight());
    EXPECT_EQ(BoxOfColour(img, clBtnHighlight()), QRect(0, 0, 1, 1));
}

namespace {
// Counts every Paint event reaching the watched widget and always returns false, so painting
// itself goes on.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};
} // namespace

TEST(Led, RepaintsOnlyOnChange) {
    QWidget window;
    window.resize(40, 40);
    auto* led = new TimLed(&window);
    window.show();
    // Processing events here lets the paints from showing the window finish before the counter is
    // installed, so they are not counted.
    QApplication::processEvents();
    PaintCounter counter;
    led->installEventFilter(&counter);
    // Both calls repeat the current values (off, and the default green on colour), so no paint may
    // follow.
    led->SetChecked(false);
    led->SetOnColor(QColor(0, 255, 0));
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    led->SetChecked(true);
    // The count is read before any events are processed, so a real change must paint at once
    // rather than only schedule an update.
    EXPECT_GE(counter.paints, 1); // at once, before any event processing
    const int after = counter.paints;
    // Changing the off colour also repaints, even while the LED is on; only the count's rise is
    // checked.
    led->SetOffColor(Qt::red);
    EXPECT_GT(counter.paints, after);
}

// ---- DIP switch ------------------------------------------------------------

class DipSwitch : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each test, so each test starts with a fresh switch and
    // zero changes.
    TmDipSwitch sw;
    int changes = 0;
    bool lastState = false;
    void SetUp() override {
        // Every OnChange must come from sw itself; the lambda counts the calls and keeps the state
        // sent with the last one.
        QObject::connect(&sw, &TmDipSwitch::OnChange, [this](QObject* s, bool st) {
            EXPECT_EQ(s, &sw);
            ++changes;
            lastState = st;
        });
    }
    // A size mismatch returns false without a message. The first differing pixel is reported, with
    // both values in hex, as a test failure.
    bool Shows(const QString& name) {
        const QImage shown = Render(&sw).convertToFormat(QImage::Format_RGB32);
        const QImage pic = LoadBitmapImage(name).convertToFormat(QImage::Format_RGB32);
        if (shown.size() != pic.size()) return false;
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                if (shown.pixel(x, y) != pic.pixel(x, y)) {
                    ADD_FAILURE() << name.toStdString() << " differs at " << x << "," << y << ": "
                                  << std::hex << shown.pixel(x, y) << " " << pic.pixel(x, y);
                    return false;
                }
        return true;
    }
    void MouseClick() {
        // (2,2) lies inside both the 32x32 vertical and the 20x12 horizontal switch.
        const QPointF p(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, p, sw.mapToGlobal(p), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&sw, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, sw.mapToGlobal(p), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // A press followed by a release is sent straight to the switch; the test checks the state
        // only after both.
        QApplication::sendEvent(&sw, &release);
    }
};

TEST_F(DipSwitch, StartsVerticalOffAutoSized) {
    EXPECT_TRUE(sw.AutoSize());
    EXPECT_EQ(sw.BitmapName(), "V0");
    EXPECT_EQ(sw.size(), QSize(32, 32));
    EXPECT_TRUE(Shows("V0"));
    EXPECT_FALSE(sw.About().isEmpty());
    const QString about = sw.About();
    // About is read-only: SetAbout leaves the earlier text in place.
    sw.SetAbout("x");
    EXPECT_EQ(sw.About(), about);
}

TEST_F(DipSwitch, StateShowsThePictureWithoutOnChange) {
    sw.SetOrientation(dipHorizontal);
    EXPECT_EQ(sw.size(), QSize(20, 12));
    EXPECT_TRUE(Shows("H0"));
    sw.SetState(true);
    EXPECT_EQ(sw.BitmapName(), "H1");
    EXPECT_TRUE(Shows("H1"));
    sw.SetOrientation(dipVertical);
    EXPECT_EQ(sw.BitmapName(), "V1");
    EXPECT_EQ(sw.size(), QSize(32, 32));
    // Changes through SetState or SetOrientation switch the picture and size but never emit
    // OnChange.
    EXPECT_EQ(changes, 0);
}

TEST_F(DipSwitch, ClickTogglesOnlyWhenEnabled) {
    sw.SetOrientation(dipHorizontal);
    MouseClick();
    EXPECT_TRUE(sw.State());
    EXPECT_EQ(sw.BitmapName(), "H1");
    EXPECT_TRUE(Shows("H1"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(lastState);
    // Click() toggles and emits OnChange just as the mouse does.
    sw.Click();
    EXPECT_FALSE(sw.State());
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(lastState);

    sw.setEnabled(false);
    // While disabled, neither Click() nor a mouse click changes the state, the picture or the
    // count.
    sw.Click();
    MouseClick();
    EXPECT_FALSE(sw.State());
    EXPECT_EQ(sw.BitmapName(), "H0");
    EXPECT_EQ(changes, 2);
}

TEST(PictureControl, AutoSizeFollowsTheAlignment) {
    TGC gc;
    // TGC starts at 105x105.
    EXPECT_EQ(gc.size(), QSize(105, 105));
    const QPixmap pic = LoadBitmapResource("V1");
    gc.SetPicture(pic);
    EXPECT_EQ(gc.size(), QSize(105, 105)); // AutoSize is off
    // By default the picture is drawn at its own 32x32 size at the top left.
    EXPECT_EQ(gc.DestRect(), QRect(0, 0, 32, 32));
    gc.SetAlign(alTop);
    gc.SetAutoSize(true);
    // Aligned to the top, only the height follows the picture. Switching to alLeft then makes the
    // width follow, and the height stays at the 32 already set.
    EXPECT_EQ(gc.size(), QSize(105, 32)); // aligned to the top: height only
    gc.SetAlign(alLeft);
    EXPECT_EQ(gc.size(), QSize(32, 32));
    gc.SetAutoSize(false);
    gc.resize(64, 64);
    gc.SetCenter(true);
    // Centring in a 64x64 control places the picture at (64 - 32) / 2 = 16 on each axis.
    EXPECT_EQ(gc.DestRect(), QRect(16, 16, 32, 32));
    gc.SetCenter(false);
    gc.SetStretch(true);
    // Stretching makes the picture fill the whole control.
    EXPECT_EQ(gc.DestRect(), QRect(0, 0, 64, 64));
}
