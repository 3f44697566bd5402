#include <gtest/gtest.h>

#include <QImage>

#include "platform/ScrewPanel.h"

namespace {

TEST(ScrewPanel, PaintsARaisedPanelWithAScrewInEachCorner) {
    TScrewPanel panel;
    EXPECT_EQ(panel.frameShape(), QFrame::Panel);
    EXPECT_EQ(panel.frameShadow(), QFrame::Raised);
    panel.resize(200, 120);
    const QImage image = panel.grab().toImage();
    const QRgb middle = image.pixel(100, 60);
    // Each screw head is drawn at the same distance from its corner.
    const int m = 10;
    for (const QPoint p :
         {QPoint(m, m), QPoint(199 - m, m), QPoint(m, 119 - m), QPoint(199 - m, 119 - m)})
        EXPECT_NE(image.pixel(p), middle) << p.x() << "," << p.y();
}

} // namespace
