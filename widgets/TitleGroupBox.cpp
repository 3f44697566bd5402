#include "widgets/TitleGroupBox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include "widgets/CaptionFit.h"

namespace {

// Room for the title beside the frame's corners.
constexpr int kTitleExtra = 16;
// A one-line title gets this much smaller before it takes two lines.
constexpr double kOneLineMinPoints = 7.0;

} // namespace

TTitleGroupBox::TTitleGroupBox(QWidget* parent) : QGroupBox(parent) {}

void TTitleGroupBox::SetFittedTitle(const QString& text) {
    // Back to the one-line layout first.
    if (m_shift != 0) {
        for (QObject* o : children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
                w->move(w->x(), w->y() - m_shift);
        m_shift = 0;
    }
    // The controls inside keep their own fonts when the title's gets smaller.
    QList<QPair<QWidget*, QFont>> kept;
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o)) kept << qMakePair(w, w->font());
    const auto setTitleFont = [this, &kept](const QFont& f) {
        setFont(f);
        for (auto [w, font] : kept) {
            font.setResolveMask(QFont::AllPropertiesResolved);
            w->setFont(font);
        }
    };
    const QFont own = parentWidget() ? parentWidget()->font() : QFont();
    setTitleFont(own);
    setTitle(text);
    const int room = width() - kTitleExtra;
    // One line, a little smaller if need be.
    QFont f = own;
    while (QFontMetrics(f).horizontalAdvance(text) > room && f.pointSizeF() > kOneLineMinPoints &&
           SmallerCaptionFont(f)) {
    }
    if (QFontMetrics(f).horizontalAdvance(text) <= room) {
        setTitleFont(f);
        return;
    }
    const QString lines = CaptionOnTwoLines(text);
    if (lines.isEmpty()) return; // one word: the caption fitting handles it
    f = own;
    while (WidestLine(QFontMetrics(f), lines) > room && SmallerCaptionFont(f)) {
    }
    setTitleFont(f);
    setTitle(lines);
    m_shift = QFontMetrics(f).height();
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            w->move(w->x(), w->y() + m_shift);
}

void TTitleGroupBox::paintEvent(QPaintEvent* event) {
    if (!title().contains(QLatin1Char('\n'))) {
        QGroupBox::paintEvent(event);
        return;
    }
    const QStringList lines = title().split(QLatin1Char('\n'));
    QStyleOptionGroupBox opt;
    initStyleOption(&opt);
    // Places as for a one-line title, the frame lowered by the further lines.
    opt.text = lines.first();
    const int lineHeight = opt.fontMetrics.height();
    const int extra = lineHeight * int(lines.size() - 1);
    QRect frameRect =
        style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, this);
    QRect label =
        style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, this);
    frameRect.setTop(frameRect.top() + extra);

    QPainter p(this);
    QStyleOptionFrame frame;
    frame.QStyleOption::operator=(opt);
    frame.features = opt.features;
    frame.lineWidth = opt.lineWidth;
    frame.midLineWidth = opt.midLineWidth;
    frame.rect = frameRect;
    style()->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, &p, this);

    label.setRight(width() - 1);
    for (const QString& line : lines) {
        style()->drawItemText(&p, label, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                              line, QPalette::WindowText);
        label.translate(0, lineHeight);
    }
}
