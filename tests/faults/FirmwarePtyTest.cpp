// The firmware upgrade when the serial port itself goes away: selector-sim's
// boot loader on a pseudo-terminal is ended in the middle of the transfer.
// The records go out unframed through the raw exchange, so this is the
// serial port's own failure path, not the link's framed one.
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include "FaultFixture.h"
#include "platform/Guarded.core.h"
#include "tests/support/TestFiles.h"
#include "tests/tools/ToolsFixture.h"
#include "tools/DwnlFrm.h"

namespace {

class FirmwareOnPty : public FaultTest {
protected:
    void SetUp() override {
        FaultTest::SetUp();
        if (!DwnlFrm) DwnlFrm = new TDwnlFrm(*MainFrm, MainFrm);
        m->TerminalOn = 1;
    }
    // selector-sim in its boot loader, asking for every data record again, so
    // the sends after the far end went away meet the closed pseudo-terminal;
    // it is ended when the first data record goes out. The firmware file's name.
    QString VanishingBootLoader() {
        if (!UsePty({QStringLiteral("--boot"), QStringLiteral("--boot-baud"),
                     QStringLiteral("9600"), QStringLiteral("--record-status"),
                     QStringLiteral("0333")}))
            return QString();
        const QString path = dir.filePath(QStringLiteral("fw.u19"));
        WriteAll(path, "S00C000051563336424C313030C4\r\nS107100001020304DE\r\nS9030000FC\r\n");
        ccTfrm->PollObserver = [this](int) {
            const QByteArray& rx = ccTfrm->RxBuffer;
            if (rx.size() >= 2 && rx[0] == char(0x55) && rx[1] == '1' && pty.Running()) pty.Stop();
        };
        MessageScript::Clear();
        return path;
    }
    QString WriteError() const {
        return QStringLiteral("Cannot write to serial port %1: the port is not open").arg(ptyPath);
    }
};

TEST_F(FirmwareOnPty, ThePortVanishingMidTransferEndsItCleanly) {
    const QString path = VanishingBootLoader();
    ASSERT_FALSE(path.isEmpty());
    DwnlFrm->FormActivate();
    DwnlFrm->Label1->setText(path);
    DwnlFrm->FileChosen = true;
    Guarded([] { DwnlFrm->Button3Click(); })();

    EXPECT_FALSE(pty.Running());
    // The port closed with the far end: the next send's write error, after the cleanup.
    EXPECT_EQ(MessageScript::Shown(), QStringList{WriteError()});
    EXPECT_EQ(ccTfrm->ComPort1->BaudRate(), 9600);
    EXPECT_EQ(m->TerminalOn, 1);
    EXPECT_EQ(DwnlFrm->ProgressBar1->value(), 0);
    EXPECT_TRUE(ProgramIdle());

    // The selector comes back on a new port, running its ccTalk firmware.
    ExpectSearchFindsOnNewPty();
}

// The operator clicks Close once after the transfer ended with the port's
// error: the window closes, and its close handling is done in full although
// the port cannot be opened again. The boxes are real ones, answered with a
// click on their default button.
TEST_F(FirmwareOnPty, OneCloseClosesTheWindowAfterThePortVanished) {
    const QString path = VanishingBootLoader();
    ASSERT_FALSE(path.isEmpty());
    MessageScript::SetAutoAnswer(false);
    QTimer boxes;
    boxes.setInterval(20);
    QObject::connect(&boxes, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) Click(box->defaultButton());
    });
    boxes.start();
    QStringList afterStart;
    int clicks = 0;
    ModalProbe window;
    window.Arm(
        DwnlFrm, [] { return true; },
        [&] {
            ChooseFirmwareFile(path);
            Click(DwnlFrm->Button3);
            afterStart = MessageScript::Shown();
            MessageScript::Clear();
            while (DwnlFrm->isVisible() && clicks < 3) {
                Click(DwnlFrm->Button1);
                ++clicks;
            }
        },
        "the firmware window");
    m->SpeedButton2Click();
    boxes.stop();
    MessageScript::SetAutoAnswer(true);

    EXPECT_TRUE(window.shown);
    EXPECT_FALSE(pty.Running());
    EXPECT_EQ(afterStart, QStringList{WriteError()});
    EXPECT_EQ(clicks, 1) << "Close clicked until the window went";
    // The port cannot be opened again: said once, on the Close (the reason
    // is the system's).
    const QStringList onClose = MessageScript::Shown();
    ASSERT_EQ(onClose.size(), 1) << onClose.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(onClose[0].startsWith(QStringLiteral("Cannot open serial port %1: ").arg(ptyPath)))
        << onClose[0].toStdString();
    EXPECT_TRUE(DwnlFrm->Label1->text().isEmpty());
    EXPECT_EQ(DwnlFrm->ProgressBar1->value(), 0);
    EXPECT_EQ(ccTfrm->ComPort1->BaudRate(), 9600);
    EXPECT_EQ(m->TerminalOn, 1);
    EXPECT_TRUE(ProgramIdle());

    ExpectSearchFindsOnNewPty();
}

} // namespace
