#pragma once
// TimLed: a round LED showing one of two colours.
#include <QColor>
#include <QRect>
#include <QWidget>

inline int IntMin(int a, int b) {
    return a < b ? a : b;
}
inline int IntMax(int a, int b) {
    return a > b ? a : b;
}

// Boxes of the LED's circle and highlight dot for a control of w x h pixels:
// each box covers the pixels from its top-left corner up to, not including,
// its bottom-right corner (left + width, top + height).
struct TLedGeometry {
    QRect circle;
    QRect dot;
};
TLedGeometry ComputeLedGeometry(int w, int h);

class TimLed : public QWidget {
    Q_OBJECT
public:
    explicit TimLed(QWidget* parent = nullptr);

    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    QColor OnColor() const { return FOnColor; }
    void SetOnColor(const QColor& value);
    QColor OffColor() const { return FOffColor; }
    void SetOffColor(const QColor& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool FChecked = false;
    QColor FOnColor;
    QColor FOffColor;
};
