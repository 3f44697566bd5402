// The firmware upgrade when the serial port itself goes away: selector-sim's
// boot loader on a pseudo-terminal is ended in the middle of the transfer.
// The records go out unframed through the raw exchange, so this is the
// serial port's own failure path, not the link's framed one.
#include <QLabel>
#include <QProgressBar>

#include "FaultFixture.h"
#include "platform/Guarded.core.h"
#include "tests/support/TestFiles.h"
#include "tools/DwnlFrm.h"

namespace {

class FirmwareOnPty : public FaultTest {
protected:
    void SetUp() override {
        FaultTest::SetUp();
        if (!DwnlFrm) DwnlFrm = new TDwnlFrm(*MainFrm, MainFrm);
        m->TerminalOn = 1;
    }
};

TEST_F(FirmwareOnPty, ThePortVanishingMidTransferEndsItCleanly) {
    // The boot loader asks for every data record again, so the sends after
    // the far end went away meet the closed pseudo-terminal.
    ASSERT_TRUE(
        UsePty({QStringLiteral("--boot"), QStringLiteral("--boot-baud"), QStringLiteral("9600"),
                QStringLiteral("--record-status"), QStringLiteral("0333")}));
    const QString path = dir.filePath(QStringLiteral("fw.u19"));
    WriteAll(path, "S00C000051563336424C313030C4\r\nS107100001020304DE\r\nS9030000FC\r\n");
    DwnlFrm->FormActivate();
    DwnlFrm->Label1->setText(path);
    DwnlFrm->FileChosen = true;
    ccTfrm->PollObserver = [this](int) {
        const QByteArray& rx = ccTfrm->RxBuffer;
        if (rx.size() >= 2 && rx[0] == char(0x55) && rx[1] == '1' && pty.Running()) pty.Stop();
    };
    MessageScript::Clear();
    Guarded([] { DwnlFrm->Button3Click(); })();

    EXPECT_FALSE(pty.Running());
    // The port closed with the far end: the next send's write error, after the cleanup.
    EXPECT_EQ(
        MessageScript::Shown(),
        QStringList{
            QStringLiteral("Cannot write to serial port %1: the port is not open").arg(ptyPath)});
    EXPECT_EQ(ccTfrm->ComPort1->BaudRate(), 9600);
    EXPECT_EQ(m->TerminalOn, 1);
    EXPECT_EQ(DwnlFrm->ProgressBar1->value(), 0);
    EXPECT_TRUE(ProgramIdle());

    // The selector comes back on a new port, running its ccTalk firmware.
    ExpectSearchFindsOnNewPty();
}

} // namespace
