#pragma once
// One exchange with the selector at a time, from every window.
//
// Every exchange holds the guard while it waits (TccTfrm), and an operation
// that waits between its exchanges holds it from its first exchange to its
// last. While the guard is held no handler of any window starts a request.
// The rule reaches the handlers in one of two ways:
// - The guard refuses the user's input (clicks, keys, the wheel, shortcuts)
//   to every window that was already open when it was taken, so none of
//   their handlers runs. Such a window stays refused until the refusal ends,
//   however often it is hidden, minimized and shown again. The windows an
//   operation opens while it holds the guard (its questions, the PIN entry,
//   the section chooser) take input as usual; the toolkit's modality keeps
//   the windows below them quiet.
// - A window whose handlers ask Held() themselves before they send (the tool
//   windows: a click is kept for later, a timer tick is left out) is marked
//   with CheckedByHandlers and gets its input; so do its own boxes.
// The input stays refused after the last hold until the event loop runs, so
// that back-to-back exchanges are one stretch without input.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class TExchangeGuard : public QObject {
    Q_OBJECT
public:
    // True while an exchange waits or an operation runs.
    static bool Held();
    // The guard itself, for its signal.
    static TExchangeGuard* Instance();
    // Marks a window whose handlers keep the rule themselves.
    static void CheckedByHandlers(QWidget* window);

    // Holds the guard for its lifetime; holds nest.
    class THold {
    public:
        THold() { Instance()->Take(); }
        ~THold() { Instance()->Give(); }
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;
    };
    // The same as a THold, for a hold that begins and ends in two places.
    void Take();
    void Give();

signals:
    // The first hold has begun (no hold was taken before it).
    void Taken();
    // The last hold has ended.
    void Freed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TExchangeGuard() = default;
    bool Refused(const QWidget* widget) const;

    // Ends the refusal of input once the event loop runs with no hold (posted by Give).
    void InputIdle();

    int m_holds = 0;
    bool m_refusing = false;           // the input filter is in place
    bool m_idlePosted = false;         // an InputIdle waits in the event queue
    QList<QPointer<QWidget>> m_open;   // windows visible when the refusal began
    QList<QPointer<QWidget>> m_opened; // windows first shown since then
};
