#include "platform/Application.h"

#include <exception>

#include "platform/Messages.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    SetExceptionReporter(&TApplication::HandleException);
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
