// The password dialog: upper case, "*", the length and character checks.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "AccessFixture.h"

namespace {

// Message boxes are recorded and answered automatically. The dialog's scripted answers are cleared
// before each test so none queued by an earlier test is used. TearDown turns automatic answering
// off again.
class PasswordDialog : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureWindows();
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(true);
        TPasswordDlg::ClearScript();
    }
    void TearDown() override {
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(false);
    }
    // Sends one key press per character with key code 0 and only the text set, so the edit
    // receives plain text input; no release events are sent.
    static void Type(QWidget* w, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }
};

// caption is the text id used as the window title, which selects the rule the OK check applies.
// typed is put into the field.
struct Entry {
    int caption;
    const char* typed;
    const char* box; // empty: accepted
};

void PrintTo(const Entry& e, std::ostream* os) {
    *os << e.caption << "_" << e.typed;
}

class PasswordCheck : public PasswordDialog, public ::testing::WithParamInterface<Entry> {};

// Under caption 116 eight characters from 0-9 and A-F are accepted in either case; under 115 it is
// twelve. On refusal the result stays Rejected, exactly one box is shown and the typed text is
// kept.
TEST_P(PasswordCheck, OkChecksLengthThenCharacters) {
    TPasswordDlg dlg;
    dlg.setWindowTitle(LoadText(GetParam().caption));
    dlg.setResult(QDialog::Rejected);
    dlg.Password->setText(QString::fromLatin1(GetParam().typed));
    dlg.OKBtnClick();
    const QString box = QString::fromLatin1(GetParam().box);
    if (box.isEmpty()) {
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(MessageScript::Shown().isEmpty());
    } else {
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(MessageScript::Shown(), QStringList{box});
        EXPECT_EQ(dlg.Password->text(), QString::fromLatin1(GetParam().typed)); // kept
    }
}

// The length is checked first: "1234567-" has the right length and fails on the character, while
// "1234567" fails on the length.
INSTANTIATE_TEST_SUITE_P(Entries, PasswordCheck,
                         ::testing::Values(Entry{116, "12345678", ""}, Entry{116, "ABCDEF09", ""},
                                           Entry{116, "abcdef09", ""},
                                           Entry{116, "1234567G", "Incorrect password character"},
                                           Entry{116, "1234567", "Incorrect password length"},
                                           Entry{116, "123456789", "Incorrect password length"},
                                           Entry{116, "", "Incorrect password length"},
                                           Entry{116, "1234567-", "Incorrect password character"},
                                           Entry{115, "123456ABCDEF", ""},
                                           Entry{115, "12345678", "Incorrect password length"},
                                           Entry{115, "123456ABCDEX",
                                                 "Incorrect password character"}));

// init_language gives the factory password title. The field echoes '*' as its style's password
// character, and OK is the default button, so Return in the field presses it.
TEST_F(PasswordDialog, ComponentsAndCaption) {
    TPasswordDlg dlg;
    dlg.init_language();
    EXPECT_EQ(dlg.objectName(), QStringLiteral("TPasswordDlg"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Enter factory password"));
    EXPECT_EQ(dlg.Password->objectName(), QStringLiteral("Password"));
    EXPECT_EQ(dlg.OKBtn->text(), QStringLiteral("OK"));
    EXPECT_TRUE(dlg.OKBtn->isDefault());
    EXPECT_EQ(dlg.CancelBtn->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dlg.Password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.Password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                               dlg.Password),
              '*');
}

// The timer fires once exec has shown the dialog. The field is then empty though "old" was set,
// and lower-case keys arrive upper case. Text() returns the accepted entry, and ShownCount counts
// this one exec.
TEST_F(PasswordDialog, ShownDialogIsEmptiedAndTypesUpperCase) {
    TPasswordDlg dlg;
    dlg.setWindowTitle(LoadText(116));
    dlg.Password->setText(QStringLiteral("old"));
    QString seenAtShow, typed;
    QTimer::singleShot(50, &dlg, [&] {
        seenAtShow = dlg.Password->text();
        Type(dlg.Password, QStringLiteral("ab12cd34"));
        typed = dlg.Password->text();
        dlg.OKBtn->click();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(seenAtShow, QString());
    EXPECT_EQ(typed, QStringLiteral("AB12CD34"));
    EXPECT_EQ(dlg.Text(), QStringLiteral("AB12CD34"));
    EXPECT_EQ(TPasswordDlg::ShownCount(), 1);
}

TEST_F(PasswordDialog, CancelButtonRejects) {
    TPasswordDlg dlg;
    QTimer::singleShot(50, &dlg, [&] { dlg.CancelBtn->click(); });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
}

// With scripted answers exec does not wait for the user. "123" fails the length check and shows
// its box, then "12345678" is accepted within the same exec. The second exec finds no answer left
// and returns Rejected.
TEST_F(PasswordDialog, ScriptedAnswersRetryAfterAFailedCheck) {
    TPasswordDlg dlg;
    dlg.setWindowTitle(LoadText(116));
    TPasswordDlg::ScriptAnswers({QStringLiteral("123"), QStringLiteral("12345678")});
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(MessageScript::Shown(), QStringList{QStringLiteral("Incorrect password length")});
    EXPECT_EQ(dlg.exec(), QDialog::Rejected); // no answer left: cancelled
}

} // namespace
