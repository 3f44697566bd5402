#include "platform/ComPort.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSet>
#include <QThread>
#include <QTimer>

#include "platform/Errors.core.h"
#include "platform/Guarded.core.h"

namespace {

// The registries are never destroyed: a port that is a global object may be
// closed after the end of main.
std::optional<QStringList>& testPortList() {
    static auto* list = new std::optional<QStringList>;
    return *list;
}

QHash<QString, TVirtualSerialEndpoint*>& virtualPorts() {
    static auto* ports = new QHash<QString, TVirtualSerialEndpoint*>;
    return *ports;
}

// The ports that are open on a virtual endpoint, so that they can be closed
// when their endpoint is unregistered.
QSet<TComPort*>& virtualOpenPorts() {
    static auto* ports = new QSet<TComPort*>;
    return *ports;
}

bool validBaud(int baud) {
    return baud == 4800 || baud == 9600 || baud == 19200 || baud == 38400;
}

} // namespace

TComPort::TComPort(QObject* parent) : QObject(parent) {}

TComPort::~TComPort() {
    try {
        Close();
    } catch (...) {
    }
}

void TComPort::SetPort(const QString& name) {
    if (name == m_port) return;
    const bool reopen = Connected();
    if (reopen) Close();
    m_port = name;
    if (reopen) Open();
}

void TComPort::SetBaudRate(int baud) {
    if (!validBaud(baud))
        throw EComPort(QStringLiteral("The baud rate %1 is not supported").arg(baud));
    m_baud = baud;
    if (m_virtual) m_virtual->HostBaudRate(baud);
    if (m_serial && m_serial->isOpen() && !m_serial->setBaudRate(baud))
        throw EComPort(QStringLiteral("Cannot set port %1 to %2 baud: %3")
                           .arg(m_port)
                           .arg(baud)
                           .arg(m_serial->errorString()));
}

bool TComPort::Connected() const {
    return m_virtual || (m_serial && m_serial->isOpen());
}

void TComPort::Open() {
    if (Connected()) return;
    if (TVirtualSerialEndpoint* endpoint = virtualPorts().value(m_port)) {
        m_virtual = endpoint;
        m_virtualInput.clear();
        virtualOpenPorts().insert(this);
        try {
            endpoint->HostOpened(this);
            if (m_virtual) m_virtual->HostBaudRate(m_baud);
        } catch (const std::exception& e) {
            detachVirtual();
            throw EComPort(QStringLiteral("Cannot open serial port %1: %2")
                               .arg(m_port, QString::fromUtf8(e.what())));
        }
        return;
    }
    if (m_port.trimmed().isEmpty()) throw EComPort(QStringLiteral("No serial port is chosen"));
    if (!m_serial) {
        m_serial = new QSerialPort(this);
        connect(m_serial, &QSerialPort::readyRead, this, Guarded([this] { emitRx(); }));
        connect(m_serial, &QSerialPort::errorOccurred, this,
                Guarded([this](QSerialPort::SerialPortError e) {
                    onSerialError(static_cast<int>(e));
                }));
    }
    m_serial->setPortName(m_port);
    m_serial->setBaudRate(m_baud);
    m_serial->setDataBits(QSerialPort::Data8);
    m_serial->setParity(QSerialPort::NoParity);
    m_serial->setStopBits(QSerialPort::OneStop);
    m_serial->setFlowControl(QSerialPort::NoFlowControl);
    if (!m_serial->open(QIODevice::ReadWrite)) {
        const QString reason = m_serial->errorString();
        m_serial->clearError();
        throw EComPort(QStringLiteral("Cannot open serial port %1: %2").arg(m_port, reason));
    }
    // A pseudo-terminal has no modem lines: a failure here is of no account.
    m_serial->setDataTerminalReady(false);
    m_serial->setRequestToSend(false);
    m_serial->clearError();
}

void TComPort::Close() {
    m_rxPending = false;
    if (m_virtual) {
        TVirtualSerialEndpoint* endpoint = m_virtual;
        detachVirtual();
        endpoint->HostClosed();
    }
    if (m_serial && m_serial->isOpen()) m_serial->close();
}

void TComPort::detachVirtual() {
    m_virtual = nullptr;
    m_virtualInput.clear();
    virtualOpenPorts().remove(this);
}

int TComPort::WriteStr(const QByteArray& bytes) {
    if (!Connected())
        throw EComPort(
            QStringLiteral("Cannot write to serial port %1: the port is not open").arg(m_port));
    if (bytes.isEmpty()) return 0;
    m_inWrite = true;
    struct Reset {
        TComPort* p;
        ~Reset() {
            p->m_inWrite = false;
            if (p->m_rxPending) {
                p->m_rxPending = false;
                QMetaObject::invokeMethod(p, Guarded([p = p] { p->emitRx(); }),
                                          Qt::QueuedConnection);
            }
        }
    } reset{this};
    if (m_virtual) {
        m_virtual->HostWrite(bytes);
        return static_cast<int>(bytes.size());
    }
    if (m_serial->write(bytes) != bytes.size()) {
        const QString reason = m_serial->errorString();
        m_serial->clearError();
        throw EComPort(QStringLiteral("Cannot write to serial port %1: %2").arg(m_port, reason));
    }
    // The bytes go to the line as the system takes them, and the wait for
    // the rest runs in the event loop, so the window paints and timers run
    // during a long write as during every other wait. It ends when all is
    // written, the port has closed or failed, or the line time (and a
    // margin) has passed.
    const qint64 lineMs = bytes.size() * 10 * 1000 / m_baud;
    waitWritten(QDeadlineTimer(100 + lineMs));
    if (m_serial->error() == QSerialPort::TimeoutError) m_serial->clearError();
    return static_cast<int>(bytes.size());
}

int TComPort::ReadStr(QByteArray& bytes, int count) {
    bytes.clear();
    if (count <= 0) return 0;
    if (m_virtual) {
        bytes = m_virtualInput.left(count);
        m_virtualInput.remove(0, bytes.size());
    } else if (m_serial && m_serial->isOpen()) {
        bytes = m_serial->read(count);
    }
    return static_cast<int>(bytes.size());
}

int TComPort::InputCount() const {
    if (m_virtual) return static_cast<int>(m_virtualInput.size());
    if (m_serial && m_serial->isOpen()) return static_cast<int>(m_serial->bytesAvailable());
    return 0;
}

QStringList TComPort::EnumComPorts() {
    if (testPortList()) return *testPortList();
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names.append(info.portName());
    return names;
}

namespace {

// The device behind a port name, links resolved; the name itself when it
// leads to no file. Only Unix systems name their ports by device files.
QString DeviceOf(const QString& name) {
#ifdef Q_OS_UNIX
    const QString path = name.contains(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? name : canonical;
#else
    return name;
#endif
}

} // namespace

bool TComPort::PortExists(const QString& name) {
    if (name.trimmed().isEmpty()) return false;
    if (virtualPorts().contains(name)) return true;
#ifdef Q_OS_UNIX
    return !QFileInfo(DeviceOf(name)).canonicalFilePath().isEmpty();
#else
    // A port such as COM3 is no file: it exists when the system lists it.
    return !QSerialPortInfo(name).isNull();
#endif
}

bool TComPort::SamePort(const QString& a, const QString& b) {
    return a == b || DeviceOf(a) == DeviceOf(b);
}

void TComPort::SetPortListForTests(std::optional<QStringList> ports) {
    testPortList() = std::move(ports);
}

void TComPort::RegisterVirtualPort(const QString& name, TVirtualSerialEndpoint* endpoint) {
    TVirtualSerialEndpoint* old = virtualPorts().value(name);
    if (old && old != endpoint) {
        const QSet<TComPort*> open = virtualOpenPorts();
        for (TComPort* port : open)
            if (port->m_virtual == old) port->Close();
    }
    if (endpoint)
        virtualPorts().insert(name, endpoint);
    else
        virtualPorts().remove(name);
}

void TComPort::InjectReceived(const QByteArray& bytes) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, Guarded([this, bytes] { InjectReceived(bytes); }),
                                  Qt::QueuedConnection);
        return;
    }
    if (!m_virtual || bytes.isEmpty()) return;
    m_virtualInput.append(bytes);
    emitRx();
}

void TComPort::emitRx() {
    if (m_inWrite) {
        m_rxPending = true;
        return;
    }
    const int count = InputCount();
    if (count > 0) emit RxChar(count);
}

void TComPort::waitWritten(QDeadlineTimer deadline) {
    m_serial->flush(); // what the system takes at once, without waiting
    while (m_serial->isOpen() && m_serial->bytesToWrite() > 0 && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(m_serial, &QSerialPort::bytesWritten, &loop, &QEventLoop::quit);
        QObject::connect(m_serial, &QSerialPort::aboutToClose, &loop, &QEventLoop::quit);
        QObject::connect(m_serial, &QSerialPort::errorOccurred, &loop, &QEventLoop::quit);
        timer.start(int(qBound(qint64(1), deadline.remainingTime(), qint64(1) << 30)));
        loop.exec(QEventLoop::AllEvents);
    }
}

void TComPort::onSerialError(int error) {
    // The line went away (a USB adapter pulled out, the far end of a
    // pseudo-terminal closed): the port reports it as a resource error, or
    // as a read or write error on every turn of the event loop. The port is
    // closed, so that the line costs nothing while idle and the next
    // exchange finds it closed; the Search opens it again.
    const bool failed = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                        error == QSerialPort::WriteError;
    if (failed && m_serial && m_serial->isOpen()) m_serial->close();
}
