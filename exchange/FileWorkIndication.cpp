#include "exchange/FileWorkIndication.h"

#include <QCoreApplication>

#include "link/ToolHost.core.h"

TFileWorkIndication::TFileWorkIndication(TToolHost* Host)
    : m_host(Host), m_hook([this] { Step(); }) {}

TFileWorkIndication::~TFileWorkIndication() {
    if (m_busy && m_host) m_host->BusyEnd();
}

void TFileWorkIndication::Step() {
    if (!m_host) return;
    if (!m_busy) {
        m_host->BusyBegin();
        m_busy = true;
    }
    // The busy input filter refuses the user's input as during an exchange.
    QCoreApplication::processEvents();
}
