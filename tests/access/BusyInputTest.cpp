// The user's clicks and keys on the main window while an exchange waits for
// its reply: they are refused, and the controls keep their look.
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <optional>
#include <utility>

#include "link/AddrFrm.h"
#include "link/PinFrm.h"
#include "platform/SpinEdit.h"

#include "AccessFixture.h"
#include "support/BusyIndication.h"
#include "support/UserInput.h"

namespace {

using BusyInput = SimTest;

TEST_F(BusyInput, ClicksAndKeysDuringAnExchangeAreRefused) {
    m->TabbedNotebook1->setCurrentWidget(m->Edit1->parentWidget()); // the Comm. log page
    m->Edit1->setText(QStringLiteral("FE"));
    int frames = 0;
    bool notebookEnabled = false;
    QObject::connect(&sim, &SimSelector::FrameReceived, [&](const QByteArray&) {
        ++frames;
        notebookEnabled = m->TabbedNotebook1->isEnabled(); // no disabled look for a short one
        Click(m->Button1);                                 // "Clear log" would ask first
        Type(m->Edit1, QStringLiteral("12"));
    });
    QByteArray reply;
    ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 0);
    LetBusyIndicationEnd();
    ASSERT_EQ(frames, 1);
    EXPECT_TRUE(notebookEnabled);
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
    EXPECT_EQ(m->Edit1->text(), QStringLiteral("FE"));

    // Once the exchange is over the same input gets through.
    QObject::disconnect(&sim, &SimSelector::FrameReceived, nullptr, nullptr);
    Type(m->Edit1, QStringLiteral("12"));
    EXPECT_EQ(m->Edit1->text(), QStringLiteral("FE12"));
    Click(m->Button1);
    EXPECT_EQ(MessageScript::Shown().size(), 1);
}

// A run of exchanges longer than the delay of the disabled look: the
// controls look disabled until it has ended, then the keyboard focus is
// where the user left it.
TEST_F(BusyInput, TheFocusComesBackAfterALongRun) {
    m->TabbedNotebook1->setCurrentWidget(m->Edit1->parentWidget()); // the Comm. log page
    m->Edit1->setFocus();
    ASSERT_EQ(m->focusWidget(), m->Edit1);

    sim.InjectFault(SimFault::NoAnswer, true);
    QElapsedTimer run;
    run.start();
    QByteArray reply;
    while (run.elapsed() < TMainFrm::BusyGreyAfterMs + 200)
        ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 2);
    EXPECT_FALSE(m->TabbedNotebook1->isEnabled());
    EXPECT_NE(m->focusWidget(), m->Edit1);
    LetBusyIndicationEnd();
    EXPECT_TRUE(m->TabbedNotebook1->isEnabled());
    EXPECT_EQ(m->focusWidget(), m->Edit1);
}

// The address and PIN dialogs: OK given twice in quick succession (Return
// Return, or two clicks) sends one request; the second press comes while the
// first request waits and is refused.
struct DialogCase {
    const char* name;
    QDialog* (*Open)();
    QWidget* (*Target)(); // what the user presses
    int key;              // 0: a click
    QStringList headers;  // the frames the selector receives
    int boxText;          // the one box shown
};

QDialog* OpenAddress() {
    if (!AddrFrm) AddrFrm = new TAddrFrm;
    AddrFrm->show();
    AddrFrm->SpinEdit1->SetValue(3);
    return AddrFrm;
}

QDialog* OpenPin() {
    if (!PinFrm) PinFrm = new TPinFrm;
    PinFrm->show();
    PinFrm->Edit1->setText(QStringLiteral("12345678"));
    PinFrm->Edit2->setText(QStringLiteral("87654321"));
    PinFrm->Edit3->setText(QStringLiteral("87654321"));
    return PinFrm;
}

class DialogInput : public SimTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogInput, OkPressedTwiceSendsOnce) {
    const DialogCase& c = GetParam();
    QDialog* d = c.Open();
    QWidget* target = c.Target();
    auto press = [&] {
        if (c.key)
            PressKey(target, c.key);
        else
            Click(target);
    };
    bool pressedAgain = false;
    ccTfrm->PollObserver = [&](int) {
        if (std::exchange(pressedAgain, true)) return;
        press();
    };
    press();
    ccTfrm->PollObserver = nullptr;
    d->hide();

    EXPECT_TRUE(pressedAgain);
    EXPECT_EQ(Headers(sim), c.headers);
    EXPECT_EQ(MessageScript::Shown(), QStringList{LoadText(c.boxText)});
}

QWidget* AddressEdit() {
    return AddrFrm->SpinEdit1;
}
QWidget* AddressOk() {
    return AddrFrm->Button1;
}
QWidget* PinEdit() {
    return PinFrm->Edit3;
}
QWidget* PinOk() {
    return PinFrm->Button1;
}

const QStringList AddressChange{QStringLiteral("251")};
const QStringList PinChange{QStringLiteral("218"), QStringLiteral("219")};

INSTANTIATE_TEST_SUITE_P(
    Guard, DialogInput,
    ::testing::Values(DialogCase{"AddressReturnReturn", OpenAddress, AddressEdit, Qt::Key_Return,
                                 AddressChange, 52},
                      DialogCase{"AddressTwoClicks", OpenAddress, AddressOk, 0, AddressChange, 52},
                      DialogCase{"PinReturnReturn", OpenPin, PinEdit, Qt::Key_Return, PinChange,
                                 192},
                      DialogCase{"PinTwoClicks", OpenPin, PinOk, 0, PinChange, 192}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// A close of the main window while an exchange waits is refused without a
// question: the work goes on and shows its result. Once it is over, the
// close asks as before.
TEST_F(BusyInput, CloseDuringAnExchangeIsRefused) {
    // A close as the window system asks for it.
    auto close = [&] {
        QCloseEvent event;
        QApplication::sendEvent(m, &event);
        return event.isAccepted();
    };
    std::optional<bool> closedInWait;
    ccTfrm->PollObserver = [&](int) {
        if (!closedInWait) closedInWait = close();
    };
    MessageScript::Push(QMessageBox::Yes);
    QByteArray reply;
    EXPECT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 0);
    ccTfrm->PollObserver = nullptr;
    EXPECT_EQ(closedInWait, std::optional<bool>(false));
    EXPECT_TRUE(MessageScript::Shown().isEmpty());

    MessageScript::Clear();
    MessageScript::Push(QMessageBox::No);
    EXPECT_FALSE(close());
    EXPECT_EQ(MessageScript::Shown(), QStringList{LoadText(67)});
}

} // namespace
