/*
 * Tests the message-box layer. MessageScript queues answers, records each text shown and can
 * auto-answer. MessageDlg uses a queued answer or the auto-answer, and when neither applies it
 * runs a real modal QMessageBox whose text is recorded as well. The fixture clears the script
 * before and after every test and switches auto-answer off, so no queued answer or record carries
 * into the next test. The last tests check that an exception thrown from an event handler or a
 * timer becomes an error box with the exception's text, and that the event loop keeps running
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/Application.h"
#include "platform/Errors.core.h"
#include "platform/Messages.h"
#include "platform/Wait.core.h"
#include "support/WaitFor.h"

namespace {

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override { MessageScript::Clear(); }
    void TearDown() override {
        MessageScript::Clear();
        // Auto-answer is reset by its own call, so a test that switched it on cannot leave the
        // next test's boxes answering themselves.
        MessageScript::SetAutoAnswer(false);
    }
};

TEST_F(MessagesTest, ScriptedAnswersAreReturnedInOrderAndTextsRecorded) {
    // Queued answers are used first in, first out: No goes to the first dialog and Cancel to the
    // second.
    MessageScript::Push(QMessageBox::No);
    MessageScript::Push(QMessageBox::Cancel);
    EXPECT_EQ(MessageDlg("Save?", TMsgDlgType::Confirmation, TMsgButtons::YesNo), QMessageBox::No);
    EXPECT_EQ(MessageDlg("Go on?", TMsgDlgType::Warning, TMsgButtons::YesNoCancel),
              QMessageBox::Cancel);
    EXPECT_EQ(MessageScript::Shown(), (QStringList{"Save?", "Go on?"}));
    EXPECT_EQ(MessageScript::Last(), "Go on?");
    MessageScript::Clear();
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
    EXPECT_EQ(MessageScript::Last(), "");
}

TEST_F(MessagesTest, AutoAnswerGivesTheDefaultButton) {
    MessageScript::SetAutoAnswer(true);
    // The default answer depends only on the button set, not on the dialog type: OK and OKCancel
    // give Ok, YesNo and YesNoCancel give Yes.
    EXPECT_EQ(MessageDlg("a", TMsgDlgType::Information, TMsgButtons::OK), QMessageBox::Ok);
    EXPECT_EQ(MessageDlg("b", TMsgDlgType::Warning, TMsgButtons::OKCancel), QMessageBox::Ok);
    EXPECT_EQ(MessageDlg("c", TMsgDlgType::Confirmation, TMsgButtons::YesNo), QMessageBox::Yes);
    EXPECT_EQ(MessageDlg("d", TMsgDlgType::Error, TMsgButtons::YesNoCancel), QMessageBox::Yes);
    // Auto-answered boxes are still recorded, one text per call.
    EXPECT_EQ(MessageScript::Shown().size(), 4);
}

// Without script and auto-answer the real modal box runs: check it and press a button.
TEST_F(MessagesTest, RealBoxShowsIconTextAndButtons) {
    struct Case {
        TMsgDlgType type;
        TMsgButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons set;
        QMessageBox::StandardButton press;
    };
    // Each dialog type maps to one icon: Error to Critical, Warning to Warning, Information to
    // Information, and Confirmation to Question. The pressed button is not always the first in the
    // set, so the returned value must come from the click.
    const Case cases[] = {
        {TMsgDlgType::Error, TMsgButtons::OK, QMessageBox::Critical, QMessageBox::Ok,
         QMessageBox::Ok},
        {TMsgDlgType::Warning, TMsgButtons::OKCancel, QMessageBox::Warning,
         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel},
        {TMsgDlgType::Information, TMsgButtons::YesNo, QMessageBox::Information,
         QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
        {TMsgDlgType::Confirmation, TMsgButtons::YesNoCancel, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No},
    };
    for (const Case& c : cases) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons set;
        QString text;
        // The timer fires inside MessageDlg's modal loop 20 ms after it is queued. It reads the
        // active modal box, then clicks the chosen button, which ends that loop so MessageDlg can
        // return.
        QTimer::singleShot(20, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            set = box->standardButtons();
            text = box->text();
            box->button(c.press)->click();
        });
        EXPECT_EQ(MessageDlg("Real box", c.type, c.buttons), c.press);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(set, c.set);
        EXPECT_EQ(text, "Real box");
    }
    // Real boxes are recorded too: four cases give four texts.
    EXPECT_EQ(MessageScript::Shown().size(), 4);
}

class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        // The throw happens inside Qt's event dispatch, not in test code.
        if (e->type() == QEvent::User) throw EComPort("Cannot open serial port COM9");
        return QObject::event(e);
    }
};

TEST_F(MessagesTest, ExceptionInAHandlerShowsAnErrorBoxAndTheProgramGoesOn) {
    // Two answers are queued, one for each error box the two throws should raise.
    MessageScript::Push(QMessageBox::Ok);
    MessageScript::Push(QMessageBox::Ok);
    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    bool later = false;
    // This runs after the posted User event has been delivered, so the port error is recorded
    // first and this standard exception's text second.
    QTimer::singleShot(5, [] { throw std::runtime_error("'x' is not a valid integer value"); });
    // This only runs if the loop survived both throws. The wait below polls in 10 ms slices until
    // it sets the flag or the generous limit runs out.
    QTimer::singleShot(30, [&] { later = true; });
    QElapsedTimer clock;
    clock.start();
    while (!later && clock.elapsed() < kGenerousWaitMs)
        WaitProcessingEvents(10);
    EXPECT_TRUE(later) << "the timer after the one that threw did not run";
    EXPECT_EQ(MessageScript::Shown(),
              (QStringList{"Cannot open serial port COM9", "'x' is not a valid integer value"}));
}

TEST_F(MessagesTest, HandleExceptionShowsTheText) {
    MessageScript::SetAutoAnswer(true);
    // The box text quotes the value given to EConvertError, in the same format StrToInt uses for
    // its rejections.
    TApplication::HandleException(EConvertError("$zz"));
    EXPECT_EQ(MessageScript::Last(), "'$zz' is not a valid integer value");
}

} // namespace
