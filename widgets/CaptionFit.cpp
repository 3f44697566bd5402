#include "widgets/CaptionFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Rotated labels paint along their height and fit themselves.
bool Fixed(const QWidget* w) {
    return w->inherits("TRotateLabel");
}

QString CaptionOf(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    return QString();
}

int Extra(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return 2 * l->margin() + 2 * l->frameWidth();
    if (qobject_cast<QGroupBox*>(w)) return 16;
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) return 22;
    if (qobject_cast<QToolButton*>(w)) return 6;
    return 10;
}

int Room(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->contentsRect().width() + 2 * l->frameWidth();
    return w->width();
}

int WidestLine(const QFontMetrics& fm, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

// One step smaller; false when the font is as small as captions go.
bool Smaller(QFont& f) {
    if (f.pointSizeF() > 0) {
        if (f.pointSizeF() <= 6.0) return false;
        f.setPointSizeF(f.pointSizeF() - 0.5);
        return true;
    }
    if (f.pixelSize() <= 8) return false;
    f.setPixelSize(f.pixelSize() - 1);
    return true;
}

void SetCaption(QWidget* w, const QString& text) {
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
}

// The caption broken at the blank nearest its middle (the text itself when
// it has no inner blank).
QString Wrapped(const QString& text) {
    const QString t = text.trimmed();
    int best = -1;
    for (int i = 0; i < t.size(); ++i)
        if (t[i] == QLatin1Char(' ') && (best < 0 || qAbs(i - t.size() / 2) < qAbs(best - t.size() / 2)))
            best = i;
    if (best < 0) return text;
    return t.left(best) + QLatin1Char('\n') + t.mid(best + 1);
}

bool Holds(QLayout* layout, QWidget* w) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w) return true;
        if (item->layout() && Holds(item->layout(), w)) return true;
    }
    return false;
}

// A control placed by a layout gets the room its caption asks for.
bool InLayout(QWidget* w) {
    QWidget* parent = w->parentWidget();
    return parent && parent->layout() && Holds(parent->layout(), w);
}

// True when no other visible control of the parent lies within r.
bool FreeFor(QWidget* w, const QRect& r) {
    QWidget* parent = w->parentWidget();
    if (!parent || !parent->rect().contains(r)) return false;
    // Not into a group box's title, unless the control stands there already.
    if (r.top() < qMin(parent->contentsRect().top(), w->y())) return false;
    for (QObject* o : parent->children()) {
        auto* other = qobject_cast<QWidget*>(o);
        if (!other || other == w || other->isWindow() || other->isHidden()) continue;
        if (other->inherits("TLine")) continue;
        if (other->geometry().intersects(r)) return false;
    }
    return true;
}

void Fit(QWidget* w) {
    if (Fixed(w) || InLayout(w)) return;
    const QString text = CaptionOf(w);
    if (text.isEmpty() || text.contains(QLatin1Char('\n'))) return;
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->wordWrap() || l->textFormat() == Qt::RichText || !l->pixmap().isNull()) return;
    }
    const int room = Room(w) - Extra(w);
    QFontMetrics fm(w->font());
    if (fm.horizontalAdvance(text) <= room) return;

    // A label first takes free room beside it (to the right, or to the left
    // for a right-aligned label).
    if (auto* l = qobject_cast<QLabel*>(w)) {
        const QRect g = w->geometry();
        const int wider = g.width() + (fm.horizontalAdvance(text) - room) + 1;
        const QRect right(g.x(), g.y(), wider, g.height());
        const QRect left(g.right() + 1 - wider, g.y(), wider, g.height());
        const bool rightAligned = l->alignment() & Qt::AlignRight;
        for (const QRect& r : rightAligned ? QList<QRect>{left, right} : QList<QRect>{right, left}) {
            if (FreeFor(w, r)) {
                w->setGeometry(r);
                return;
            }
        }
    }
    // Two lines where the control is tall enough for them, or where a
    // label can grow into free room below or above it (group box titles,
    // check boxes and radio buttons stay on one line).
    const bool canWrap = !qobject_cast<QGroupBox*>(w) && !qobject_cast<QCheckBox*>(w) &&
                         !qobject_cast<QRadioButton*>(w);
    const QString two = canWrap ? Wrapped(text) : text;
    if (two != text) {
        QFont f = w->font();
        while (WidestLine(QFontMetrics(f), two) > room && Smaller(f)) {
        }
        const int tall = 2 * QFontMetrics(f).lineSpacing();
        if (WidestLine(QFontMetrics(f), two) <= room) {
            bool placed = tall <= w->height() + 2;
            if (!placed && qobject_cast<QLabel*>(w)) {
                const QRect g = w->geometry();
                for (const QRect& r : {QRect(g.x(), g.y(), g.width(), tall),
                                       QRect(g.x(), g.bottom() + 1 - tall, g.width(), tall)}) {
                    if (FreeFor(w, r)) {
                        w->setGeometry(r);
                        placed = true;
                        break;
                    }
                }
            }
            if (placed) {
                if (f != w->font()) w->setFont(f);
                SetCaption(w, two);
                return;
            }
        }
    }
    // A smaller font on one line. A group box hands its font down to what it
    // holds, so its children keep the font they had.
    QList<QPair<QWidget*, QFont>> kept;
    if (qobject_cast<QGroupBox*>(w))
        for (QObject* o : w->children())
            if (auto* child = qobject_cast<QWidget*>(o)) kept << qMakePair(child, child->font());
    QFont f = w->font();
    while (QFontMetrics(f).horizontalAdvance(text) > room && Smaller(f)) {
    }
    w->setFont(f);
    for (auto [child, font] : kept) {
        font.setResolveMask(QFont::AllPropertiesResolved);
        child->setFont(font);
    }
    // A group box title that is still too wide ends in an ellipsis, and the
    // whole title is its tool tip.
    if (auto* g = qobject_cast<QGroupBox*>(w); g && QFontMetrics(f).horizontalAdvance(text) > room) {
        g->setToolTip(text.trimmed());
        g->setTitle(QFontMetrics(f).elidedText(text, Qt::ElideRight, room));
    }
}

} // namespace

bool CaptionWidths(QWidget* w, int& needed, int& room) {
    const QString text = CaptionOf(w);
    if (text.isEmpty() || Fixed(w) || InLayout(w)) return false;
    needed = WidestLine(QFontMetrics(w->font()), text) + Extra(w);
    room = Room(w);
    return true;
}

void FitCaptions(QWidget* window) {
    if (!window) return;
    window->ensurePolished();
    Fit(window);
    for (QWidget* w : window->findChildren<QWidget*>()) Fit(w);
}
