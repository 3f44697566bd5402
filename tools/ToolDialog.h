#pragma once
// Base of the modal tool windows: they have no title-bar buttons and close
// only through their own buttons or the program (Escape and the window
// manager's close do nothing), run FormActivate each time they are shown and
// FormClose on every close. Their handlers keep the exchange guard's rule
// themselves: a handler that may send asks Busy() first and is put off or
// left out while the guard is held, and holds the guard while it runs. They
// reach the selector's memory and the program through their host.
#include <QDialog>

#include <functional>

#include "link/ExchangeGuard.h"
#include "link/ToolHost.core.h"

class TToolDialog : public QDialog {
    Q_OBJECT
public:
    explicit TToolDialog(TToolHost& Host, QWidget* parent = nullptr);

    // Closes the window (its own Close button, or the end of an operation).
    void CloseForm();
    // A close by the program: the same as CloseForm, refused while a request waits.
    void reject() override;

    // True while the exchange guard is held: a request waits, or a handler
    // of this window runs.
    bool Busy() const { return TExchangeGuard::Held(); }

    virtual void FormActivate() {}
    virtual void FormClose() {}

protected:
    // Holds the exchange guard for a handler's lifetime.
    class TBusy {
    public:
        explicit TBusy(TToolDialog*) {}

    private:
        TExchangeGuard::THold m_hold;
    };

    // A user's click or choice that comes while a request waits is not lost:
    // it runs once the window is idle again (the latest one, if several came).
    // Returns true when the action was put off.
    bool DeferWhileBusy(std::function<void()> action);

    // The main window, as far as a tool window needs it.
    TToolHost& m_host;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Idle();
    void RunDeferred();

    bool m_closeAllowed = false;
    std::function<void()> m_deferred;
};
