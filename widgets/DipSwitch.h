#pragma once
// TGC: a picture control (the picture at the top-left corner in its own size,
// optionally stretched, centred or scaled; AutoSize fits the control to the
// picture). TmDipSwitch: a two-state DIP switch drawn from the pictures "V0",
// "V1" (vertical) and "H0", "H1" (horizontal).
#include <QPixmap>
#include <QWidget>

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TGC : public QWidget {
    Q_OBJECT
public:
    explicit TGC(QWidget* parent = nullptr);

    QPixmap Picture() const { return FPicture; }
    void SetPicture(const QPixmap& picture);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool IncrementalDisplay() const { return FIncrementalDisplay; }
    void SetIncrementalDisplay(bool value) { FIncrementalDisplay = value; }
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);

    // Where the picture is drawn in the control.
    QRect DestRect() const;

signals:
    void OnClick();
    void OnProgress();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void AdjustSize();

    QPixmap FPicture;
    bool FAutoSize = false;
    bool FStretch = false;
    bool FCenter = false;
    bool FProportional = false;
    bool FTransparent = false;
    bool FIncrementalDisplay = false;
    TAlign FAlign = alNone;
    bool FPressed = false;
};

enum TDipOrientation { dipVertical, dipHorizontal };

class TmDipSwitch : public TGC {
    Q_OBJECT
public:
    explicit TmDipSwitch(QWidget* parent = nullptr);

    TDipOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TDipOrientation value);
    bool State() const { return FState; }
    void SetState(bool value);
    QString About() const { return FAbout; }
    void SetAbout(const QString&) {} // fixed text
    // Name of the picture shown ("V0", "V1", "H0", "H1").
    QString BitmapName() const { return FBitmapName; }

    void UpdateBitmap();
    // The control's click: toggles the switch when it is enabled.
    void Click();

signals:
    void OnChange(QObject* Sender, bool NewState);

private:
    TDipOrientation FOrientation = dipVertical;
    bool FState = false;
    QString FAbout;
    QString FBitmapName;
};
