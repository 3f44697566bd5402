#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include "platform/ComPort.h"
#include "platform/Wait.core.h"

namespace {

// The simulated selector program on its pseudo-terminal, reached through
// TComPort by the device path it prints.
TEST(ComPortOnSimulator, SimplePollGetsEchoAndAck) {
    QProcess sim;
    sim.start(QStringLiteral(SELECTOR_SIM_EXE), {});
    ASSERT_TRUE(sim.waitForStarted(5000));
    QElapsedTimer clock;
    clock.start();
    while (!sim.canReadLine() && clock.elapsed() < 5000)
        sim.waitForReadyRead(100);
    const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed();
    ASSERT_TRUE(path.startsWith('/')) << path.toStdString();

    TComPort port;
    port.SetPort(path);
    port.Open();
    QByteArray got;
    QObject::connect(&port, &TComPort::RxChar, [&](int n) {
        QByteArray part;
        port.ReadStr(part, n);
        got += part;
    });
    port.WriteStr(QByteArray::fromHex("020001FEFF"));
    clock.restart();
    while (got.size() < 10 && clock.elapsed() < 3000)
        WaitProcessingEvents(10);
    EXPECT_EQ(got.toHex(' '), QByteArray("02 00 01 fe ff 01 00 02 00 fd"));
    port.Close();
    sim.closeWriteChannel();
    if (!sim.waitForFinished(3000)) {
        sim.kill();
        sim.waitForFinished(1000);
    }
}

} // namespace
