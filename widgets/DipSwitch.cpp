/*
 * TGC paints a pixmap into the rectangle DestRect works out, and when AutoSize is on it resizes
 * itself to the picture. It also turns a left-button press followed by a left-button release
 * inside the control into OnClick. TmDipSwitch builds on TGC: each change of orientation or state
 * builds a two-character picture name and loads that picture through LoadBitmapResource. Its own
 * OnClick connection runs Click, which toggles the state and emits OnChange.
 */
#include "widgets/DipSwitch.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/Guarded.core.h"
#include "widgets/Bitmaps.h"

TGC::TGC(QWidget* parent) : QWidget(parent) {
    // This is the size until a picture arrives while AutoSize is on.
    resize(105, 105);
}

void TGC::SetPicture(const QPixmap& picture) {
    FPicture = picture;
    // The size is adjusted before the repaint, so the repaint already uses the new size.
    AdjustSize();
    update();
}

void TGC::SetAutoSize(bool value) {
    if (FAutoSize == value) return;
    FAutoSize = value;
    // Turning AutoSize off keeps the current size, because AdjustSize returns early.
    AdjustSize();
}

void TGC::SetStretch(bool value) {
    if (FStretch != value) {
        FStretch = value;
        update();
    }
}

void TGC::SetCenter(bool value) {
    if (FCenter != value) {
        FCenter = value;
        update();
    }
}

void TGC::SetProportional(bool value) {
    if (FProportional != value) {
        FProportional = value;
        update();
    }
}

void TGC::SetTransparent(bool value) {
    if (FTransparent != value) {
        FTransparent = value;
        update();
    }
}

void TGC::SetAlign(TAlign value) {
    // There is no equality check, so every call reruns AdjustSize.
    FAlign = value;
    AdjustSize();
}

void TGC::AdjustSize() {
    if (!FAutoSize || FPicture.isNull()) return;
    int w = width();
    int h = height();
    // alNone, alLeft and alRight take the picture's width, and alNone, alTop and alBottom take its
    // height. alClient keeps both. For example, alTop with a 20x30 picture on a 105x105 control
    // gives 105x30.
    if (FAlign == alNone || FAlign == alLeft || FAlign == alRight) w = FPicture.width();
    if (FAlign == alNone || FAlign == alTop || FAlign == alBottom) h = FPicture.height();
    resize(w, h);
}

QRect TGC::DestRect() const {
    if (FPicture.isNull()) return {};
    int w = FPicture.width();
    int h = FPicture.height();
    const int cw = width();
    const int ch = height();
    // Scaling happens when Stretch is on, or when Proportional is on and the picture is larger in
    // either dimension. Proportional alone never enlarges the picture.
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        if (FProportional && w > 0 && h > 0) {
            // For example, a 200x100 picture in a 100x100 control gives scale min(0.5, 1.0) = 0.5,
            // so 100x50; with Center on it moves to (0, 25).
            const double scale = qMin(double(cw) / w, double(ch) / h);
            w = int(w * scale);
            h = int(h * scale);
        } else {
            // Stretch without Proportional fills the whole control and ignores the aspect ratio.
            w = cw;
            h = ch;
        }
    }
    QRect r(0, 0, w, h);
    // The offset is half the spare room, truncated toward zero. It is negative when an unscaled
    // picture is larger than the control.
    if (FCenter) r.moveTo((cw - w) / 2, (ch - h) / 2);
    return r;
}

void TGC::paintEvent(QPaintEvent*) {
    if (FPicture.isNull()) return;
    QPainter p(this);
    const QRect r = DestRect();
    // A picture of unchanged size is drawn unscaled at the top-left corner; otherwise it is scaled
    // into r.
    if (r.size() == FPicture.size())
        p.drawPixmap(r.topLeft(), FPicture);
    else
        p.drawPixmap(r, FPicture);
}

void TGC::mousePressEvent(QMouseEvent* event) {
    // Only a left press arms the click.
    if (event->button() == Qt::LeftButton) FPressed = true;
    QWidget::mousePressEvent(event);
}

void TGC::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = FPressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // The press is disarmed on every release, so a later release without a new press does not
    // click.
    FPressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click) emit OnClick();
}

// ---------------------------------------------------------------------------

TmDipSwitch::TmDipSwitch(QWidget* parent)
    : TGC(parent), FAbout(QStringLiteral("TmDipSwitch 1.0, 2004, QV36 tools")) {
    // AutoSize is set before the first picture is loaded, so the control takes the picture's size.
    SetAutoSize(true);
    UpdateBitmap();
    connect(this, &TGC::OnClick, this, Guarded([this] { Click(); }));
}

void TmDipSwitch::SetOrientation(TDipOrientation value) {
    FOrientation = value;
    UpdateBitmap();
}

void TmDipSwitch::SetState(bool value) {
    FState = value;
    UpdateBitmap();
}

void TmDipSwitch::UpdateBitmap() {
    // The letter comes from the orientation and the digit from the state; for example, horizontal
    // and on gives "H1".
    FBitmapName = QString(FOrientation == dipVertical ? QLatin1Char('V') : QLatin1Char('H')) +
                  (FState ? QLatin1Char('1') : QLatin1Char('0'));
    SetPicture(LoadBitmapResource(FBitmapName));
}

void TmDipSwitch::Click() {
    // A disabled switch ignores the click: no toggle and no OnChange. SetState changes the state
    // without emitting OnChange.
    if (!isEnabled()) return;
    FState = !FState;
    UpdateBitmap();
    emit OnChange(this, FState);
}
