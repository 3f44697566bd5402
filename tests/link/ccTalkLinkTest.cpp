// The ccTalk link against the simulated selector: framing, completion, checksum,
// time-outs, the unframed exchange, the baud rate and the date codes.
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include "LinkFixture.h"
#include "platform/Errors.core.h"
#include "support/WaitFor.h"
#include "tests/support/SimProcess.h"

using namespace linktest;

namespace {

struct FrameCase {
    const char* name;
    quint8 dest;
    QByteArray cmd;
    bool raw;
    const char* line; // what goes over the line, as hex
};

class FrameTest : public LinkTest, public ::testing::WithParamInterface<FrameCase> {};

} // namespace

TEST_F(LinkTest, SimplePollIsAnsweredWithAck) {
    QByteArray reply = "keep";
    ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 0);
    EXPECT_EQ(sim->ReceivedBytes(), Hex("020001FEFF"));
    EXPECT_EQ(reply, Hex("01000200FD"));
    EXPECT_EQ(reply[3], 0);
    // The buffer holds the reply alone, the echo removed.
    EXPECT_EQ(ccTfrm->RxBuffer, Hex("01000200FD"));
    EXPECT_EQ(LogLines(), QStringList({"-> 020001FEFF", "<- 01000200FD"}));
}

TEST_F(LinkTest, HexReplyIsUpperCaseHexOfTheWholeFrame) {
    QByteArray reply;
    ASSERT_EQ(ccTfrm->Transaction(2, "F6", false, false, 10, reply), 0);
    EXPECT_EQ(reply, SimSelector::Frame(1, 0, "Corvanti", 2).toHex().toUpper());
    EXPECT_EQ(LogLines().value(1), "<- " + QString::fromLatin1(reply));
}

TEST_F(LinkTest, HeaderOtherThanAckStillGivesZero) {
    sim->InjectFault(SimFault::Nak);
    QByteArray reply;
    ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 0);
    EXPECT_EQ(quint8(reply[3]), SimSelector::NakHeader);
}

TEST_P(FrameTest, FrameOnTheLine) {
    const FrameCase& c = GetParam();
    QByteArray reply;
    ccTfrm->Transaction(c.dest, c.cmd, c.raw, true, 10, reply);
    EXPECT_EQ(sim->ReceivedBytes(), Hex(c.line));
    EXPECT_EQ(LogLines().value(0), QStringLiteral("-> ") + QString::fromLatin1(c.line));
}

INSTANTIATE_TEST_SUITE_P(
    Link, FrameTest,
    ::testing::Values(FrameCase{"SimplePoll", 2, "FE", false, "020001FEFF"},
                      FrameCase{"ManufacturerId", 2, "F6", false, "020001F607"},
                      FrameCase{"MaskRead", 2, "FF02077404", false, "020401FF0207740479"},
                      FrameCase{"LowerCase", 2, "ff02077404", false, "020401FF0207740479"},
                      FrameCase{"OddLengthSendsHeaderAlone", 2, "FF0", false, "020001FFFE"},
                      FrameCase{"RawCommand", 2, QByteArray(1, char(0xFE)), true, "020001FEFF"},
                      FrameCase{"EveryDevice", 0, "FE", false, "000001FE01"}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST_F(LinkTest, ChecksumOffByOneGivesOneAndKeepsReply) {
    sim->InjectFault(SimFault::BadChecksum);
    QByteArray reply = "keep";
    EXPECT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 1);
    EXPECT_EQ(reply, "keep");
    EXPECT_EQ(ccTfrm->RxBuffer, Hex("01000200FE")); // the bad reply alone
    EXPECT_EQ(LogLines(), QStringList({"-> 020001FEFF"}));
}

TEST_F(LinkTest, NoiseBehindCompleteReplyGivesTwo) {
    sim->InjectFault(SimFault::Noise);
    QByteArray reply = "keep";
    EXPECT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 2);
    EXPECT_EQ(reply, "keep");
    // After a time-out the buffer holds all that arrived, own echo first.
    EXPECT_EQ(ccTfrm->RxBuffer, Hex("020001FEFF"
                                    "01000200FD"
                                    "FF"));
    EXPECT_EQ(LogLines(), QStringList({"-> 020001FEFF"}));
}

TEST_F(LinkTest, NoAnswerGivesTwoAfterThePolls) {
    sim->InjectFault(SimFault::NoAnswer);
    QByteArray reply = "keep";
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(ccTfrm->Transaction(2, "FE", false, true, 8, reply), 2);
    EXPECT_GE(t.elapsed(), 80);
    EXPECT_EQ(reply, "keep");
    EXPECT_EQ(ccTfrm->RxBuffer, Hex("020001FEFF"));
}

// Stands between the port and the simulated selector: the host's bytes go to
// the selector at once, the selector's echo comes back at once, and its answer
// is held until Release, which a test calls from the link's poll observer so
// that the answer lands within one exact poll.
class THeldAnswerLine : public TVirtualSerialEndpoint {
public:
    THeldAnswerLine(SimSelector& sim) : m_sim(sim) {
        TComPort::RegisterVirtualPort(kInner, &m_sim);
        m_inner.SetPort(kInner);
        m_inner.Open();
        QObject::connect(&m_inner, &TComPort::RxChar, [this](int count) {
            QByteArray bytes;
            m_inner.ReadStr(bytes, count);
            m_fromSim += bytes;
            const qsizetype echo = qMin(m_echoLeft, m_fromSim.size());
            if (echo > 0 && m_port) m_port->InjectReceived(m_fromSim.left(echo));
            m_fromSim.remove(0, echo);
            m_echoLeft -= echo;
        });
    }
    ~THeldAnswerLine() override {
        m_inner.Close();
        TComPort::RegisterVirtualPort(kInner, nullptr);
    }
    void HostOpened(TComPort* port) override { m_port = port; }
    void HostClosed() override { m_port = nullptr; }
    void HostWrite(const QByteArray& bytes) override {
        m_echoLeft += bytes.size();
        m_inner.WriteStr(bytes);
    }
    void HostBaudRate(int baud) override { m_inner.SetBaudRate(baud); }

    bool AnswerWaiting() const { return !m_fromSim.isEmpty(); }
    void Release() {
        if (m_port && !m_fromSim.isEmpty()) m_port->InjectReceived(m_fromSim);
        m_fromSim.clear();
    }

private:
    static inline const QString kInner = QStringLiteral("SIM-LINK-INNER");
    SimSelector& m_sim;
    TComPort m_inner;
    TComPort* m_port = nullptr;
    QByteArray m_fromSim;
    qsizetype m_echoLeft = 0;
};

class HeldAnswerTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        ccTfrm->ComPort1->Close();
        line = std::make_unique<THeldAnswerLine>(*sim);
        TComPort::RegisterVirtualPort(kHeld, line.get());
        ccTfrm->ComPort1->SetPort(kHeld);
        ccTfrm->ComPort1->Open();
    }
    void TearDown() override {
        ccTfrm->PollObserver = nullptr;
        ccTfrm->ComPort1->Close();
        TComPort::RegisterVirtualPort(kHeld, nullptr);
        line.reset();
        LinkTest::TearDown();
    }
    // The selector's answer lands during poll `poll`: it is released after
    // that poll's wait, before the link tests the buffer.
    void AnswerDuringPoll(int poll) {
        ccTfrm->PollObserver = [this, poll](int p) {
            if (p == poll) {
                ASSERT_TRUE(line->AnswerWaiting());
                line->Release();
            }
        };
    }

    static inline const QString kHeld = QStringLiteral("SIM-LINK-HELD");
    std::unique_ptr<THeldAnswerLine> line;
};

TEST_F(HeldAnswerTest, ReplyCompletingInTheLastPollIsAcceptedByTransaction) {
    AnswerDuringPoll(5);
    QByteArray reply;
    EXPECT_EQ(ccTfrm->Transaction(2, "FE", false, true, 5, reply), 0);
    EXPECT_EQ(reply, Hex("01000200FD"));
}

TEST_F(HeldAnswerTest, ReplyCompletingInTheLastPollIsATimeOutForRawExchange) {
    AnswerDuringPoll(5);
    QByteArray reply = "keep";
    EXPECT_EQ(ccTfrm->RawExchange(Hex("020001FEFF"), 5, 5, reply), 255);
    EXPECT_EQ(reply, "6");
    EXPECT_EQ(ccTfrm->RxBuffer, Hex("020001FEFF01000200FD")); // it was there, not examined
    // One poll earlier and the same reply is accepted.
    AnswerDuringPoll(4);
    EXPECT_EQ(ccTfrm->RawExchange(Hex("020001FEFF"), 5, 5, reply), 0);
    EXPECT_EQ(reply, Hex("01000200FD"));
}

TEST_F(HeldAnswerTest, ReplyAfterTheLastPollIsATimeOut) {
    AnswerDuringPoll(6);
    QByteArray reply = "keep";
    EXPECT_EQ(ccTfrm->Transaction(2, "FE", false, true, 5, reply), 2);
    EXPECT_EQ(reply, "keep");
    EXPECT_EQ(ccTfrm->RxBuffer, Hex("020001FEFF")); // the echo alone
}

TEST_F(LinkTest, PortClosedGivesTwoAndLogsOnlyTheRequest) {
    ccTfrm->ComPort1->Close();
    QByteArray reply = "keep";
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 2);
    EXPECT_GE(t.elapsed(), 100);
    EXPECT_EQ(reply, "keep");
    EXPECT_TRUE(sim->ReceivedBytes().isEmpty());
    EXPECT_EQ(LogLines(), QStringList({"-> 020001FEFF"}));
    EXPECT_TRUE(BusyOff());
}

TEST_F(LinkTest, NonHexCommandRaisesBeforeAnythingIsWritten) {
    QByteArray reply = "keep";
    try {
        ccTfrm->Transaction(2, "FEG1", false, true, 10, reply);
        FAIL() << "no conversion error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Text(), "'$G1' is not a valid integer value");
    }
    EXPECT_EQ(reply, "keep");
    EXPECT_TRUE(sim->ReceivedBytes().isEmpty());
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_TRUE(BusyOff());
}

TEST_F(LinkTest, CommandThatCannotBeFramedIsNotSent) {
    QByteArray reply = "keep";
    EXPECT_EQ(ccTfrm->Transaction(2, "", false, true, 2, reply), 2);
    EXPECT_EQ(ccTfrm->Transaction(2, "F", false, true, 2, reply), 2);
    EXPECT_EQ(ccTfrm->Transaction(2, QByteArray(252, char(0xFE)), true, true, 2, reply), 2);
    EXPECT_EQ(reply, "keep");
    EXPECT_TRUE(sim->ReceivedBytes().isEmpty());
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_TRUE(BusyOff());
}

TEST_F(LinkTest, LongestFrameIsSent) {
    // Header 255/3 alone with 249 more bytes: 250 data bytes.
    QByteArray body = Hex("FF03");
    body += QByteArray(249, char(0));
    QByteArray reply;
    ccTfrm->Transaction(2, body, true, true, 2, reply);
    ASSERT_EQ(sim->ReceivedBytes().size(), 255);
    EXPECT_EQ(quint8(sim->ReceivedBytes()[1]), 250);
}

TEST_F(LinkTest, BusyIsOnWhileTheExchangeWaits) {
    bool busyWhileWaiting = false;
    bool playing = false;
    QObject::connect(sim.get(), &SimSelector::FrameReceived, [&](const QByteArray&) {
        busyWhileWaiting = BusyShown();
        playing =
            MainFrm->Image1Movie->state() == QMovie::Running && MainFrm->Image1Movie->speed() == 50;
    });
    QByteArray reply;
    ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 0);
    EXPECT_TRUE(busyWhileWaiting);
    EXPECT_TRUE(playing);
    EXPECT_TRUE(BusyOff());
    EXPECT_NE(MainFrm->Image1Movie->state(), QMovie::Running);
}

// Counts the enabled-state changes of a widget.
class EnabledChanges : public QObject {
public:
    explicit EnabledChanges(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::EnabledChange) ++count;
        return false;
    }
};

TEST_F(LinkTest, BackToBackExchangesAreOneRunThatRepaintsNothing) {
    EnabledChanges bar(MainFrm->ScrewPanel3);
    EnabledChanges notebook(MainFrm->TabbedNotebook1);
    QByteArray reply;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 0);
    ASSERT_EQ(ccTfrm->RawExchange(Hex("020001FEFF"), 5, 10, reply), 0);
    // Still taking no input, and the picture still playing, until the event
    // loop runs.
    EXPECT_TRUE(BusyShown());
    EXPECT_EQ(MainFrm->Image1Movie->state(), QMovie::Running);
    ccTfrm->Delay(0);
    EXPECT_TRUE(BusyOff());
    EXPECT_NE(MainFrm->Image1Movie->state(), QMovie::Running);
    // A run this short never changed the controls' state, so nothing was repainted.
    EXPECT_EQ(bar.count, 0);
    EXPECT_EQ(notebook.count, 0);
}

TEST_F(LinkTest, ARunLongerThanTheGreyDelayDisablesTheControlsOnce) {
    EnabledChanges bar(MainFrm->ScrewPanel3);
    EnabledChanges notebook(MainFrm->TabbedNotebook1);
    sim->InjectFault(SimFault::NoAnswer, true);
    QElapsedTimer run;
    bool greyedEarly = false;
    bool greyedLate = false;
    ccTfrm->PollObserver = [&](int) {
        if (run.elapsed() < TMainFrm::BusyGreyAfterMs - 50) greyedEarly |= BusyGreyed();
        if (run.elapsed() > TMainFrm::BusyGreyAfterMs + 50) greyedLate = BusyGreyed();
    };
    QByteArray reply;
    run.start();
    while (run.elapsed() < TMainFrm::BusyGreyAfterMs + 200)
        ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 2);
    ccTfrm->PollObserver = nullptr;
    EXPECT_FALSE(greyedEarly);
    EXPECT_TRUE(greyedLate);
    EXPECT_TRUE(BusyGreyed()); // until the event loop runs with no exchange
    EXPECT_TRUE(BusyOff());
    EXPECT_EQ(bar.count, 2);
    EXPECT_EQ(notebook.count, 2);
}

TEST_F(LinkTest, TheEndOfARunEnablesOnlyWhatItDisabled) {
    // The Search keeps the notebook disabled on its own, beyond the indication.
    MainFrm->TabbedNotebook1->setEnabled(false);
    sim->InjectFault(SimFault::NoAnswer, true);
    QElapsedTimer run;
    run.start();
    QByteArray reply;
    while (run.elapsed() < TMainFrm::BusyGreyAfterMs + 200)
        ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 2);
    LetBusyIndicationEnd();
    EXPECT_FALSE(MainFrm->TabbedNotebook1->isEnabled());
    EXPECT_TRUE(MainFrm->ScrewPanel3->isEnabled());
    MainFrm->TabbedNotebook1->setEnabled(true);
    EXPECT_TRUE(BusyOff());
}

TEST_F(LinkTest, ControlsStayOffWhenTheNextExchangeBeginsFirst) {
    QByteArray reply;
    ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 0);
    // The next exchange's pre-delay runs the event loop: the posted step
    // finds an exchange running and leaves the controls off.
    bool offInPreDelay = false;
    QTimer::singleShot(0, [&] { offInPreDelay = BusyShown(); });
    ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 0);
    EXPECT_TRUE(offInPreDelay);
    EXPECT_TRUE(BusyOff());
}

TEST_F(LinkTest, PollsKeepToTheirGridWhenWorkBetweenThemIsSlow) {
    sim->InjectFault(SimFault::NoAnswer, true);
    // A first exchange of the program pays once for setting up the busy
    // picture; it is not what this test measures.
    QByteArray warmUp;
    ccTfrm->Transaction(2, "FE", false, true, 1, warmUp);
    // Work of 12 ms after each poll (a repaint, a log line): a chain of
    // 10 ms waits would take 10 x 22 ms; the grid of the write keeps 10 x 10.
    ccTfrm->PollObserver = [](int) { QThread::msleep(12); };
    QByteArray reply;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 2);
    const qint64 ms = t.elapsed();
    ccTfrm->PollObserver = nullptr;
    EXPECT_GE(ms, 10 + 100); // pre-delay and ten polls: never shorter
    EXPECT_LT(ms, 10 + 220);
}

TEST_F(LinkTest, NothingIsLoggedWhileTerminalIsOff) {
    MainFrm->TerminalOn = 0;
    QByteArray reply;
    ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 0);
    ASSERT_EQ(ccTfrm->RawExchange(Hex("020001FEFF"), 5, 10, reply), 0);
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(LinkTest, RawExchangeReadsBootLoaderIdentification) {
    sim->SetBootBaud(9600);
    sim->SetBootMode(true);
    QByteArray reply = "keep";
    ASSERT_EQ(ccTfrm->RawExchange("V", 9, 10, reply), 0);
    EXPECT_EQ(reply, sim->BootIdent());
    EXPECT_EQ(LogLines(),
              QStringList({"-> 56", "<- " + QString::fromLatin1(reply.toHex().toUpper())}));
}

TEST_F(LinkTest, RawExchangeTimeOutGivesSix) {
    sim->InjectFault(SimFault::NoAnswer);
    QByteArray reply = "keep";
    EXPECT_EQ(ccTfrm->RawExchange(Hex("020001FEFF"), 5, 10, reply), 255);
    EXPECT_EQ(reply, "6");
    EXPECT_EQ(LogLines(), QStringList({"-> 020001FEFF"}));
}

TEST_F(LinkTest, RawExchangeOnClosedPortRaisesAfterBusyEnds) {
    ccTfrm->ComPort1->Close();
    QByteArray reply = "keep";
    EXPECT_THROW(ccTfrm->RawExchange("V", 9, 10, reply), EComPort);
    EXPECT_TRUE(BusyOff());
}

TEST_F(LinkTest, SetBaudRateKeepsRateForUnsupportedValue) {
    ccTfrm->SetBaudRate(57600);
    EXPECT_TRUE(ccTfrm->ComPort1->Connected());
    EXPECT_EQ(ccTfrm->ComPort1->BaudRate(), 9600);
    QByteArray reply;
    EXPECT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 0);
}

TEST_F(LinkTest, SetBaudRateSwitchesAndReopens) {
    ccTfrm->SetBaudRate(38400);
    EXPECT_TRUE(ccTfrm->ComPort1->Connected());
    EXPECT_EQ(ccTfrm->ComPort1->BaudRate(), 38400);
    EXPECT_EQ(sim->HostBaud(), 38400);
    QByteArray reply;
    // The selector talks at 9600: at 38400 only the echo comes back.
    EXPECT_EQ(ccTfrm->Transaction(2, "FE", false, true, 5, reply), 2);
    ccTfrm->SetBaudRate(9600);
    EXPECT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 0);
}

TEST_F(LinkTest, SetBaudRateOnPortThatCannotOpenRaises) {
    ccTfrm->ComPort1->Close();
    ccTfrm->ComPort1->SetPort(QStringLiteral("/nonexistent/ttyQV"));
    EXPECT_THROW(ccTfrm->SetBaudRate(38400), EComPort);
    EXPECT_FALSE(ccTfrm->ComPort1->Connected());
    EXPECT_EQ(ccTfrm->ComPort1->BaudRate(), 38400);
}

namespace {

struct DateCase {
    quint16 code;
    const char* baseYear;
    const char* text;
};

class DateCodeTest : public LinkTest, public ::testing::WithParamInterface<DateCase> {};

} // namespace

TEST_P(DateCodeTest, Decodes) {
    sim->SetBaseYear(GetParam().baseYear);
    QString text;
    ccTfrm->DecodeDateCode(GetParam().code, text);
    EXPECT_EQ(text, GetParam().text);
    ASSERT_EQ(sim->Frames().size(), 1);
    EXPECT_EQ(sim->Frames()[0], Hex("020001AA53"));
}

INSTANTIATE_TEST_SUITE_P(Link, DateCodeTest,
                         ::testing::Values(DateCase{0x126E, "2000", "14/3/2009"},
                                           DateCase{0x0000, "2000", "0/0/2000"},
                                           DateCase{0xD26E, "2000", "14/3/2009"}, // bits 14-15
                                           DateCase{0x3FFF, "1990", "31/15/2021"}));

TEST_F(LinkTest, DateCodeWithoutBaseYearRaisesConversionError) {
    sim->InjectFault(SimFault::NoAnswer, false, 170);
    QString text = "keep";
    try {
        ccTfrm->DecodeDateCode(0x126E, text);
        FAIL() << "no conversion error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Text(), "'' is not a valid integer value");
    }
    EXPECT_EQ(text, "keep");
}

TEST_F(LinkTest, DateCodeWithNonNumericBaseYearRaisesConversionError) {
    sim->SetBaseYear("20X0");
    QString text;
    try {
        ccTfrm->DecodeDateCode(0x126E, text);
        FAIL() << "no conversion error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Text(), "'20X0' is not a valid integer value");
    }
}

TEST(LinkHex, HexToBytesAndBack) {
    EnsureWindows();
    QByteArray bytes;
    ccTfrm->HexToBytes("ff02a0", bytes);
    EXPECT_EQ(bytes, Hex("FF02A0"));
    ccTfrm->HexToBytes("FF0", bytes); // an odd last digit is ignored
    EXPECT_EQ(bytes, Hex("FF"));
    ccTfrm->HexToBytes("", bytes);
    EXPECT_TRUE(bytes.isEmpty());

    bytes = "keep";
    EXPECT_THROW(ccTfrm->HexToBytes("01 2", bytes), EConvertError);
    EXPECT_EQ(bytes, "keep");

    QByteArray hex = "keep";
    ccTfrm->BytesToHex(Hex("00ABff"), hex);
    EXPECT_EQ(hex, "00ABFF");
    ccTfrm->BytesToHex(QByteArray(), hex);
    EXPECT_TRUE(hex.isEmpty());
}

TEST(LinkDelay, WaitsAtLeastTheTimeAndHandlesEvents) {
    EnsureWindows();
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    QElapsedTimer t;
    t.start();
    ccTfrm->Delay(30);
    EXPECT_GE(t.elapsed(), 30);
    EXPECT_TRUE(handled);

    handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    ccTfrm->Delay(0); // events are handled at least once
    EXPECT_TRUE(handled);
}

// Noise on an idle line: no exchange waits, so the bytes are dropped and the
// buffer keeps what the last exchange left in it; the next exchange is served.
TEST_F(LinkTest, BytesWhileNoExchangeWaitsAreDropped) {
    QByteArray reply;
    ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 0);
    const QByteArray noise(4096, char(0x55));
    for (int i = 0; i < 64; ++i) {
        ccTfrm->ComPort1->InjectReceived(noise);
        ccTfrm->Delay(0);
    }
    ccTfrm->Delay(5);
    EXPECT_EQ(ccTfrm->RxBuffer, Hex("01000200FD"));
    EXPECT_EQ(ccTfrm->ComPort1->InputCount(), 0); // read from the port as well
    ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 0);
    EXPECT_EQ(reply, Hex("01000200FD"));
}

// The selector's line hangs up (the far end of the pseudo-terminal closed):
// the port is closed while idle, the next exchange fails as on a closed port
// (nothing written, result 2), and opening the port anew on a selector that
// is back serves again.
TEST_F(LinkTest, AHungUpLineIsClosedAndTheNextExchangeFails) {
    QProcess first;
    const QString path = StartSelectorSim(first);
    ASSERT_FALSE(path.isEmpty());
    ccTfrm->ComPort1->Close();
    ccTfrm->ComPort1->SetPort(path);
    ccTfrm->ComPort1->Open();
    QByteArray reply;
    ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 20, reply), 0);

    first.kill();
    first.waitForFinished(5000);
    QElapsedTimer idle;
    idle.start();
    while (ccTfrm->ComPort1->Connected() && idle.elapsed() < kGenerousWaitMs)
        ccTfrm->Delay(20);
    EXPECT_FALSE(ccTfrm->ComPort1->Connected());

    MainFrm->ListBox2->clear();
    reply = "keep";
    EXPECT_EQ(ccTfrm->Transaction(2, "FE", false, true, 5, reply), 2);
    EXPECT_EQ(reply, "keep");
    EXPECT_EQ(LogLines(), QStringList{"-> 020001FEFF"});
    EXPECT_THROW(ccTfrm->RawExchange("V", 9, 10, reply), EComPort);

    QProcess second;
    const QString again = StartSelectorSim(second);
    ASSERT_FALSE(again.isEmpty());
    ccTfrm->ComPort1->SetPort(again);
    ccTfrm->ComPort1->Open();
    EXPECT_EQ(ccTfrm->Transaction(2, "FE", false, true, 20, reply), 0);
    ccTfrm->ComPort1->Close();
    second.kill();
    second.waitForFinished(5000);
}
