#include "platform/Application.h"

#include <QThreadPool>
#include <exception>

#include "platform/Messages.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    SetExceptionReporter(&TApplication::HandleException);
    // Qt's raster painting splits every fill taller than about a hundred
    // lines over the global thread pool and waits for the parts. For windows
    // of this size waking the pool's threads costs more than the fill: a
    // repaint of the log page took three times the processor time with a
    // thread per core than with one. The program runs nothing else there.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

// The last resort only: every handler the program connects runs inside
// Guarded, so nothing should reach this point.
bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException(std::runtime_error("An unknown error occurred"));
    }
    return false;
}

void TApplication::HandleException(const std::exception& e) {
    QString text = QString::fromUtf8(e.what());
    if (text.isEmpty()) text = QStringLiteral("An unknown error occurred");
    try {
        MessageDlg(text, TMsgDlgType::Error, TMsgButtons::OK);
    } catch (...) {
        // The error box itself failed; nothing more can be shown.
    }
}
