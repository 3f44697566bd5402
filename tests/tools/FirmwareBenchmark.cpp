// Benchmark, not run by default: a firmware of 4,000 records sent to
// selector-sim, whose boot loader paces its bytes like a 9600 baud line.
// Run with
//   QT_QPA_PLATFORM=offscreen build/tests/test_tools --gtest_also_run_disabled_tests
//       --gtest_filter='FirmwareBenchmark.*'
// It prints the transfer's time beside its floor: every record's bytes and its
// status byte at 9600 baud, read on the link's 10 ms poll grid, plus the fixed
// waits of the end (400 ms and the switch back to 9600 baud, 2 x 5 ms). The
// goal is 1.05 times the floor.
#include <QElapsedTimer>
#include <QProcess>
#include <cmath>
#include <cstdio>

#include "ToolsFixture.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr int Records = 4000; // the header, 3998 data records, the end record
constexpr int DataBytes = 16;
constexpr double ByteMs = 10.0 * 1000.0 / 9600.0;

QByteArray Line(char type, quint16 addr, const QByteArray& data) {
    const QByteArray body = SimBytes({quint8(addr >> 8), quint8(addr & 0xFF)}) + data;
    const quint8 count = quint8(body.size() + 1);
    quint8 sum = count;
    for (char c : body)
        sum = quint8(sum + quint8(c));
    return QByteArray("S") + type +
           (QByteArray(1, char(count)) + body + char(~sum)).toHex().toUpper();
}

} // namespace

TEST(FirmwareBenchmark, DISABLED_FourThousandRecordsAt9600Baud) {
    EnsureToolWindows();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MainFrm->ProgramDir = dir.path();
    MainFrm->AccessMasks = {0xFF, 0xFF, 0xFF, 0xFF};
    MainFrm->TerminalOn = 1;
    MessageScript::Clear();
    MessageScript::SetAutoAnswer(true);

    QByteArray text;
    double floorMs = 400.0 + 10.0;
    auto add = [&](const QByteArray& line) {
        text += line + "\r\n";
        const int sent = 2 + int(line.size() - 2) / 2; // 0x55, type, bytes
        floorMs += std::ceil((sent + 1) * ByteMs / 10.0) * 10.0;
    };
    add(Line('0', 0, "QV36BL100"));
    for (int i = 1; i < Records - 1; ++i) {
        QByteArray data(DataBytes, '\0');
        for (int k = 0; k < DataBytes; ++k)
            data[k] = char(i * 7 + k);
        add(Line('1', quint16(i * DataBytes), data));
    }
    add(Line('9', 0, {}));
    const QString file = dir.filePath(QStringLiteral("bench.u19"));
    WriteAll(file, text);

    QProcess sim;
    // The floor knows no reply delay: the boot loader answers at once and
    // its bytes leave on their times.
    const QString path = StartSelectorSim(
        sim, {"--boot", "--boot-baud", "9600", "--pace", "--precise", "--response-ms", "0"});
    ASSERT_TRUE(path.startsWith('/')) << path.toStdString();
    ccTfrm->ComPort1->Close();
    ccTfrm->ComPort1->SetPort(path);
    ccTfrm->ComPort1->SetBaudRate(9600);
    ccTfrm->ComPort1->Open();

    TDwnlFrm* f = DwnlFrm;
    f->FormActivate();
    f->Label1->setText(file);
    f->FileChosen = true;
    ASSERT_EQ(f->start_monitor(), 0);
    QElapsedTimer clock;
    clock.start();
    f->download_prgm();
    const double ms = double(clock.nsecsElapsed()) / 1e6;

    EXPECT_EQ(MessageScript::Shown(), QStringList{"Operation finished"});
    std::printf("firmware of %d records at 9600 baud: %.0f ms, floor %.0f ms, %.3f times the "
                "floor (goal 1.05)\n",
                Records, ms, floorMs, ms / floorMs);
    EXPECT_LE(ms / floorMs, 1.05);

    ccTfrm->ComPort1->Close();
    sim.closeWriteChannel();
    if (!sim.waitForFinished(3000)) {
        sim.kill();
        sim.waitForFinished(1000);
    }
    MessageScript::Clear();
    MessageScript::SetAutoAnswer(false);
}
