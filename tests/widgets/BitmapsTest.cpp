/*
 * Checks the named picture resources. Each name in the table loads at its expected size with a
 * bounded number of colours, and the table's length matches BitmapResourceNames. No two listed
 * pictures are identical, and unknown or malformed names load nothing. The BUSY animation is
 * started, paused and resumed only through SetMovieSpeed.
 */
#include <gtest/gtest.h>

#include <QMovie>
#include <QSet>

#include "platform/Wait.core.h"
#include "widgets/Bitmaps.h"

// Converting to ARGB32 first lets indexed and true-colour pictures be counted alike; each distinct
// pixel value counts once, so a picture drawn in black and white alone gives 2.
static int ColourCount(const QImage& img) {
    QSet<QRgb> colours;
    const QImage c = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            colours.insert(c.pixel(x, y));
    return colours.size();
}

TEST(Bitmaps, EveryPictureByNameInItsSize) {
    struct Case {
        const char* name;
        QSize size;
        // An upper bound only: 16 for the glyphs and switches, 256 for the others, and 1 << 24 for
        // ABOUT, which lets it hold any 24-bit colour.
        int maxColours;
    };
    const QSize glyph(18, 18);
    const Case cases[] = {
        {"B1I", glyph, 16},
        {"B0I", glyph, 16},
        {"B1", glyph, 16},
        {"B0", glyph, 16},
        {"B1P", glyph, 16},
        {"B1Z", glyph, 16},
        {"B0P", glyph, 16},
        {"B0Z", glyph, 16},
        {"B03", glyph, 16},
        {"B04", glyph, 16},
        {"B83", glyph, 16},
        {"B84", glyph, 16},
        {"BUP", glyph, 16},
        {"BDN", glyph, 16},
        {"V0", {32, 32}, 16},
        {"V1", {32, 32}, 16},
        {"H0", {20, 12}, 256},
        {"H1", {20, 12}, 256},
        {"ABOUT", {166, 250}, 1 << 24},
        {"LOGO", {260, 64}, 256},
        {"BUSY", {32, 32}, 256},
    };
    for (const Case& c : cases) {
        const QPixmap pm = LoadBitmapResource(c.name);
        ASSERT_FALSE(pm.isNull()) << c.name;
        EXPECT_EQ(pm.size(), c.size) << c.name;
        EXPECT_LE(ColourCount(LoadBitmapImage(c.name)), c.maxColours) << c.name;
        // A lower bound of 2 makes a blank, single-colour picture fail.
        EXPECT_GE(ColourCount(LoadBitmapImage(c.name)), 2) << c.name;
    }
    // This ties the table to the list of resources by count, so a picture added or dropped without
    // a matching row here fails.
    EXPECT_EQ(BitmapResourceNames().size(), int(std::size(cases)));
}

TEST(Bitmaps, PicturesDiffer) {
    // Each glyph shows its own signal.
    const QStringList names = BitmapResourceNames();
    // Each pair is compared once, with j always above i: 21 names give 210 comparisons.
    for (int i = 0; i < names.size(); ++i)
        for (int j = i + 1; j < names.size(); ++j)
            EXPECT_NE(LoadBitmapImage(names[i]), LoadBitmapImage(names[j]))
                << names[i].toStdString() << " " << names[j].toStdString();
}

TEST(Bitmaps, UnknownNamesGiveNothing) {
    // Empty names, a name with its extension, and relative path parts must all yield a null
    // pixmap.
    EXPECT_TRUE(LoadBitmapResource("B9").isNull());
    EXPECT_TRUE(LoadBitmapResource("").isNull());
    EXPECT_TRUE(LoadBitmapResource("B0I.png").isNull());
    EXPECT_TRUE(LoadBitmapResource("../strings").isNull());
    EXPECT_TRUE(BitmapResourcePath("b0i").isEmpty()); // names match exactly
    // The extension differs by name, .png for the glyphs and .gif for BUSY, so the lookup must
    // pick it per picture.
    EXPECT_EQ(BitmapResourcePath("B0I"), ":/pictures/B0I.png");
    EXPECT_EQ(BitmapResourcePath("BUSY"), ":/pictures/BUSY.gif");
}

TEST(Bitmaps, AboutPictureHasWhiteBottomLeft) {
    const QImage about = LoadBitmapImage("ABOUT");
    EXPECT_EQ(about.pixelColor(0, about.height() - 1), QColor(Qt::white));
}

TEST(Bitmaps, BusyMovieRunsAndStandsStillAtSpeedZero) {
    QMovie* movie = CreateBitmapMovie("BUSY");
    ASSERT_TRUE(movie->isValid());
    EXPECT_EQ(movie->frameCount(), 8);
    EXPECT_NE(movie->state(), QMovie::Running);
    // At speed zero a movie that has not started is left alone rather than started.
    SetMovieSpeed(movie, 0); // not started: stays still
    EXPECT_NE(movie->state(), QMovie::Running);

    SetMovieSpeed(movie, 50);
    EXPECT_EQ(movie->state(), QMovie::Running);
    EXPECT_EQ(movie->speed(), 50);
    const int first = movie->currentFrameNumber();
    // Polls up to 50 times at 20 ms, about one second, and stops as soon as the frame moves.
    for (int i = 0; i < 50 && movie->currentFrameNumber() == first; ++i)
        WaitProcessingEvents(20);
    EXPECT_NE(movie->currentFrameNumber(), first);

    // On a running movie, speed zero pauses rather than stops, so the current frame is kept; the
    // 400 ms wait then proves it does not advance.
    SetMovieSpeed(movie, 0);
    EXPECT_EQ(movie->state(), QMovie::Paused);
    const int still = movie->currentFrameNumber();
    WaitProcessingEvents(400);
    EXPECT_EQ(movie->currentFrameNumber(), still);

    SetMovieSpeed(movie, 50);
    EXPECT_EQ(movie->state(), QMovie::Running);
    // The movie was created without a parent, so the test deletes it itself.
    delete movie;
}
