#include <gtest/gtest.h>

#include <QImage>

#include "platform/ScrewPanel.h"

namespace {

// Bounding box of the pixels in area that differ from the colour.
QRect InkBox(const QImage& image, const QRect& area, QRgb background) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background) box = box.united(QRect(x, y, 1, 1));
    return box;
}

// The box mirrored within an image of the given size, left-right and/or top-bottom.
QRect Mirrored(const QRect& r, const QSize& size, bool horizontally, bool vertically) {
    QRect m = r;
    if (horizontally) m.moveLeft(size.width() - 1 - r.right());
    if (vertically) m.moveTop(size.height() - 1 - r.bottom());
    return m;
}

// The tool bar's size and a small one.
class ScrewPanelSizes : public ::testing::TestWithParam<QSize> {};

TEST_P(ScrewPanelSizes, RaisedPanelWithOneRoundHeadInEachCornerAndNothingElse) {
    TScrewPanel panel;
    EXPECT_EQ(panel.frameShape(), QFrame::Panel);
    EXPECT_EQ(panel.frameShadow(), QFrame::Raised);
    const QSize size = GetParam();
    panel.resize(size);
    const QImage image = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), size);

    // The face inside the frame: plain, but for the four heads.
    const int frame = panel.frameWidth();
    ASSERT_GT(frame, 0);
    const QRect face = image.rect().adjusted(frame, frame, -frame, -frame);
    const QRgb plain = image.pixel(size.width() / 2, size.height() / 2);
    const int halfW = size.width() / 2, halfH = size.height() / 2;
    const QRect quarters[4] = {
        QRect(face.left(), face.top(), halfW - face.left(), halfH - face.top()),
        QRect(halfW, face.top(), face.right() - halfW + 1, halfH - face.top()),
        QRect(face.left(), halfH, halfW - face.left(), face.bottom() - halfH + 1),
        QRect(halfW, halfH, face.right() - halfW + 1, face.bottom() - halfH + 1)};
    QRect heads[4];
    for (int i = 0; i < 4; ++i) {
        heads[i] = InkBox(image, quarters[i], plain);
        ASSERT_FALSE(heads[i].isEmpty()) << "no head in corner " << i;
        // A round head: as high as it is wide, small beside the panel, off the frame.
        EXPECT_EQ(heads[i].width(), heads[i].height()) << i;
        EXPECT_GE(heads[i].width(), 6) << i;
        EXPECT_LE(heads[i].width(), 14) << i;
        EXPECT_TRUE(quarters[i].adjusted(1, 1, -1, -1).contains(heads[i])) << i;
    }
    // Nothing between the heads: the ink of each quarter is its head, and the
    // heads sit in their corners at the same distance from the frame.
    EXPECT_LE(heads[0].left() - face.left(), 6);
    EXPECT_LE(heads[0].top() - face.top(), 6);
    EXPECT_EQ(heads[1], Mirrored(heads[0], size, true, false));
    EXPECT_EQ(heads[2], Mirrored(heads[0], size, false, true));
    EXPECT_EQ(heads[3], Mirrored(heads[0], size, true, true));
    // A head is shaded: more than one colour inside its outline.
    const QPoint c = heads[0].center();
    EXPECT_NE(image.pixel(c + QPoint(-2, -2)), image.pixel(c + QPoint(2, 2)));

    // Raised: the top and left edges are lighter than the bottom and right ones.
    const auto lightness = [&](int x, int y) { return QColor(image.pixel(x, y)).lightness(); };
    EXPECT_GT(lightness(halfW, 0), lightness(halfW, size.height() - 1));
    EXPECT_GT(lightness(0, halfH), lightness(size.width() - 1, halfH));
}

INSTANTIATE_TEST_SUITE_P(Panel, ScrewPanelSizes,
                         ::testing::Values(QSize(200, 120), QSize(938, 79)));

} // namespace
