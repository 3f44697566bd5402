#pragma once
// Whoever listens to the link: the main window. The link tells it about the
// start and the end of each exchange and about its log lines, and asks it
// whether the terminal logs. With no listener the link runs all the same,
// silently.
#include <QString>

class TLinkListener {
public:
    virtual ~TLinkListener() = default;
    // An exchange begins; it ends with ExchangeEnds on every way out.
    virtual void ExchangeBegins() = 0;
    virtual void ExchangeEnds() = 0;
    // True while the frames of the link are logged.
    virtual bool TerminalLogs() const = 0;
    // One line of the log ("-> " or "<- " and the frame in hex).
    virtual void LinkLogLine(const QString& Line) = 0;
};

// The listener of the link; null when nobody listens.
TLinkListener* LinkListener();
void SetLinkListener(TLinkListener* Listener);
