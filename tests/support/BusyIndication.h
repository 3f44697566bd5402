#pragma once
// The busy indication enables the main window's tool bar and notebook again
// from the event loop, once no exchange runs any more (TMainFrm::BusyEnd). A
// user's click always comes through the event loop, after that step; a test
// that clicks those controls or checks them right after an exchange, without
// running the event loop, lets the step run first with this.
#include <QCoreApplication>
#include <QEvent>

#include "editor/Globals.h"
#include "editor/MainFrm.h"

inline void LetBusyIndicationEnd() {
    if (!MainFrm) return;
    if (QObject* step = MainFrm->findChild<QObject*>(QStringLiteral("BusyIdle"),
                                                     Qt::FindDirectChildrenOnly))
        QCoreApplication::sendPostedEvents(step, QEvent::MetaCall);
}
