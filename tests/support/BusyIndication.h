#pragma once
// The busy indication enables the main window's tool bar and notebook again,
// and the exchange guard lets the user's input through again, from the event
// loop once no exchange runs any more (TMainFrm::BusyEnd, TExchangeGuard). A
// user's click always comes through the event loop, after that step; a test
// that clicks those controls or checks them right after an exchange, without
// running the event loop, lets the step run first with this.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "editor/MainFrm.h"
#include "link/ExchangeGuard.h"
#include "platform/Globals.core.h"

inline void LetBusyIndicationEnd() {
    QCoreApplication::sendPostedEvents(TExchangeGuard::Instance(), QEvent::MetaCall);
    if (!MainFrm) return;
    if (QObject* step =
            MainFrm->findChild<QObject*>(QStringLiteral("BusyIdle"), Qt::FindDirectChildrenOnly))
        QCoreApplication::sendPostedEvents(step, QEvent::MetaCall);
}

// Whether the user's input gets to the widget: it is enabled and a key
// pressed on it is not held back on its way there (the key itself is kept
// from the widget, so that it does nothing).
inline bool TakesInput(QWidget* widget) {
    class Probe : public QObject {
    public:
        bool reached = false;

    protected:
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::KeyPress) return false;
            reached = true;
            return true;
        }
    } probe;
    widget->installEventFilter(&probe);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F24, Qt::NoModifier);
    QApplication::sendEvent(widget, &key);
    widget->removeEventFilter(&probe);
    return widget->isEnabled() && probe.reached;
}
