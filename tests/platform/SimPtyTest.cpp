/*
 * Starts the selector simulator as a child process on a pseudo-terminal and opens the device path
 * it prints through TComPort. The test writes one frame and appends whatever each RxChar announces
 * until ten bytes have arrived or the generous wait runs out. The first five bytes received are
 * the ones written, and the reply follows them.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include "platform/ComPort.h"
#include "platform/Wait.core.h"
#include "support/WaitFor.h"
#include "tests/support/SimProcess.h"

namespace {

// The simulated selector program on its pseudo-terminal, reached through
// TComPort by the device path it prints.
TEST(ComPortOnSimulator, SimplePollGetsEchoAndAck) {
    QProcess sim;
    const QString path = StartSelectorSim(sim);
    ASSERT_TRUE(path.startsWith('/')) << path.toStdString();

    TComPort port;
    port.SetPort(path);
    port.Open();
    QByteArray got;
    // n is the number of bytes ready, and ReadStr fetches exactly that many.
    QObject::connect(&port, &TComPort::RxChar, [&](int n) {
        QByteArray part;
        port.ReadStr(part, n);
        got += part;
    });
    port.WriteStr(QByteArray::fromHex("020001FEFF"));
    QElapsedTimer clock;
    clock.start();
    while (got.size() < 10 && clock.elapsed() < kGenerousWaitMs)
        WaitProcessingEvents(10);
    EXPECT_EQ(got.toHex(' '), QByteArray("02 00 01 fe ff 01 00 02 00 fd"));
    port.Close();
    // Closing stdin lets the simulator end. If it has not ended within 3 s it is killed, so no
    // process outlives the test.
    sim.closeWriteChannel();
    if (!sim.waitForFinished(3000)) {
        sim.kill();
        sim.waitForFinished(1000);
    }
}

} // namespace
