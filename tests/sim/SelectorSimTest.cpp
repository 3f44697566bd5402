// selector-sim serves what the test windows read: analog readings from its
// options, and input lines, opto states, analog readings and coin events with
// chosen results from the commands on its standard input.
#include <QProcess>

#include "tests/checks/ChecksFixture.h"
#include "tests/support/SimProcess.h"

using namespace checks;

namespace {

class SelectorSimProgram : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureWindows();
        MainFrm->TerminalOn = 0;
        DeviceAddress = 2;
        const QString pty = StartSelectorSim(
            sim, {QStringLiteral("--analog"), QStringLiteral("05C202E10A0C0809057800")});
        ASSERT_FALSE(pty.isEmpty());
        ccTfrm->ComPort1->Close();
        ccTfrm->ComPort1->SetPort(pty);
        ccTfrm->ComPort1->Open();
        ASSERT_TRUE(ccTfrm->ComPort1->Connected());
    }
    void TearDown() override {
        ccTfrm->ComPort1->Close();
        sim.closeWriteChannel(); // its end ends the simulator
        sim.waitForFinished(5000);
    }
    // The data bytes of the answer to a raw command, as upper-case hex.
    QByteArray Data(const QByteArray& cmd) {
        QByteArray reply;
        if (ccTfrm->Transaction(2, cmd, true, true, 20, reply) != 0) return "no answer";
        return reply.mid(4, reply.size() - 5).toHex().toUpper();
    }
    void Command(const char* line) {
        sim.write(line);
        sim.waitForBytesWritten(1000);
        WaitProcessingEvents(100);
    }
    QProcess sim;
};

TEST_F(SelectorSimProgram, AnswersWhatItIsTold) {
    EXPECT_EQ(Data(QByteArray::fromHex("FF04")), "05C202E10A0C0809057800");
    Command("inputs 0581\noptos 12\nanalog 0102030405060708090A0B\nevent 5 0\nevent 0 3\n");
    EXPECT_EQ(Data(QByteArray::fromHex("ED")), "0581");
    EXPECT_EQ(Data(QByteArray::fromHex("EC")), "12");
    EXPECT_EQ(Data(QByteArray::fromHex("FF04")), "0102030405060708090A0B");
    // Counter 2, the newest event (0, 3) first.
    EXPECT_EQ(Data(QByteArray::fromHex("E5")), "0200030500000000000000");
}

} // namespace
