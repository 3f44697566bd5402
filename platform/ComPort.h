#pragma once
// Serial port component over QSerialPort: 8N1, no flow control, DTR and RTS off.
//
// Received bytes are announced with RxChar(count) from the event loop of the
// thread the port lives in (the main thread), never from inside WriteStr.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QSerialPort;
class TComPort;

// Something that can stand at the far end of a TComPort instead of a real
// serial port (the in-process simulated selector). The endpoint hands its
// bytes back with TComPort::InjectReceived, later, from the event loop:
// HostWrite must not deliver the reply synchronously into the writer; it
// schedules its reply (a timer or a queued call). Should an endpoint still
// inject during HostWrite, the bytes are buffered and RxChar follows from
// the event loop. An endpoint that goes away unregisters itself with
// RegisterVirtualPort(name, nullptr); ports open on it are closed then.
class TVirtualSerialEndpoint {
public:
    virtual ~TVirtualSerialEndpoint() = default;
    virtual void HostOpened(TComPort* port) = 0;
    virtual void HostClosed() = 0;
    virtual void HostWrite(const QByteArray& bytes) = 0;
    virtual void HostBaudRate(int baud) = 0;
};

class TComPort : public QObject {
    Q_OBJECT
public:
    explicit TComPort(QObject* parent = nullptr);
    ~TComPort() override;

    QString Port() const { return m_port; }
    void SetPort(const QString& name); // a port name or a device path; an open port reopens
    int BaudRate() const { return m_baud; }
    void SetBaudRate(int baud); // 4800, 9600, 19200 or 38400; applies at once when open
    bool Connected() const;

    void Open(); // throws EComPort when the port cannot be opened
    void Close();
    int WriteStr(const QByteArray& bytes); // throws EComPort when not connected
    int ReadStr(QByteArray& bytes, int count);
    int InputCount() const;

    // The machine's serial ports, or the list a test has given (virtual ports
    // are not listed unless a test lists them).
    static QStringList EnumComPorts();
    // True when the name can stand for a port: a registered virtual port, or
    // a device path (or a name under /dev) that exists.
    static bool PortExists(const QString& name);
    // True when both names lead to the same device ("ttyUSB0", "/dev/ttyUSB0"
    // and a link to it such as one under /dev/serial/by-id).
    static bool SamePort(const QString& a, const QString& b);
    static void SetPortListForTests(std::optional<QStringList> ports);
    // Routes the port name to an in-process endpoint (nullptr removes it).
    static void RegisterVirtualPort(const QString& name, TVirtualSerialEndpoint* endpoint);

    // Called by a virtual endpoint: the bytes arrive as from the line.
    void InjectReceived(const QByteArray& bytes);

signals:
    void RxChar(int count); // delivered on the main thread

private:
    void emitRx();
    void onSerialError(int error);
    void waitWritten(QDeadlineTimer deadline);
    void detachVirtual();
    QString m_port = QStringLiteral("COM1");
    int m_baud = 9600;
    QSerialPort* m_serial = nullptr;
    TVirtualSerialEndpoint* m_virtual = nullptr;
    QByteArray m_virtualInput;
    bool m_inWrite = false;
    bool m_rxPending = false;
};
