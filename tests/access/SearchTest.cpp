// The Search and the identification against the simulated selector.
#include <QApplication>
#include <QTimer>
#include <QToolButton>

#include "AccessFixture.h"
#include "platform/ScrewPanel.h"
#include "support/BusyIndication.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"
#include "tools/DwnlFrm.h"

namespace {

using Search = SimTest;

// Counts the events handled during a Search while the notebook or the tool
// bar of the main window could take the user's input.
class OpenWindowWatch {
public:
    // A 1 ms timer fires only while the event loop runs during the Search. ticks shows that the
    // loop ran, and open counts the ticks on which TakesInput held for the notebook or, when
    // present, the third screw panel.
    OpenWindowWatch() {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            ++ticks;
            const TMainFrm* m = MainFrm;
            if (TakesInput(m->TabbedNotebook1) || (m->ScrewPanel3 && TakesInput(m->ScrewPanel3)))
                ++open;
        });
        m_timer.start();
    }
    int ticks = 0;
    int open = 0;

private:
    QTimer m_timer;
};

// With the selector at 5, the first frame goes to address 2 with header 246 and does not reach it.
// The address poll then finds 5, which is kept in both address globals and stored as "05" with the
// port in the settings.
TEST_F(Search, SelectorAtAddress5OnConfiguredPort) {
    sim.SetAddress(5);
    OpenWindowWatch watch;
    m->SpeedButton11Click();

    EXPECT_EQ(MessageScript::Shown(),
              QStringList{QStringLiteral("Coin selector with address 5 found at  COM3")});
    EXPECT_GT(watch.ticks, 0);
    EXPECT_EQ(watch.open, 0);
    EXPECT_EQ(DeviceAddress, 5);
    EXPECT_EQ(MonitorAddress, 5);
    EXPECT_EQ(m->ShowMessages, 1);
    EXPECT_TRUE(m->TabbedNotebook1->isEnabled());
    EXPECT_EQ(Setting(QStringLiteral("ccTalkAddr")), QStringLiteral("05"));
    EXPECT_EQ(Setting(QStringLiteral("ComPort")), QStringLiteral("COM3"));
    // The quiet try asked address 2 first; the scan polled address 0.
    ASSERT_GE(sim.Frames().size(), 3);
    EXPECT_EQ(sim.Frames()[0], SimSelector::Frame(2, 246));
    EXPECT_TRUE(sim.Frames().contains(SimSelector::Frame(0, 254)));
    EXPECT_TRUE(sim.Frames().contains(SimSelector::Frame(0, 253)));
}

// When the simulator keeps address 2 the first try succeeds, no frame with header 253 is sent, and
// the masks set on the simulator reach AccessMasks.
TEST_F(Search, QuietTryFindsSelectorAtAddress2) {
    sim.SetMasks(0xFB, 0xFB, 0xFF, 0xFE);
    m->SpeedButton11Click();

    EXPECT_EQ(MessageScript::Shown(),
              QStringList{QStringLiteral("Coin selector with address 2 found at  COM3")});
    EXPECT_EQ(Count(QStringLiteral("253")), 0); // no address poll needed
    EXPECT_EQ(m->AccessMasks, (std::array<quint8, 4>{0xFB, 0xFB, 0xFF, 0xFE}));
}

// Two devices answering the address poll make the Search fail with a message carrying a trailing
// 2. DeviceAddress is set back to 2 and the notebook is enabled again.
TEST_F(Search, TwoSelectorsAnsweringTheAddressPoll) {
    sim.SetAddress(5);
    sim.InjectFault(SimFault::SecondDevice);
    m->SpeedButton11Click();

    EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("Coin selector not found!2")});
    EXPECT_EQ(DeviceAddress, 2);
    EXPECT_TRUE(m->TabbedNotebook1->isEnabled());
}

// With ShowMessages 0 the maker check still fails IdentifySelector but shows nothing; with 1 it
// shows one box.
TEST_F(Search, AnotherMakerIsReportedOnlyWithShowMessages) {
    sim.SetMakerId("Acme");
    m->ShowMessages = 0;
    EXPECT_FALSE(m->IdentifySelector());
    EXPECT_TRUE(MessageScript::Shown().isEmpty());

    m->ShowMessages = 1;
    EXPECT_FALSE(m->IdentifySelector());
    EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("This is not Corvanti device")});

    // The Search's quiet try stays silent; the identification after the
    // address poll tells it once.
    MessageScript::Clear();
    MessageScript::SetAutoAnswer(true);
    m->SpeedButton11Click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("This is not Corvanti device")});
}

// The type check is case-sensitive and needs the whole string. The refused type leaves ComPort at
// COM1 because the port is written only after the type check passes.
TEST_F(Search, DeviceTypeMustMatchExactly) {
    EXPECT_TRUE(m->IsSupportedType(QStringLiteral("QV36")));
    EXPECT_FALSE(m->IsSupportedType(QStringLiteral("qv36")));
    EXPECT_FALSE(m->IsSupportedType(QStringLiteral("QV3")));
    EXPECT_EQ(m->ListBox6->count(), 2);
    EXPECT_EQ(m->ListBox6->item(1)->text(), QStringLiteral("QV36"));

    sim.SetDeviceType("qv36");
    EXPECT_FALSE(m->IdentifySelector());
    EXPECT_EQ(MessageScript::Shown(),
              QStringList{QStringLiteral("Coin selector is not compatible with this software.")});
    EXPECT_EQ(Setting(QStringLiteral("ComPort")), QStringLiteral("COM1")); // not written
}

// When the request listed as "255/8" gets no answer, identification fails with the unknown-device
// box.
TEST_F(Search, DeviceTypeWithoutAnswer) {
    sim.InjectFault(SimFault::NoAnswer, false, 255, 8);
    EXPECT_FALSE(m->IdentifySelector());
    EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("Unknown Corvanti device")});
}

// The requests go out in the order the Headers list gives, and each answer fills its label. The
// masks read from the simulator replace 1, 2, 3, 4, address and port reach the settings, and a
// successful identification shows no box.
TEST_F(Search, IdentificationFillsThePanelInOrder) {
    sim.SetMasks(0x12, 0x34, 0x56, 0x78);
    m->AccessMasks = {1, 2, 3, 4};
    ASSERT_TRUE(m->IdentifySelector());

    EXPECT_EQ(m->Label58->text(), QStringLiteral("QV36-STD"));
    EXPECT_EQ(m->Label59->text(), QStringLiteral("1234567"));
    EXPECT_EQ(m->Label60->text(), QStringLiteral("B0101"));
    EXPECT_EQ(m->Label64->text(), QStringLiteral("1.02"));
    EXPECT_EQ(m->Label65->text(), QStringLiteral("14/3/2009"));
    EXPECT_EQ(m->Label66->text(), QStringLiteral("15/6/2020"));
    EXPECT_EQ(m->AccessMasks, (std::array<quint8, 4>{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(Headers(sim), (QStringList{"246", "255/8", "244", "242", "192", "241", "196", "170",
                                         "195", "170", "255/2"}));
    EXPECT_EQ(sim.Frames().last(), QByteArray::fromHex("020401FF0207740479"));
    EXPECT_EQ(Setting(QStringLiteral("ccTalkAddr")), QStringLiteral("02"));
    EXPECT_EQ(Setting(QStringLiteral("ComPort")), QStringLiteral("COM3"));
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
}

// Serial bytes FFFFFF show as "Not programmed" instead of a number.
TEST_F(Search, SerialFFFFFFIsNotProgrammed) {
    sim.SetSerialBytes(QByteArray::fromHex("FFFFFF"));
    ASSERT_TRUE(m->IdentifySelector());
    EXPECT_EQ(m->Label59->text(), QStringLiteral("Not programmed"));
}

// No answer to header 242 and a one-byte reply to 196 do not fail the identification. Label59 and
// Label65 lose their "old" text and stay empty, while Label66 is still filled.
TEST_F(Search, InformationWithoutUsableAnswerLeavesLabelEmpty) {
    m->Label59->setText(QStringLiteral("old"));
    m->Label65->setText(QStringLiteral("old"));
    sim.InjectFault(SimFault::NoAnswer, false, 242);
    sim.InjectFault(SimFault::ShortReply, false, 196);
    sim.SetShortReplyBytes(1);
    ASSERT_TRUE(m->IdentifySelector());
    EXPECT_EQ(m->Label59->text(), QString());
    EXPECT_EQ(m->Label65->text(), QString());
    EXPECT_EQ(m->Label66->text(), QStringLiteral("15/6/2020"));
}

struct MaskCase {
    SimFault fault;
    const char* text;
};

// The names are indexed by the fault's integer value, so their order has to follow SimFault's.
void PrintTo(const MaskCase& c, std::ostream* os) {
    const char* names[] = {"no_answer",     "bad_checksum", "nak",        "noise",
                           "second_device", "delay",        "short_reply"};
    *os << names[int(c.fault)];
}

class MaskRead : public SimTest, public ::testing::WithParamInterface<MaskCase> {};

// Each mask-read failure makes IdentifySelector return false, shows exactly one box and zeroes
// AccessMasks, replacing the 9, 9, 9, 9 set beforehand.
TEST_P(MaskRead, FailureIsReportedAndMasksStayClear) {
    sim.SetMasks(0xFF, 0xFF, 0xFF, 0xFF);
    m->AccessMasks = {9, 9, 9, 9};
    sim.InjectFault(GetParam().fault, false, 255, 2);
    EXPECT_FALSE(m->IdentifySelector());
    EXPECT_EQ(MessageScript::Shown(), QStringList{QString::fromLatin1(GetParam().text)});
    EXPECT_EQ(m->AccessMasks, (std::array<quint8, 4>{0, 0, 0, 0}));
    // The port and the address were written before the masks were read.
    EXPECT_EQ(Setting(QStringLiteral("ComPort")), QStringLiteral("COM3"));
}

// A NAK or a short reply gives the mask read error with 0. No answer and a bad checksum give the
// communication error with 2 and 1.
INSTANTIATE_TEST_SUITE_P(
    Faults, MaskRead,
    ::testing::Values(MaskCase{SimFault::Nak, "Error reading read/write masks0"},
                      MaskCase{SimFault::ShortReply, "Error reading read/write masks0"},
                      MaskCase{SimFault::NoAnswer, "Communication error2"},
                      MaskCase{SimFault::BadChecksum, "Communication error1"}));

// Each listed port is asked with 'V' at both rates until one answers. The simulator's two 'V'
// bytes yield one boot record, so the 'V' at the rate it does not use is not taken as a request.
// No declines the upgrade; the port is then left connected on COM2 at 9600 and all three ports are
// listed.
TEST_F(Search, BootLoaderAt38400OnSecondOfThreePorts) {
    SimSelector& first = other1;
    SimSelector& third = other2;
    first.InjectFault(SimFault::NoAnswer, true);
    third.InjectFault(SimFault::NoAnswer, true);
    sim.SetBootBaud(38400);
    sim.SetBootMode(true);
    Attach({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM4")},
           {&first, &sim, &third});
    MessageScript::Push(QMessageBox::No);
    OpenWindowWatch watch;
    m->SpeedButton11Click();
    EXPECT_GT(watch.ticks, 0);
    EXPECT_EQ(watch.open, 0);

    EXPECT_EQ(
        MessageScript::Shown(),
        QStringList{QStringLiteral("Coin sel. is in the monitor mode! Do you want to upgrade?")});
    // The first port was asked at both rates, the second answered at 38400,
    // the third was not asked.
    EXPECT_EQ(first.ReceivedBytes().count('V'), 2);
    EXPECT_EQ(sim.ReceivedBytes().count('V'), 2);
    EXPECT_EQ(sim.BootRecords(), QList<QByteArray>{QByteArray("V")});
    EXPECT_EQ(third.ReceivedBytes().count('V'), 0);
    EXPECT_EQ(ccTfrm->ComPort1->Port(), QStringLiteral("COM2"));
    EXPECT_EQ(ccTfrm->ComPort1->BaudRate(), 9600);
    EXPECT_TRUE(ccTfrm->ComPort1->Connected());
    EXPECT_EQ(m->ListBox1->count(), 3);
    EXPECT_TRUE(m->TabbedNotebook1->isEnabled());
}

// The poll timer rejects whatever modal dialog becomes active, so the upgrade window cannot block
// the test, and records that dialog's object name. The port is back at 9600 afterwards.
TEST_F(Search, BootLoaderYesOpensTheFirmwareUpgrade) {
    if (!DwnlFrm) DwnlFrm = new TDwnlFrm(*MainFrm);
    sim.SetBootBaud(9600);
    sim.SetBootMode(true);
    MessageScript::Push(QMessageBox::Yes);
    QString opened;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = d->objectName();
            d->reject();
        }
    });
    poll.start();
    m->SpeedButton11Click();
    EXPECT_EQ(opened, QStringLiteral("TDwnlFrm"));
    EXPECT_EQ(ccTfrm->ComPort1->BaudRate(), 9600);
}

// In boot mode an unsupported device type counts as no selector found.
TEST_F(Search, BootLoaderWithUnsupportedTypeIsNotFound) {
    sim.SetDeviceType("XY12");
    sim.SetBootMode(true);
    m->SpeedButton11Click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("Coin selector not found!")});
}

// Without any port the Search still ends with the not-found box, the notebook enabled and
// ShowMessages at 1.
TEST_F(Search, NoPortAtAll) {
    Attach({}, {});
    m->SpeedButton11Click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("Coin selector not found!")});
    EXPECT_TRUE(m->TabbedNotebook1->isEnabled());
    EXPECT_EQ(m->ShowMessages, 1);
    EXPECT_EQ(m->ListBox1->count(), 0);
}

// A port that cannot be opened (a path with no simulator behind it) does not stop the Search,
// which goes on to COM5.
TEST_F(Search, PortThatCannotBeOpenedIsSkipped) {
    SimSelector& second = other1;
    second.SetAddress(7);
    Attach({QStringLiteral("/nonexistent/tty0"), QStringLiteral("COM5")}, {nullptr, &second});
    m->SpeedButton11Click();
    EXPECT_EQ(MessageScript::Shown(),
              QStringList{QStringLiteral("Coin selector with address 7 found at  COM5")});
}

// An undecodable base year makes the Search throw, and even on that path the notebook is enabled
// and ShowMessages is 1 again.
TEST_F(Search, ErrorInsideTheSearchStillEnablesTheNotebook) {
    sim.SetBaseYear("20X0"); // the date cannot be decoded
    EXPECT_THROW(m->SpeedButton11Click(), std::exception);
    EXPECT_TRUE(m->TabbedNotebook1->isEnabled());
    EXPECT_EQ(m->ShowMessages, 1);
}

// A configured port that the system does not list is scanned first, so a
// selector at another address on it is found.
TEST_F(Search, ConfiguredPortThatIsNotListedIsScannedFirst) {
    sim.SetAddress(5);
    TComPort::RegisterVirtualPort(QStringLiteral("PTY-SIM"), &sim);
    registered << QStringLiteral("PTY-SIM");
    Attach({QStringLiteral("COM4")}, {nullptr}); // the system lists one dead port
    m->ComPortName = QStringLiteral("PTY-SIM");
    m->SpeedButton11Click();
    // Cleared at once, before the ASSERT below can end the test early, so the virtual port does
    // not stay configured on the main form.
    m->ComPortName.clear();
    EXPECT_EQ(MessageScript::Shown(),
              QStringList{QStringLiteral("Coin selector with address 5 found at  PTY-SIM")});
    ASSERT_EQ(m->ListBox1->count(), 2);
    EXPECT_EQ(m->ListBox1->item(0)->text(), QStringLiteral("PTY-SIM"));
    EXPECT_EQ(DeviceAddress, 5);
}

// A configured name found in the list under its full or short name adds nothing. One that exists
// but is not listed goes first, and a missing or empty one is dropped.
TEST_F(Search, PortsToScan) {
    struct Case {
        QString configured;
        QStringList listed, scanned;
    } cases[] = {
        {"/dev/null", {"null"}, {"null"}},              // listed under its short name
        {"null", {"null", "zero"}, {"null", "zero"}},   // listed as it stands
        {"/dev/zero", {"null"}, {"/dev/zero", "null"}}, // exists, not listed: first
        {"COM9", {"null"}, {"null"}},                   // does not exist
        {"", {"null"}, {"null"}},
    };
    for (const Case& c : cases) {
        TComPort::SetPortListForTests(c.listed);
        m->ComPortName = c.configured;
        EXPECT_EQ(m->PortsToScan(), c.scanned) << c.configured.toStdString();
    }
    m->ComPortName.clear();
}

// The identification cannot write the settings file (the disk is full): the
// Search button's handler shows the file error, the file stays as it was and
// the program goes on.
TEST_F(Search, SettingsFileThatCannotBeWrittenIsShownAndKeptAsItWas) {
    // TFileSizeLimit(16) caps file writes at 16 bytes inside the block, so saving the settings
    // fails. Going through the button's click, the error is shown as one "Write error" box with
    // the path and does not escape the handler.
    const QString path = dir.filePath(QStringLiteral("qv36.ini"));
    const QByteArray old = ReadAll(path);
    {
        TFileSizeLimit limit(16);
        ASSERT_TRUE(limit.Active());
        m->SpeedButton11->click();
    }
    ASSERT_EQ(MessageScript::Shown().size(), 1);
    EXPECT_EQ(MessageScript::Shown()[0], QStringLiteral("Write error: \"%1\"").arg(path));
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_TRUE(m->TabbedNotebook1->isEnabled());
    EXPECT_EQ(m->ShowMessages, 1);
}

} // namespace
