// The command terminal on the Comm. log page against the simulated selector.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "LinkFixture.h"
#include "link/NVMemory.core.h"
#include "platform/Errors.core.h"
#include "widgets/ResourceLocalizer.core.h"

using namespace linktest;

namespace {

// Drives the terminal through its widgets: Send fills Edit1 and clicks Button2, PressEnter
// delivers Return to Edit1, and SetMasks sets the same access masks on the selector and the
// program, so any refusal comes from the program's own check.
class TerminalTest : public LinkTest {
protected:
    void Send(const QString& command) {
        LetBusyIndicationEnd(); // a user types after the last exchange
        MainFrm->Edit1->setText(command);
        MainFrm->Button2->click();
    }
    void PressEnter() {
        // sendEvent delivers the key at once, so the Return handler has run by the time PressEnter
        // returns.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(MainFrm->Edit1, &press);
    }
    // Selector and program agree on the masks (the identification read them).
    void SetMasks(quint8 factoryRead, quint8 factoryWrite, quint8 pinRead, quint8 pinWrite) {
        sim->SetMasks(factoryRead, factoryWrite, pinRead, pinWrite);
        // The order is factory read, factory write, PIN read, PIN write, the same as the
        // simulator's arguments.
        MainFrm->AccessMasks = {factoryRead, factoryWrite, pinRead, pinWrite};
    }
};

} // namespace

TEST_F(TerminalTest, TypedCommandIsSentAndLogged) {
    Send("FE");
    // The ccTalk checksum makes the bytes sum to zero modulo 256: 02+00+01+FE+FF = 0x200.
    EXPECT_EQ(sim->Frames(), QList<QByteArray>({Hex("020001FEFF")}));
    EXPECT_EQ(LogLines(), QStringList({"-> 020001FEFF", "<- 01000200FD"}));
    EXPECT_TRUE(MainFrm->Edit1->text().isEmpty());
}

TEST_F(TerminalTest, TypedLettersBecomeUpperCase) {
    MainFrm->Edit1->setText("ff02");
    // Edit1 upper-cases the text itself, so the text read back differs from the text set.
    EXPECT_EQ(MainFrm->Edit1->text(), "FF02");
    MainFrm->Edit1->clear();
}

TEST_F(TerminalTest, EnterSendsLikeTheButton) {
    MainFrm->Edit1->setText("f6");
    PressEnter();
    // Same frame layout as FE: 02+00+01+F6+07 = 0x100, zero modulo 256.
    EXPECT_EQ(sim->Frames(), QList<QByteArray>({Hex("020001F607")}));
    EXPECT_EQ(LogLines().size(), 2);
    EXPECT_TRUE(MainFrm->Edit1->text().isEmpty());
}

TEST_F(TerminalTest, EmptyOrSingleDigitCommandSendsNothing) {
    // Neither an empty text nor one hex digit makes a header byte, so nothing is sent and the text
    // stays in the field.
    for (const QString& command : {QString(), QStringLiteral("F"), QStringLiteral("7")}) {
        Send(command);
        EXPECT_EQ(MainFrm->Edit1->text(), command); // left to be completed
    }
    MainFrm->Edit1->clear();
    PressEnter();
    EXPECT_TRUE(sim->ReceivedBytes().isEmpty());
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
}

TEST_F(TerminalTest, ReadOfFactoryAreaIsRefused) {
    // Clearing the AreaFactory bit in both factory masks refuses this read before any byte is
    // written.
    SetMasks(0xFF & ~AreaFactory, 0xFF & ~AreaFactory, 0xFF, 0xFF);
    Send("FF02077404");
    EXPECT_EQ(MessageScript::Shown(), QStringList({LoadText(296)}));
    EXPECT_EQ(LoadText(296).toStdString(), "This operation is not allowed!");
    EXPECT_TRUE(sim->ReceivedBytes().isEmpty());
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(TerminalTest, ReadOfPinProtectedChannelsAsksPinOnceThenSends) {
    // Only the PIN read mask lacks the channels bit, so the read is preceded by a header 218 frame
    // carrying the PIN.
    SetMasks(0xFF, 0xFF, 0xFF & ~AreaChannels, 0xFF);
    sim->SetPin(Hex("12345678"));
    TPasswordDlg::ScriptAnswers({"12345678"});
    Send("FF02060004");
    EXPECT_EQ(TPasswordDlg::ShownCount(), 1);
    ASSERT_EQ(sim->Frames().size(), 2);
    EXPECT_EQ(sim->Frames()[0], SimSelector::Frame(2, 218, Hex("12345678")));
    EXPECT_EQ(sim->Frames()[1], SimSelector::Frame(2, 255, Hex("02060004")));
    EXPECT_EQ(LogLines().value(2), "-> " + QString::fromLatin1(sim->Frames()[1].toHex().toUpper()));
    EXPECT_TRUE(LogLines().value(3).startsWith("<- 010402"));

    // The PIN is remembered: no second dialog, the PIN goes ahead again.
    Send("FF02060004");
    EXPECT_EQ(TPasswordDlg::ShownCount(), 1);
    ASSERT_EQ(sim->Frames().size(), 4);
    EXPECT_EQ(sim->Frames()[2], SimSelector::Frame(2, 218, Hex("12345678")));
    for (const QString& line : LogLines())
        EXPECT_FALSE(line.contains("12345678"));
}

TEST_F(TerminalTest, WriteChecksWriteAccessOfTheAddress) {
    // Only the factory write mask lacks the IO-lines bit, so the write (03) is refused but a read
    // (02) of the same address is not.
    SetMasks(0xFF, 0xFF & ~AreaIoLines, 0xFF, 0xFF);
    Send("FF03070001");
    EXPECT_EQ(MessageScript::Shown(), QStringList({LoadText(296)}));
    EXPECT_TRUE(sim->ReceivedBytes().isEmpty());
    // Reading the same area is free.
    Send("FF02070001");
    EXPECT_EQ(sim->Frames(), QList<QByteArray>({SimSelector::Frame(2, 255, Hex("02070001"))}));
}

TEST_F(TerminalTest, FactoryCommandSevenIsNeverSent) {
    // Refused both bare and with data bytes, and SkipPinCheck is left at 0 each time.
    for (const QString& command : {QStringLiteral("FF07"), QStringLiteral("FF0701020304")}) {
        MessageScript::Clear();
        Send(command);
        EXPECT_EQ(MessageScript::Shown(), QStringList({LoadText(296)}));
        EXPECT_EQ(MainFrm->SkipPinCheck, 0);
    }
    EXPECT_TRUE(sim->ReceivedBytes().isEmpty());
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(TerminalTest, NonHexCommandShowsConversionErrorAndKeepsText) {
    MainFrm->Edit1->setText("FEG1");
    PressEnter(); // through the application's handler
    // The message quotes the failing digit pair with a $ in front: G1 of FEG1.
    EXPECT_EQ(MessageScript::Shown(), QStringList({"'$G1' is not a valid integer value"}));
    EXPECT_EQ(MainFrm->Edit1->text(), "FEG1");
    EXPECT_TRUE(sim->ReceivedBytes().isEmpty());
    EXPECT_TRUE(BusyOff());

    MainFrm->Edit1->setText("FF02XY0004");
    // Called directly rather than through the click, the handler lets EConvertError escape instead
    // of showing it.
    EXPECT_THROW(MainFrm->Button2Click(), EConvertError);
    EXPECT_TRUE(sim->ReceivedBytes().isEmpty());
    MainFrm->Edit1->clear();
}

// The refusal is a text of the string table, in the language of the program.
TEST_F(TerminalTest, CommandLongerThanAFrameIsRefused) {
    // 4 + 500 = 504 digits, 252 bytes, one more than the 251-byte limit.
    const QString command = "FF03" + QString(500, QLatin1Char('0')); // 252 bytes
    const int saved = LanguageBase;
    // The language base offsets the string id, so the refusal is text 326 under each base: 1326,
    // 2326, 3326.
    for (const int base : {1000, 2000, 3000}) {
        LanguageBase = base;
        MessageScript::Clear();
        Send(command);
        EXPECT_EQ(MessageScript::Shown(),
                  QStringList{TResourceLocalizer::LoadLocalizedString(base + 326)})
            << base;
        EXPECT_EQ(MainFrm->Edit1->text(), command);
        MainFrm->Edit1->clear();
    }
    // Restored so that later tests load texts in the saved language.
    LanguageBase = saved;
    EXPECT_EQ(TResourceLocalizer::LoadLocalizedString(1326),
              QStringLiteral("The command is too long: at most 251 bytes (502 hex digits)."));
    EXPECT_TRUE(sim->ReceivedBytes().isEmpty());
}

// A typed command that is not hexadecimal: the conversion error is shown by
// the button's handler, nothing is sent, and the program goes on.
TEST_F(TerminalTest, NonHexCommandShowsTheConversionError) {
    MainFrm->Edit1->setText("ZZ");
    MainFrm->Button2->click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{"'$ZZ' is not a valid integer value"});
    EXPECT_TRUE(sim->Frames().isEmpty());
    // The error must not leave the busy indication on.
    EXPECT_TRUE(BusyOff());
    // A following valid command still goes out, so the error did not block the terminal.
    Send("FE");
    EXPECT_EQ(sim->Frames(), QList<QByteArray>({Hex("020001FEFF")}));
}
