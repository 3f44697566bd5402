// Loaded into a program under test (LD_PRELOAD) by the end-to-end tests:
// each message box the program shows is written to the file named by
// QV_E2E_BOX_LOG, one line each, with the X window that shows it:
//   <window id, decimal> <the box's text, percent-encoded UTF-8>
// The test finds the box by its window and reads what it says. Nothing of
// the program changes: the filter only looks.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMessageBox>

namespace {

class TBoxLog : public QObject {
public:
    TBoxLog(const QString& path, QObject* parent) : QObject(parent), m_file(path) {
        m_file.open(QIODevice::WriteOnly | QIODevice::Append);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && m_file.isOpen())
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                m_file.write(QByteArray::number(quint64(box->winId())) + ' ' +
                             box->text().toUtf8().toPercentEncoding() + '\n');
                m_file.flush();
            }
        return false;
    }

private:
    QFile m_file;
};

void InstallBoxLog() {
    const QString path = qEnvironmentVariable("QV_E2E_BOX_LOG");
    if (path.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QCoreApplication::instance()->installEventFilter(
        new TBoxLog(path, QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallBoxLog)
