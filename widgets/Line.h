#pragma once
// TLine: a straight line across the control's bounds, horizontal, vertical or
// along a diagonal, with an optional filled arrowhead at either end.
#include <QBrush>
#include <QLine>
#include <QPen>
#include <QPolygon>
#include <QWidget>
#include <optional>

enum TLineDirection { drLeftRight, drUpDown, drTopLeftBottomRight, drTopRightBottomLeft };

// Nearest integer, halves to the even neighbour.
int RoundHalfEven(double x);

// What TLine paints for a control of width w and height h.
struct TLineGeometry {
    QLine line;                    // from start to end, drawn with the pen
    std::optional<QPolygon> head1; // arrowhead at the start (tip first)
    std::optional<QPolygon> head2; // arrowhead at the end (tip first)
};
TLineGeometry ComputeLineGeometry(TLineDirection direction, int w, int h, int penWidth,
                                  int arrowFactor, bool arrow1, bool arrow2);

class TLine : public QWidget {
    Q_OBJECT
public:
    explicit TLine(QWidget* parent = nullptr);

    TLineDirection Direction() const { return FDirection; }
    void SetDirection(TLineDirection value);
    QColor LineColor() const { return FPen.color(); }
    void SetLineColor(const QColor& value);
    int LineWidth() const { return FPen.width(); }
    void SetLineWidth(int value);
    QColor ArrowColor() const { return FBrush.color(); }
    void SetArrowColor(const QColor& value);
    bool Arrow1() const { return FArrow1; }
    void SetArrow1(bool value);
    bool Arrow2() const { return FArrow2; }
    void SetArrow2(bool value);
    int ArrowFactor() const { return FArrowFactor; }
    void SetArrowFactor(int value);

    TLineGeometry Geometry() const;

signals:
    void OnClick();
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TLineDirection FDirection = drLeftRight;
    QPen FPen;
    QBrush FBrush;
    bool FArrow1 = false;
    bool FArrow2 = false;
    int FArrowFactor = 3;
};
