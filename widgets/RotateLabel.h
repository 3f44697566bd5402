#pragma once
// TRotateLabel: a label whose caption is drawn at an angle (Escapement,
// degrees counter-clockwise, 0 to 360), optionally raised or recessed.
#include <QLabel>
#include <QPoint>
#include <QSize>

enum TTextStyle { tsNone, tsRaised, tsRecessed };

// The angle as the label stores it: a negative angle is raised by 360 until
// it is not below -360 and then once more, an angle above 360 is lowered by
// 360 until it is not above 360 (-30 -> 330, -360 -> 0, 400 -> 40, 720 -> 360).
int NormalizeEscapement(int angle);

// Start point of a text of textSize (width cx, height cy) drawn at angle from
// the rectangle corner start, and the size of the rotated text; conversions
// to integers truncate toward zero.
struct TRotatedTextPos {
    QPoint start;
    QSize size;
};
TRotatedTextPos CalcRotatedTextPos(QPoint start, int angle, QSize textSize);

class TRotateLabel : public QLabel {
    Q_OBJECT
public:
    explicit TRotateLabel(QWidget* parent = nullptr);

    int Escapement() const { return FEscapement; }
    void SetEscapement(int angle);
    TTextStyle TextStyle() const { return FTextStyle; }
    void SetTextStyle(TTextStyle value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool value);
    QColor Color() const;
    void SetColor(const QColor& color);

    // The caption; a change resizes an auto-sized label.
    void setText(const QString& text);

    // Size of the caption in the label's font, and where the rotated text
    // starts in the client rectangle (with the auto-size and alignment rules).
    QSize TextExtent() const;
    TRotatedTextPos RotatedTextPos() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void AdjustBounds();
    void DoDrawText(QPainter& p, const QRect& rect, int flags);
    void DrawRotatedText(QPainter& p, const QRect& rect, const QString& text, int angle);

    int FEscapement = 45;
    TTextStyle FTextStyle = tsRaised;
    bool FAutoSize = true;
    bool FTransparent = false;
    bool FShowAccelChar = true;
};
