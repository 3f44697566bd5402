// Address and PIN dialogs against the simulated selector.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <memory>

#include "editor/MainFrm.h"
#include "link/AddrFrm.h"
#include "link/PinFrm.h"
#include "link/ccTfrm.h"
#include "platform/ComPort.h"
#include "platform/Globals.core.h"
#include "platform/Messages.h"
#include "platform/SpinEdit.h"
#include "support/SimSelector.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

// Name under which the simulated selector is registered as a virtual port; the link's COM port
// opens it like a real one.
const QString SimPort = QStringLiteral("SIM-DIALOGS");

// A selector at address 2 on an open port, English texts, boxes answered OK.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both globals are saved first so TearDown can restore them whatever the test changes.
        savedBase_ = LanguageBase;
        savedAddress_ = DeviceAddress;
        // LanguageBase must be set before init_language below, which takes the captions from the
        // string table at that base.
        LanguageBase = 1000;
        DeviceAddress = 2;
        TComPort::RegisterVirtualPort(SimPort, &sim);
        link = std::make_unique<TccTfrm>();
        // ccTfrm is the global link the dialogs use; it points at the fixture's link for the
        // length of the test.
        ccTfrm = link.get();
        link->ComPort1->SetPort(SimPort);
        link->ComPort1->Open();
        MessageScript::Clear();
        // Auto-answer makes message boxes return at once, with their texts kept for
        // MessageScript::Shown and Last.
        MessageScript::SetAutoAnswer(true);
        addr.init_language();
        pin.init_language();
    }

    void TearDown() override {
        link->ComPort1->Close();
        // Cleared before link is reset, so no global is left pointing at a destroyed link.
        ccTfrm = nullptr;
        // A case that ended early leaves no global on the fixture's dialogs.
        if (AddrFrm == &addr) AddrFrm = nullptr;
        if (PinFrm == &pin) PinFrm = nullptr;
        link.reset();
        // Unregistered only after the link and its port are gone.
        TComPort::RegisterVirtualPort(SimPort, nullptr);
        MessageScript::SetAutoAnswer(false);
        MessageScript::Clear();
        LanguageBase = savedBase_;
        DeviceAddress = savedAddress_;
    }

    // Headers of the frames the selector received, in order.
    QList<int> Headers() const {
        // Byte 3 of each frame is its header; byte 0 is the address, which AddressChangeFrom2To3
        // checks.
        QList<int> headers;
        for (const QByteArray& f : sim.Frames())
            headers << quint8(f[3]);
        return headers;
    }

    void FillPins(const QString& current, const QString& fresh, const QString& confirm) {
        // setText skips the key handling that upper-cases typed letters, so the text reaches
        // Button1Click exactly as given.
        pin.Edit1->setText(current);
        pin.Edit2->setText(fresh);
        pin.Edit3->setText(confirm);
    }

    bool PinEditsEmpty() const {
        return pin.Edit1->text().isEmpty() && pin.Edit2->text().isEmpty() &&
               pin.Edit3->text().isEmpty();
    }

    // Declared before link and the dialogs, so it is destroyed after them.
    SimSelector sim;
    std::unique_ptr<TccTfrm> link;
    TAddrFrm addr;
    TPinFrm pin;

private:
    int savedBase_ = 0;
    quint8 savedAddress_ = 2;
};

// Turns hex text into the bytes a frame carries, such as "03" into the single byte 3.
QByteArray Hex(const char* text) {
    return QByteArray::fromHex(text);
}

} // namespace

// ---------------------------------------------------------------- address

TEST_F(DialogTest, AddressDialogCaptionsComeFromTheStringTable) {
    // The captions come from the table at base 1000 loaded in SetUp.
    EXPECT_EQ(addr.windowTitle(), QStringLiteral("ccTalk address"));
    EXPECT_EQ(addr.Label1->text(), QStringLiteral("Current address :"));
    EXPECT_EQ(addr.Label2->text(), QStringLiteral("New address :"));
    EXPECT_EQ(addr.Button1->text(), QStringLiteral("OK"));
    EXPECT_EQ(addr.Button2->text(), QStringLiteral("Cancel"));
    // The new address may range from 2 to 254.
    EXPECT_EQ(addr.SpinEdit1->MinValue(), 2);
    EXPECT_EQ(addr.SpinEdit1->MaxValue(), 254);
    EXPECT_EQ(addr.size(), QSize(224, 128));
    EXPECT_EQ(addr.objectName(), QStringLiteral("TAddrFrm"));
    EXPECT_FALSE(addr.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(DialogTest, AddressDialogShowsTheCurrentAddressOnEachOpening) {
    DeviceAddress = 17;
    // Each show copies DeviceAddress into Label3 and the spin edit, so the second opening shows 4,
    // not 17.
    addr.show();
    EXPECT_EQ(addr.Label3->text(), QStringLiteral("17"));
    EXPECT_EQ(addr.SpinEdit1->Value(), 17);
    // Cancel sends nothing and leaves the address unchanged.
    addr.Button2Click();
    EXPECT_FALSE(addr.isVisible());
    EXPECT_TRUE(sim.Frames().isEmpty());
    EXPECT_EQ(DeviceAddress, 17);

    DeviceAddress = 4;
    addr.show();
    EXPECT_EQ(addr.Label3->text(), QStringLiteral("4"));
    EXPECT_EQ(addr.SpinEdit1->Value(), 4);
    addr.Button2Click();
}

TEST_F(DialogTest, AddressChangeFrom2To3MovesEveryLaterRequestTo3) {
    addr.show();
    addr.SpinEdit1->SetValue(3);
    addr.Button1Click();

    ASSERT_EQ(sim.Frames().size(), 1);
    // The single request, header 251, still goes to the old address 2, with the new address 3 as
    // its only data byte.
    EXPECT_EQ(sim.Frames()[0], SimSelector::Frame(2, 251, Hex("03")));
    EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("Address changed")});
    EXPECT_EQ(DeviceAddress, 3);
    EXPECT_EQ(sim.Address(), 3);
    EXPECT_FALSE(addr.isVisible());

    // The PIN dialog and any other request now address 3, and 3 answers.
    sim.ClearRecords();
    MessageScript::Clear();
    FillPins("12345678", "0000ABCD", "0000ABCD");
    pin.Button1Click();
    EXPECT_EQ(MessageScript::Last(), QStringLiteral("Operation finished"));
    QByteArray reply;
    // One plain request after the PIN change's 218 and 219 makes three frames, and each must carry
    // address 3.
    EXPECT_EQ(link->Transaction(DeviceAddress, QByteArray(1, char(254)), true, true, 5, reply), 0);
    ASSERT_EQ(sim.Frames().size(), 3);
    for (const QByteArray& f : sim.Frames())
        EXPECT_EQ(quint8(f[0]), 3) << f.toHex().toStdString();

    addr.show();
    // Reopening now shows the new address.
    EXPECT_EQ(addr.Label3->text(), QStringLiteral("3"));
    addr.Button2Click();
}

TEST_F(DialogTest, FailedAddressChangeKeepsTheAddress) {
    const SimFault faults[] = {SimFault::NoAnswer, SimFault::Nak, SimFault::BadChecksum};
    for (SimFault fault : faults) {
        // Faults are cleared on each pass so only the one under test acts, and only on header 251.
        sim.ClearFaults();
        sim.InjectFault(fault, true, 251);
        MessageScript::Clear();
        addr.show();
        addr.SpinEdit1->SetValue(9);
        addr.Button1Click();
        EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("Error write address")})
            << int(fault);
        EXPECT_EQ(DeviceAddress, 2) << int(fault);
        // The dialog closes after a failure too; only the message and the kept address differ from
        // a success.
        EXPECT_FALSE(addr.isVisible()) << int(fault);
    }
}

TEST_F(DialogTest, AddressChangeWithThePortClosedTimesOut) {
    // With the port closed nothing reaches the selector: the request times out and the address
    // stays 2.
    link->ComPort1->Close();
    addr.show();
    addr.SpinEdit1->SetValue(5);
    addr.Button1Click();
    EXPECT_EQ(MessageScript::Last(), QStringLiteral("Error write address"));
    EXPECT_EQ(DeviceAddress, 2);
    EXPECT_TRUE(sim.Frames().isEmpty());
}

// ---------------------------------------------------------------- PIN

TEST_F(DialogTest, PinDialogCaptionsAndEdits) {
    EXPECT_EQ(pin.windowTitle(), QStringLiteral("PIN"));
    EXPECT_EQ(pin.Label1->text(), QStringLiteral("Enter PIN :"));
    EXPECT_EQ(pin.Label2->text(), QStringLiteral("Enter new PIN :"));
    EXPECT_EQ(pin.Label3->text(), QStringLiteral("Confirm new PIN :"));
    EXPECT_EQ(pin.size(), QSize(240, 139));
    EXPECT_EQ(pin.objectName(), QStringLiteral("TPinFrm"));
    for (QLineEdit* e : {pin.Edit1, pin.Edit2, pin.Edit3}) {
        // Each edit takes at most eight characters, shown as '*'.
        EXPECT_EQ(e->maxLength(), 8);
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        EXPECT_EQ(e->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, e), '*');
    }
}

TEST_F(DialogTest, PinEditsMakeTypedLettersUpperCase) {
    pin.show();
    // A QByteArray made from a literal holds its nine characters without the terminator; each one
    // goes through a real key press, which the edit upper-cases.
    for (char c : QByteArray("ab12cdef9")) {
        const QString text(QChar::fromLatin1(c));
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(pin.Edit2, &press);
    }
    // maxLength 8 refuses the ninth key.
    EXPECT_EQ(pin.Edit2->text(), QStringLiteral("AB12CDEF")); // the ninth is refused
    pin.Button2Click();
}

TEST_F(DialogTest, PinChecksRunInOrderAndStopAtTheFirstFailure) {
    struct Case {
        const char* current;
        const char* fresh;
        const char* confirm;
        const char* message;
    };
    // Checks run in order: the length of all three edits, then their characters, then the
    // confirmation; the row marked length first has a bad character in the current PIN but a
    // seven-character new PIN, and the length error wins.
    const Case cases[] = {
        {"12345678", "1234567", "1234567", "Incorrect password length"},
        {"1234567G", "1234567", "12345678", "Incorrect password length"}, // length first
        {"", "12345678", "12345678", "Incorrect password length"},
        {"12345678", "12345678", "1234567", "Incorrect password length"},
        {"1234567G", "12345678", "12345678", "Incorrect password character"},
        {"12345678", "1234567G", "1234567H", "Incorrect password character"}, // before confirmation
        {"12345678", "12345678", "1234 678", "Incorrect password character"},
        {"12345678", "ABCDEF01", "ABCDEF02", "Confirmation error"},
    };
    pin.show();
    for (const Case& c : cases) {
        MessageScript::Clear();
        FillPins(c.current, c.fresh, c.confirm);
        pin.Button1Click();
        EXPECT_EQ(MessageScript::Shown(), QStringList{QString::fromLatin1(c.message)})
            << c.current << " " << c.fresh << " " << c.confirm;
        // Each failure clears all three edits and keeps the dialog open.
        EXPECT_TRUE(PinEditsEmpty());
        EXPECT_TRUE(pin.isVisible());
    }
    // No failed check sends anything.
    EXPECT_TRUE(sim.Frames().isEmpty());
    pin.Button2Click();
}

TEST_F(DialogTest, WrongCurrentPinSendsNo219) {
    pin.show();
    // The simulated selector's PIN is 12345678, so 87654321 fails its check.
    FillPins("87654321", "ABCDEF01", "ABCDEF01");
    pin.Button1Click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("Wrong Password")});
    // Only the 218 with the typed PIN goes out; no 219 follows.
    EXPECT_EQ(Headers(), QList<int>{218});
    EXPECT_EQ(sim.Frames()[0], SimSelector::Frame(2, 218, Hex("87654321")));
    EXPECT_EQ(sim.Pin(), Hex("12345678"));
    EXPECT_TRUE(PinEditsEmpty());
    EXPECT_TRUE(pin.isVisible());
    pin.Button2Click();
}

TEST_F(DialogTest, PinChangeSendsCurrentThenNewPin) {
    pin.show();
    FillPins("12345678", "abcdef01", "ABCDEF01"); // lower case counts as upper case
    // 218 checks the current PIN, then 219 sends the new one in upper case.
    pin.Button1Click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("Operation finished")});
    ASSERT_EQ(sim.Frames().size(), 2);
    EXPECT_EQ(sim.Frames()[0], SimSelector::Frame(2, 218, Hex("12345678")));
    EXPECT_EQ(sim.Frames()[1], SimSelector::Frame(2, 219, Hex("ABCDEF01")));
    EXPECT_EQ(sim.Pin(), Hex("ABCDEF01"));
    EXPECT_TRUE(PinEditsEmpty());
    EXPECT_FALSE(pin.isVisible());
    // A success closes the dialog as accepted.
    EXPECT_EQ(pin.result(), QDialog::Accepted);
}

TEST_F(DialogTest, RefusedNewPinKeepsTheDialogOpen) {
    // The selector refuses only the 219, after accepting the 218.
    sim.InjectFault(SimFault::Nak, true, 219);
    pin.show();
    FillPins("12345678", "ABCDEF01", "ABCDEF01");
    pin.Button1Click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("Error write password")});
    EXPECT_EQ(Headers(), (QList<int>{218, 219}));
    EXPECT_TRUE(PinEditsEmpty());
    EXPECT_TRUE(pin.isVisible());
    pin.Button2Click();
    EXPECT_EQ(pin.result(), QDialog::Rejected);
}

TEST_F(DialogTest, PinChangeWithThePortClosedReportsWrongPassword) {
    // With the port closed the 218 check already fails, so the message is Wrong Password rather
    // than a write error, and nothing is sent.
    link->ComPort1->Close();
    FillPins("12345678", "ABCDEF01", "ABCDEF01");
    pin.Button1Click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("Wrong Password")});
    EXPECT_TRUE(sim.Frames().isEmpty());
}

TEST_F(DialogTest, OpeningThePinDialogEmptiesItsEdits) {
    FillPins("1", "2", "3");
    // Each show clears any text left in the edits.
    pin.show();
    EXPECT_TRUE(PinEditsEmpty());
    pin.Button2Click();
}

// The main window's Button8 and Button9 open the dialogs modally.
TEST_F(DialogTest, MainWindowButtonsOpenTheDialogs) {
    TMainFrm main;
    // The main window reaches the dialogs through these globals; pointing them at the fixture's
    // dialogs lets the test watch them.
    AddrFrm = &addr;
    PinFrm = &pin;
    const std::pair<const char*, QDialog*> cases[] = {{"Button8", &addr}, {"Button9", &pin}};
    for (const auto& [name, dialog] : cases) {
        auto* button = main.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        bool shownModal = false;
        // Queued before the click, so it runs inside the modal dialog's own event loop: it records
        // that the dialog is visible and modal, then rejects it so that click returns.
        QTimer::singleShot(0, dialog, [dialog, &shownModal] {
            shownModal = dialog->isVisible() && dialog->isModal();
            dialog->reject();
        });
        button->click();
        EXPECT_TRUE(shownModal) << name;
        EXPECT_FALSE(dialog->isVisible()) << name;
    }
    AddrFrm = nullptr;
    PinFrm = nullptr;
    // Opening either dialog sends nothing.
    EXPECT_TRUE(sim.Frames().isEmpty());
}

TEST(PinFrm, IsHexPinLooksAtTheFirstEightCharacters) {
    // Only the first eight characters count, and each must be 0 to 9 or A to F: lower case, spaces
    // and fewer than eight characters fail, while text after the eighth is ignored.
    const std::pair<const char*, bool> cases[] = {
        {"0123ABCD", true},  {"FFFFFFFF", true},  {"89ABCDEF", true},
        {"0123ABCG", false}, {"0123abcd", false}, {"0123 567", false},
        {"1234567", false},  {"", false},         {"12345678XYZ", true},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TPinFrm::IsHexPin(QString::fromLatin1(text)), expected) << text;
}
