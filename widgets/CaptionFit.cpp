#include "widgets/CaptionFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QToolButton>

#include "platform/PlainText.h"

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
        if (!other || other == w || other->isWindow()) continue;
        if (other->inherits("TLine")) continue;
        if (other->geometry().intersects(r)) return false;
    }
    return true;
}

// A label tries, from its own font down to the smallest: one line in its
// place, one line widened into free room beside it, then word-wrapped lines
// in its height or in free room below or above it. Its text stays as it is.
bool FitLabel(QLabel* l, const QString& text) {
    const QRect g = l->geometry();
    const int extra = Extra(l);
    QFont f = l->font();
    do {
        const QFontMetrics fm(f);
        const int wide = fm.horizontalAdvance(text) + extra;
        if (wide <= g.width()) {
            l->setFont(f);
            return true;
        }
        const QRect right(g.x(), g.y(), wide, g.height());
        const QRect left(g.right() + 1 - wide, g.y(), wide, g.height());
        const bool rightAligned = l->alignment() & Qt::AlignRight;
        for (const QRect& r :
             rightAligned ? QList<QRect>{left, right} : QList<QRect>{right, left}) {
            if (FreeFor(l, r)) {
                l->setFont(f);
                l->setGeometry(r);
                return true;
            }
        }
        const int tall =
            fm.boundingRect(QRect(0, 0, g.width() - extra, 10000), Qt::TextWordWrap, text).height();
        bool wordsFit = true;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            wordsFit = wordsFit && fm.horizontalAdvance(word) + extra <= g.width();
        if (wordsFit) {
            const QRect down(g.x(), g.y(), g.width(), tall);
            const QRect up(g.x(), g.bottom() + 1 - tall, g.width(), tall);
            for (const QRect& r : {g, down, up}) {
                if (tall <= r.height() && (r == g || FreeFor(l, r))) {
                    l->setFont(f);
                    l->setWordWrap(true);
                    l->setGeometry(r);
                    return true;
                }
            }
        }
    } while (SmallerCaptionFont(f));
    return false;
}

void Fit(QWidget* w) {
    // A button whose caption the program wraps over lines itself.
    if (Fixed(w) || InLayout(w) || w->property("wrapsCaption").toBool()) return;
    const QString text = CaptionOf(w);
    if (text.isEmpty() || text.contains(QLatin1Char('\n'))) return;
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->wordWrap() || l->textFormat() == Qt::RichText || !l->pixmap().isNull()) return;
        if (QFontMetrics(l->font()).horizontalAdvance(text) + Extra(l) <= Room(l)) return;
        if (FitLabel(l, text)) return;
    }
    const int room = Room(w) - Extra(w);
    if (QFontMetrics(w->font()).horizontalAdvance(text) <= room) return;
    // A tool button takes a slightly smaller font, else, when it is tall
    // enough for two lines under its picture, breaks its caption at the blank
    // nearest the middle.
    if (auto* b = qobject_cast<QToolButton*>(w)) {
        QFont f = b->font();
        const qreal least = f.pointSizeF() - 1.0;
        while (QFontMetrics(f).horizontalAdvance(text) > room && f.pointSizeF() > least &&
               SmallerCaptionFont(f)) {
        }
        if (QFontMetrics(f).horizontalAdvance(text) <= room) {
            b->setFont(f);
            return;
        }
        const QString lines = CaptionOnTwoLines(text);
        const QFontMetrics fm(b->font());
        const int picture = b->icon().isNull() ? 0 : b->iconSize().height();
        if (!lines.isEmpty() && WidestLine(fm, lines) <= room &&
            picture + 2 * fm.height() + 8 <= b->height()) {
            b->setText(lines);
            return;
        }
    }
    // A smaller font on one line. A group box hands its font down to what it
    // holds, so its children keep the font they had.
    QList<QPair<QWidget*, QFont>> kept;
    if (qobject_cast<QGroupBox*>(w))
        for (QObject* o : w->children())
            if (auto* child = qobject_cast<QWidget*>(o)) kept << qMakePair(child, child->font());
    QFont f = w->font();
    while (QFontMetrics(f).horizontalAdvance(text) > room && SmallerCaptionFont(f)) {
    }
    w->setFont(f);
    for (auto [child, font] : kept) {
        font.setResolveMask(QFont::AllPropertiesResolved);
        child->setFont(font);
    }
    // A group box title that is still too wide ends in an ellipsis, and the
    // whole title is its tool tip.
    if (auto* g = qobject_cast<QGroupBox*>(w);
        g && QFontMetrics(f).horizontalAdvance(text) > room) {
        SetPlainToolTip(g, text.trimmed());
        g->setTitle(QFontMetrics(f).elidedText(text, Qt::ElideRight, room));
    }
}

} // namespace

int WidestLine(const QFontMetrics& fm, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

QString CaptionOnTwoLines(const QString& caption) {
    const QString text = caption.trimmed();
    int best = -1;
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char(' ') &&
            (best < 0 || qAbs(i - text.size() / 2) < qAbs(best - text.size() / 2)))
            best = i;
    if (best < 0) return QString();
    return text.left(best) + QLatin1Char('\n') + text.mid(best + 1);
}

bool SmallerCaptionFont(QFont& f) {
    if (f.pointSizeF() > 0) {
        if (f.pointSizeF() <= 6.0) return false;
        f.setPointSizeF(f.pointSizeF() - 0.5);
        return true;
    }
    if (f.pixelSize() <= 8) return false;
    f.setPixelSize(f.pixelSize() - 1);
    return true;
}

bool CaptionWidths(QWidget* w, int& needed, int& room) {
    const QString text = CaptionOf(w);
    if (text.isEmpty() || Fixed(w) || InLayout(w)) return false;
    const QFontMetrics fm(w->font());
    room = Room(w);
    auto* l = qobject_cast<QLabel*>(w);
    if (l && l->wordWrap()) {
        // Wrapped lines: every word fits the width and all lines the height.
        needed = 0;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            needed = qMax(needed, fm.horizontalAdvance(word) + Extra(w));
        const QRect c = l->contentsRect();
        if (fm.boundingRect(QRect(0, 0, c.width(), 10000), Qt::TextWordWrap, text).height() >
            c.height() + 2)
            needed = qMax(needed, room + 1);
        return true;
    }
    needed = WidestLine(fm, text) + Extra(w);
    return true;
}

void FitCaptions(QWidget* window) {
    if (!window) return;
    window->ensurePolished();
    Fit(window);
    for (QWidget* w : window->findChildren<QWidget*>())
        Fit(w);
}
