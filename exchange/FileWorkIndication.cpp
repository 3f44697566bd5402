#include "exchange/FileWorkIndication.h"

#include <QCoreApplication>

#include "editor/MainFrm.h"

TFileWorkIndication::TFileWorkIndication() : m_hook([this] { Step(); }) {}

TFileWorkIndication::~TFileWorkIndication() {
    if (m_busy && MainFrm) MainFrm->BusyEnd();
}

void TFileWorkIndication::Step() {
    if (!MainFrm) return;
    if (!m_busy) {
        MainFrm->BusyBegin();
        m_busy = true;
    }
    // The busy input filter refuses the user's input as during an exchange.
    QCoreApplication::processEvents();
}
