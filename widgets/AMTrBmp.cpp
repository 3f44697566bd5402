/*
 * Turns a picture into a pixmap whose pixels of one colour are fully transparent and paints it at
 * the widget's top-left corner. SetPicture and SetTransparentColor rebuild the cached pixmap
 * FMasked, and paintEvent only draws it.
 */
#include "widgets/AMTrBmp.h"

#include <QPainter>

QImage MaskedPicture(const QImage& picture, const QColor& transparent) {
    QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    // Only the RGB part is compared, so a pixel of that colour becomes clear whatever its alpha.
    const QRgb key = transparent.rgb() & 0x00FFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == key) line[x] = 0;
    }
    return img;
}

TAMTrBmp::TAMTrBmp(QWidget* parent) : QWidget(parent) {
    setGeometry(0, 0, 105, 105);
}

void TAMTrBmp::SetPicture(const QImage* bitmap) {
    // Passing the widget's own picture skips the copy and rebuild but still repaints.
    if (bitmap != &FPicture) {
        FPicture = bitmap ? *bitmap : QImage();
        if (bitmap && !bitmap->isNull()) {
            setGeometry(0, 0, FPicture.width(), FPicture.height());
            FTransparentColor = FPicture.pixelColor(0, FPicture.height() - 1);
        }
        Rebuild();
    }
    repaint();
}

void TAMTrBmp::SetTransparentColor(const QColor& value) {
    // Without a picture the colour is not stored; the next picture with pixels sets its own.
    if (FPicture.isNull() || FTransparentColor == value) return;
    FTransparentColor = value;
    Rebuild();
    update();
}

void TAMTrBmp::Rebuild() {
    FMasked = FPicture.isNull() ? QPixmap()
                                : QPixmap::fromImage(MaskedPicture(FPicture, FTransparentColor));
}

void TAMTrBmp::paintEvent(QPaintEvent*) {
    if (FMasked.isNull()) return;
    QPainter p(this);
    p.drawPixmap(0, 0, FMasked);
}
