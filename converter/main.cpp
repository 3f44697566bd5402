// The dump converter: one window, no command line.
#include <QApplication>
#include <QMessageBox>

#include "converter/dumpconvform.h"
#include "platform/Guarded.core.h"

namespace {

// What a guarded handler throws is shown in an error box.
void ShowException(const std::exception& e) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    QString::fromUtf8(e.what()), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText); // the text may quote a file's contents
    box.exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetExceptionReporter(&ShowException);
    Tdumpconvform form;
    form.show();
    return app.exec();
}
