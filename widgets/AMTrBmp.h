#pragma once
// TAMTrBmp: draws a bitmap at its top-left corner with one colour left
// transparent.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// The picture with every pixel of the transparent colour (alpha ignored)
// made fully transparent.
QImage MaskedPicture(const QImage& picture, const QColor& transparent);

class TAMTrBmp : public QWidget {
    Q_OBJECT
public:
    explicit TAMTrBmp(QWidget* parent = nullptr);

    const QImage& Picture() const { return FPicture; }
    // Copies the bitmap (nullptr empties the picture). A bitmap with pixels
    // places the control at (0, 0) in the picture's size and takes the colour
    // of its bottom-left pixel as the transparent colour.
    void SetPicture(const QImage* bitmap);
    QColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(const QColor& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Rebuild();

    QImage FPicture;
    QColor FTransparentColor = Qt::white;
    QPixmap FMasked;
};
