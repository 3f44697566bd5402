#pragma once
// Base of the modal tool windows: they have no title-bar buttons and close
// only through their own buttons or the program (Escape and the window
// manager's close do nothing), run FormActivate each time they are shown and
// FormClose on every close, and keep a request flag so that none of their
// handlers starts a request while another one waits.
#include <QDialog>

#include <functional>

class TToolDialog : public QDialog {
    Q_OBJECT
public:
    explicit TToolDialog(QWidget* parent = nullptr);

    // Closes the window (its own Close button, or the end of an operation).
    void CloseForm();
    // A close by the program: the same as CloseForm, refused while a request waits.
    void reject() override;

    // True while one of the window's handlers waits for the selector.
    bool Busy() const { return m_busy > 0; }

    virtual void FormActivate() {}
    virtual void FormClose() {}

protected:
    // Marks the window busy for its lifetime.
    class TBusy {
    public:
        explicit TBusy(TToolDialog* d) : m_d(d) { ++m_d->m_busy; }
        ~TBusy() {
            if (--m_d->m_busy == 0) m_d->Idle();
        }
        TBusy(const TBusy&) = delete;
        TBusy& operator=(const TBusy&) = delete;

    private:
        TToolDialog* m_d;
    };

    // A user's click or choice that comes while a request waits is not lost:
    // it runs once the window is idle again (the latest one, if several came).
    // Returns true when the action was put off.
    bool DeferWhileBusy(std::function<void()> action);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Idle();
    void RunDeferred();

    bool m_closeAllowed = false;
    int m_busy = 0;
    std::function<void()> m_deferred;
};
