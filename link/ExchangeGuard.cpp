/*
 * Refuses user input to the program's windows while an exchange holds the guard: Take and Give
 * count the holds, and the first Take installs an application-wide event filter. The filter
 * swallows input to windows already visible at that moment, lets through windows shown during the
 * hold and widgets under a window marked by CheckedByHandlers, and passes all other events. A
 * queued InputIdle after the last Give removes it.
 */
#include "link/ExchangeGuard.h"

#include <QApplication>
#include <QEvent>

namespace {

constexpr char CheckedProperty[] = "exchangeGuardCheckedByHandlers";

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

TExchangeGuard* TExchangeGuard::Instance() {
    // Lives as long as the program: the tool windows connect to it.
    static TExchangeGuard* const guard = new TExchangeGuard;
    return guard;
}

bool TExchangeGuard::Held() {
    return Instance()->m_holds > 0;
}

void TExchangeGuard::CheckedByHandlers(QWidget* window) {
    window->setProperty(CheckedProperty, true);
}

void TExchangeGuard::Take() {
    if (++m_holds == 1) emit Taken();
    // If the filter is still installed from a previous hold, both window sets are kept as they
    // are.
    if (m_refusing || !qApp) return;
    m_refusing = true;
    m_opened.clear();
    // A window open now is never taken for one of the operation's own: a
    // restored (minimized) window receives a Show event as well.
    m_open.clear();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) m_open << window;
    qApp->installEventFilter(this);
}

void TExchangeGuard::Give() {
    // Freed fires only when the last of nested holds is given back; a Give without a hold is
    // ignored.
    if (m_holds <= 0 || --m_holds > 0) return;
    if (m_refusing && !m_idlePosted) {
        m_idlePosted = true;
        QMetaObject::invokeMethod(
            this, [this] { InputIdle(); }, Qt::QueuedConnection);
    }
    emit Freed();
}

void TExchangeGuard::InputIdle() {
    m_idlePosted = false;
    if (m_holds > 0) return; // the next hold's Give posts again
    m_refusing = false;
    m_opened.clear();
    m_open.clear();
    if (qApp) qApp->removeEventFilter(this);
}

bool TExchangeGuard::Refused(const QWidget* widget) const {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->property(CheckedProperty).toBool()) return false;
    // A mark on the widget or on any ancestor lets the input through; otherwise input is refused
    // unless its window was first shown during the hold.
    return !m_opened.contains(widget->window());
}

bool TExchangeGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!m_refusing || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show) {
        if (widget->isWindow() && !m_open.contains(widget) && !m_opened.contains(widget))
            m_opened << widget;
        return false;
    }
    return IsUserInput(event->type()) && Refused(widget);
}
