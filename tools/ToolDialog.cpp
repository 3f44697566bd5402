#include "tools/ToolDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <QTimer>

#include "platform/Application.h"

TToolDialog::TToolDialog(TToolHost& Host, QWidget* parent) : QDialog(parent), m_host(Host) {
    TExchangeGuard::CheckedByHandlers(this);
    connect(TExchangeGuard::Instance(), &TExchangeGuard::Freed, this, [this] { Idle(); });
}

void TToolDialog::CloseForm() {
    m_closeAllowed = true;
    close();
    m_closeAllowed = false;
}

void TToolDialog::reject() {
    if (m_closeAllowed)
        QDialog::reject();
    else if (!Busy())
        CloseForm();
}

bool TToolDialog::DeferWhileBusy(std::function<void()> action) {
    if (!Busy()) return false;
    m_deferred = std::move(action);
    return true;
}

void TToolDialog::Idle() {
    if (m_deferred) QTimer::singleShot(0, this, Guarded([this] { RunDeferred(); }));
}

void TToolDialog::RunDeferred() {
    // A tick may have started in the meantime; its end posts this again.
    if (Busy() || !m_deferred) return;
    const std::function<void()> action = std::move(m_deferred);
    m_deferred = nullptr;
    action();
}

void TToolDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TToolDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The activation runs once the window is on the screen, so that its
    // boxes appear above it.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, Guarded([this] {
                               if (isVisible()) FormActivate();
                           }));
}

void TToolDialog::closeEvent(QCloseEvent* event) {
    if (!m_closeAllowed) {
        event->ignore();
        return;
    }
    try {
        FormClose();
    } catch (const std::exception& e) {
        TApplication::HandleException(e);
    }
    m_deferred = nullptr; // nothing of a closed window runs later
    QDialog::closeEvent(event);
}
