// One session of each tool window against the simulated selector, with every
// frame the selector received (boot-loader requests as "BL <hex>") and the
// digest of all the bytes on the line compared with a stored recording in
// recorded/. A change of the tool windows' code that keeps their behaviour
// keeps these bytes.
//
// To record anew (after a change of the traffic that is meant):
//   QV_RECORD_SESSIONS=1 build/tests/test_sessions
// writes the recordings into tests/sessions/recorded/ of the source tree.
#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QListWidget>
#include <QTimer>

#include "tests/checks/ChecksFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/tools/ToolsFixture.h"

namespace {

const QString kRecorded = QStringLiteral(QV_SOURCE_DIR "/tests/sessions/recorded/");

// A boot-loader file line: "S", type, then count, address, data and check
// byte in hex.
QByteArray U19Line(char type, quint16 addr, const QByteArray& data) {
    const QByteArray record = BootRecord(type, addr, data);
    return QByteArray("S") + type + record.mid(2).toHex().toUpper();
}

class WireSession : public checks::WindowTest {
protected:
    void SetUp() override {
        checks::WindowTest::SetUp();
        EnsureToolWindows();
        sim.SetMasks(0xFF, 0xFF, 0xFF, 0xFF);
        for (int n = 1; n <= 16; ++n)
            m->StringToChannel(quint8(n), QByteArray(16, char(0xFF)));
        sim.ClearRecords();
        QObject::connect(&sim, &SimSelector::FrameReceived, &sim, [this](const QByteArray& f) {
            lines << QString::fromLatin1(f.toHex().toUpper());
        });
        QObject::connect(&sim, &SimSelector::BootRecordReceived, &sim, [this](const QByteArray& r) {
            lines << QStringLiteral("BL ") + QString::fromLatin1(r.toHex().toUpper());
        });
    }
    void TearDown() override {
        CprgFrm->Timer1->stop();
        checks::WindowTest::TearDown();
    }

    // The session's recording: the frames, then the count and digest of
    // every byte the selector received.
    QByteArray Recording() const {
        QByteArray out;
        for (const QString& l : lines)
            out += l.toLatin1() + '\n';
        const QByteArray all = sim.ReceivedBytes();
        out += "bytes " + QByteArray::number(all.size()) + " sha1 " +
               QCryptographicHash::hash(all, QCryptographicHash::Sha1).toHex() + '\n';
        return out;
    }

    // Compares the session with recorded/<name>.txt (or records it).
    void CompareWithRecording(const char* name) {
        const QString path = kRecorded + QString::fromLatin1(name) + QStringLiteral(".txt");
        const QByteArray now = Recording();
        if (qEnvironmentVariableIsSet("QV_RECORD_SESSIONS")) {
            WriteAll(path, now);
            return;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no recording " << path.toStdString();
        const QByteArray stored = file.readAll();
        EXPECT_EQ(now.split('\n'), stored.split('\n')) << "the traffic differs from " << name;
    }

    QStringList lines;
};

TEST_F(WireSession, CoinProgramming) {
    WriteSettings("[SETTINGS]\r\nccTalkAddr=02\r\nComPort=COM1\r\n\r\n"
                  "[SUPPORTED TYPES]\r\nQV36=1\r\n\r\n"
                  "[COIN PROG]\r\nMIN_INSERTION=02\r\n\r\n"
                  "[BASE_1]\r\nAM1_ADD=2\r\nPH1_ADD=0\r\nAM2_ADD=1\r\nPH2_ADD=0\r\n"
                  "PI3_ADD=3\r\nDIM_ADD=5\r\n");
    TCprgFrm* f = CprgFrm;
    f->ComboBox2->setCurrentIndex(tlMiddle);
    f->FormActivate();
    f->Timer1->stop();
    auto tick = [f] {
        f->Timer1Timer();
        f->Timer1->stop();
    };
    tick(); // no coin
    sim.InsertCoin(0, QByteArray::fromHex("646464646464"));
    tick();
    sim.InsertCoin(0, QByteArray::fromHex("656565656565"));
    tick();
    MessageScript::Push(QMessageBox::Ok);
    f->Button4Click(); // save channel 1, on to channel 2
    f->Timer1->stop();
    MessageScript::Push(QMessageBox::Yes);
    f->Button1Click(); // store the saved channel, and close
    EXPECT_EQ(MessageScript::Shown(),
              (QStringList{"Press OK to save channel 1", "Save data to NV memory?"}));
    EXPECT_EQ(sim.StoreCount(), 1);
    CompareWithRecording("coin-programming");
}

TEST_F(WireSession, Firmware) {
    sim.SetBootBaud(9600);
    TDwnlFrm* f = DwnlFrm;
    f->FormActivate();
    const QString path = dir.filePath(QStringLiteral("fw.u19"));
    WriteAll(path, U19Line('0', 0, "QV36BL100") + "\r\n" +
                       U19Line('1', 0x1000, QByteArray::fromHex("01020304")) + "\r\n" +
                       U19Line('9', 0, QByteArray()) + "\r\n");
    f->Label1->setText(path);
    f->FileChosen = true;
    f->Button3Click();
    EXPECT_EQ(sim.FirmwareUpdates(), 1);
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Operation finished"});
    CompareWithRecording("firmware");
}

TEST_F(WireSession, Erase) {
    TErFrm* f = ErFrm;
    for (int i = 1; i <= 38; ++i)
        f->CheckBox[size_t(i)]->setChecked(false);
    for (int i : {2, 5, 18, 37})
        f->CheckBox[size_t(i)]->setChecked(true);
    MessageScript::Push(QMessageBox::Yes);
    f->Button1Click();
    EXPECT_EQ(MessageScript::Shown(), (QStringList{"Erase selection?", "Operation finished"}));
    CompareWithRecording("erase");
}

TEST_F(WireSession, SelectorTest) {
    sim.SetMemory(0x0718, QByteArray::fromHex("0103000000000000")); // output 4: sorter S3
    sim.SetInputs(0x05, 0x81);
    sim.ClearRecords();
    lines.clear();
    TCheckFrm* f = CheckFrm;
    f->Test = TSelectorTest();
    f->show();
    ASSERT_TRUE(WaitUntil([&] { return f->Timer1->isActive(); }, 5000))
        << "the selector test's activation did not end";
    f->Timer1->stop();
    auto tick = [f] {
        f->Timer1Timer();
        f->Timer1->stop();
    };
    tick();
    f->SpeedButtonOutputClick(1);
    tick();
    f->SpeedButtonSolenoidClick(0);
    tick();
    f->CheckBox1->setChecked(true);
    f->CheckBox1Click(); // insertion test
    f->Timer1->stop();
    sim.InsertCoin(3);
    tick();
    f->Button1Click();
    EXPECT_FALSE(f->isVisible());
    CompareWithRecording("selector-test");
}

TEST_F(WireSession, FactoryTest) {
    FactoryModeOn = true;
    // The factory area is protected: its writes go through the unlock.
    sim.SetMasks(0xFB, 0xFB, 0xFF, 0xFF);
    m->AccessMasks = {0xFB, 0xFB, 0xFF, 0xFF};
    sim.SetChallenge(QByteArray::fromHex("0102030405A6"));
    TPasswordDlg::ScriptAnswers({QStringLiteral("123456ABCDEF")});
    sim.SetInputs(0x05, 0x01);
    sim.SetAnalog(QByteArray::fromHex("05C202E10A0C0809057800"));
    sim.SetProductCode("QV36-FT");
    WriteAll(dir.filePath(QStringLiteral("Production.ini")), checks::kLimits);
    sim.ClearRecords();
    lines.clear();
    // A coin goes through at each wait for a coin after the first counter
    // read; the selector is taken away at its third event read.
    QList<QByteArray> coins{QByteArray::fromHex("666464646464"),
                            QByteArray::fromHex("646464646464")};
    int insertionReads = 0, eventReads = 0;
    QObject::connect(&sim, &SimSelector::FrameReceived, &sim, [&](const QByteArray& frame) {
        const quint8 header = quint8(frame[3]);
        if (header == 226 && ++insertionReads > 1 && !coins.isEmpty())
            sim.InsertCoin(0, coins.takeFirst());
        if (header == 229 && ++eventReads == 3) sim.InjectFault(SimFault::NoAnswer, true);
    });
    TFtFrm* f = FtFrm;
    f->ListBox2->clear();
    f->ListBox2->addItem(QStringLiteral("QV36"));
    f->ListBox1->clear();
    f->TestRunning = true;
    f->Timer84Timer();
    f->Timer84->stop();
    EXPECT_EQ(f->PanelColor(), TFtFrm::Passed);
    EXPECT_EQ(m->Label58->text(), QStringLiteral("QV36-FT"));
    EXPECT_EQ(TPasswordDlg::ShownCount(), 1);
    EXPECT_EQ(MessageScript::Shown(), QStringList());
    CompareWithRecording("factory-test");
}

} // namespace
