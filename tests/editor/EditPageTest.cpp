// Editing on the real Configuration page: the line functions and their
// refusals, presets, toggles, parameter rules, the sorter and the warnings.
#include "EditPageFixture.h"

#include <QFile>
#include <QTest>

#include "editor/Settings.core.h"
#include "editor/SorterRules.core.h"
#include "tests/support/ReadOnly.h"

namespace {

TEST_F(EditPage, SoloRefusedWhileAnotherLineHasTheCodeAndPassingWithY) {
    LoadFirstPreset();
    m->SetLineRecord(5, QStringLiteral("0A00FFFFFFFF1414YYYN"));
    const auto before = ImageTexts();
    m->SectionsMask = 0;
    ChooseFunction(3, "Solo pulse");
    EXPECT_EQ(MessageScript::Shown(), QStringList{"This output is already defined"});
    EXPECT_EQ(ImageTexts(), before);
    EXPECT_EQ(m->SectionsMask, 0);
    // The list keeps the refused choice until the next matching pass.
    EXPECT_EQ(Combo(102)->currentText(), "Solo pulse");

    MessageScript::Clear();
    ChooseFunction(3, "Solo Y pulse");
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
    EXPECT_EQ(Rec(3).left(16), "0A01FFFFFFFF1414");
    EXPECT_EQ(m->SectionsMask & 2, 2);
    EXPECT_EQ(Lbl(128)->text(), "Solo Y");
}

TEST_F(EditPage, ConflictMustHaveAndCannotChangeInput) {
    LoadFirstPreset();
    // "Conflict" 0102 refuses a line that begins 10.
    m->SetLineRecord(2, QStringLiteral("1000FFFFFFFF1414YYYN"));
    ChooseFunction(4, "Conflicting");
    EXPECT_EQ(MessageScript::Last(), "This output cannot be used");
    m->SetLineRecord(2, FreeLineRecord);

    // "Must have" 818 needs 81 alone: met by Input 1.
    MessageScript::Clear();
    ChooseFunction(2, "Needs 818");
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
    EXPECT_EQ(Rec(2).left(4), "0201");
    // Its "Must have" 818 names the credit input's code too (a plain
    // substring); the line is freed again for what follows.
    ChooseFunction(8, "Reset in");
    EXPECT_EQ(MessageScript::Last(), "Cannot change input");
    m->SetLineRecord(2, FreeLineRecord);

    // An output that needs the credit input protects Input 1 from any change,
    // the very function it has included.
    ChooseFunction(1, "Uses credit input");
    ASSERT_EQ(Rec(1).left(4), "0300");
    ChooseFunction(8, "Credit in");
    EXPECT_EQ(MessageScript::Last(), "Cannot change input");
    ChooseFunction(8, "Reset in");
    EXPECT_EQ(MessageScript::Last(), "Cannot change input");
    EXPECT_EQ(Rec(8).left(4), "8101");
    // Its level switched, the output no longer matches its template exactly.
    Click(m->SpeedButton[13]);
    ASSERT_EQ(Rec(1).left(4), "0380");
    MessageScript::Clear();
    ChooseFunction(8, "Reset in");
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
    EXPECT_EQ(Rec(8).left(4), "8200");
    // Now "Must have" 818 on line 2 is no longer met.
    ChooseFunction(2, "Needs 818");
    EXPECT_EQ(MessageScript::Last(), "First configure input(s) ");
}

TEST_F(EditPage, ParameterPresetsOfAFunction) {
    LoadFirstPreset();
    ASSERT_EQ(Spin(2)->Value(), 2);
    ChooseFunction(2, "Pulse");
    // Credit "05Y" sets 05; Bonus1lev "FFY" leaves 02; Bonus1val "0AY" sets 0A.
    EXPECT_EQ(Common().left(6), "05020A");
    EXPECT_EQ(Spin(1)->Value(), 5);
    EXPECT_EQ(Spin(3)->Value(), 10);
    EXPECT_EQ(Lbl(127)->text(), "Pulse per coin");
}

TEST_F(EditPage, FunctionListsWidenWhileOpen) {
    LoadFirstPreset();
    QComboBox* list = Combo(103);
    EXPECT_EQ(list->width(), 21);
    Click(list);
    EXPECT_EQ(list->width(), 220);
    list->hidePopup();
    QApplication::processEvents();
    EXPECT_EQ(list->width(), 21);
    // Opened by the program as well.
    list->showPopup();
    EXPECT_EQ(list->width(), 220);
    list->hidePopup();
    EXPECT_EQ(list->width(), 21);
}

TEST_F(EditPage, EditBoxShowsTheListsAndTheSaveButton) {
    LoadFirstPreset();
    EXPECT_TRUE(Combo(100)->isHidden());
    EXPECT_TRUE(m->Button18->isHidden());
    Click(m->CheckBox163);
    for (int n = 100; n <= 107; ++n)
        EXPECT_FALSE(Combo(n)->isHidden()) << n;
    EXPECT_FALSE(m->Button18->isHidden());
    Click(m->CheckBox163);
    EXPECT_TRUE(Combo(107)->isHidden());
}

TEST_F(EditPage, IdentifyPresetWithSorterLines) {
    LoadFirstPreset();
    // Sorter lines on 4 and 5: the first preset whose other lines match is
    // "Pulses", although "Sorter two" matches too.
    m->SetLineRecord(4, QStringLiteral("0103010000000A00YNNY"));
    m->SetLineRecord(5, QStringLiteral("0103020000000A00YNNY"));
    Combo(65)->setCurrentIndex(-1);
    m->IdentifyPreset();
    EXPECT_EQ(Combo(65)->currentText(), "Pulses");
    EXPECT_EQ(Combo(65)->count(), 2);
}

TEST_F(EditPage, TwoCustomEntriesRemovedByOneDropDown) {
    LoadFirstPreset();
    m->SetLineRecord(1, QStringLiteral("0404FFFFFFFF1414YNNN"));
    m->IdentifyPreset();
    m->IdentifyPreset();
    ASSERT_EQ(Combo(65)->count(), 4);
    EXPECT_EQ(Combo(65)->currentText(), "Custom");
    Click(Combo(65));
    Combo(65)->hidePopup();
    EXPECT_EQ(Combo(65)->count(), 2);
    EXPECT_EQ(Combo(65)->findText("Custom"), -1);
    // The selected "Custom" went with them: no selection, nothing loaded.
    EXPECT_EQ(Combo(65)->currentIndex(), -1);
    EXPECT_EQ(Rec(1).left(4), "0404");
}

TEST_F(EditPage, NewPresetNames) {
    LoadFirstPreset();
    m->SetLineRecord(1, QStringLiteral("0404FFFFFFFF1414YNNN"));
    m->IdentifyPreset(); // a "Custom" entry
    struct {
        const char* name;
        const char* box; // empty: accepted
    } cases[] = {{"", "Type name first"},
                 {"pulses", "Name is already used"},
                 {"SORTER TWO", "Name is already used"},
                 {"custom", "Name is already used"},
                 {" Pulses ", "Name is already used"},
                 {"LED", "This name cannot be used in the settings file"},
                 {"warnings", "This name cannot be used in the settings file"},
                 {" New ", ""}};
    for (const auto& c : cases) {
        MessageScript::Clear();
        ConfFrm->setResult(0);
        ConfFrm->Edit1->setText(c.name);
        ConfFrm->Button1Click();
        EXPECT_EQ(MessageScript::Last(), c.box) << c.name;
        EXPECT_EQ(ConfFrm->result() == QDialog::Accepted, QString(c.box).isEmpty()) << c.name;
    }
}

TEST_F(EditPage, SavedPresetChosenAgainShowsTheSameScreen) {
    LoadFirstPreset();
    Click(m->CheckBox163);
    ChooseFunction(2, "Pulse");
    // Output 2 on channels 1 and 9 only.
    for (int k = 0; k < 16; ++k)
        m->CheckBox[size_t(82 + k)]->setChecked(k == 0 || k == 8);
    const QByteArray fileBefore = [&] {
        QFile f(dir.filePath("qv36.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    SaveAs("Mine");
    ASSERT_EQ(Combo(65)->currentText(), "Mine");
    const auto saved = ImageTexts();
    EXPECT_EQ(saved[1].left(8), "00000101");
    // The file grew: nothing before the end changed except the new key.
    QFile f(dir.filePath("qv36.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    EXPECT_TRUE(after.contains("Sorter two=1\r\nMine=1\r\n"));
    EXPECT_TRUE(after.contains("\r\n\r\n\r\n\r\n\r\n\r\n\r\n[Mine]\r\nOutput1="));
    EXPECT_EQ(after.left(fileBefore.indexOf("Sorter two=1")),
              fileBefore.left(fileBefore.indexOf("Sorter two=1")));

    Choose(Combo(65), "Sorter two");
    EXPECT_NE(ImageTexts(), saved);
    Choose(Combo(65), "Mine");
    EXPECT_EQ(ImageTexts(), saved);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(m->CheckBox[size_t(82 + k)]->isChecked(), k == 0 || k == 8) << k;
}

// A name with blanks around it: one section in the file, and choosing the
// preset again shows what was saved.
TEST_F(EditPage, PresetNamedWithBlanksLoadsBackWhatWasSaved) {
    LoadFirstPreset();
    Click(m->CheckBox163);
    ChooseFunction(2, "Pulse");
    SaveAs(" Mine ");
    ASSERT_EQ(Combo(65)->currentText(), " Mine ");
    const auto saved = ImageTexts();
    QFile f(dir.filePath("qv36.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    EXPECT_EQ(after.count("[Mine]"), 1);
    EXPECT_TRUE(after.contains("Sorter two=1\r\nMine=1\r\n"));
    Choose(Combo(65), "Sorter two");
    MessageScript::Clear();
    Choose(Combo(65), " Mine ");
    EXPECT_EQ(MessageScript::Shown(), QStringList());
    EXPECT_EQ(ImageTexts(), saved);
}

// A name that lands in another catalog's section is refused in the dialog and
// the file stays as it was.
TEST_F(EditPage, PresetNamedLikeACatalogIsRefused) {
    LoadFirstPreset();
    Click(m->CheckBox163);
    QFile f(dir.filePath("qv36.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    for (const char* name : {"Warnings", "LED", " Two ways", "SETTINGS", "Pulses "}) {
        MessageScript::Clear();
        MessageScript::Push(QMessageBox::Yes);
        QTimer::singleShot(0, ConfFrm, [name] {
            ConfFrm->Edit1->setText(QString::fromLatin1(name));
            ConfFrm->Button1->click(); // refused: the dialog stays
            ConfFrm->Button2->click();
        });
        m->Button18->click();
        ASSERT_EQ(MessageScript::Shown().size(), 2) << name;
        EXPECT_EQ(MessageScript::Last(),
                  QString::fromLatin1(name) == "Pulses " ? LoadText(278) : LoadText(328))
            << name;
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << name;
        f.close();
        EXPECT_EQ(Combo(65)->count(), 2) << name;
    }
}

TEST_F(EditPage, SaveCancelledOrFailedChangesNothing) {
    EXPECT_TRUE(RunCurrentTestAsUnprivilegedUser());
    LoadFirstPreset();
    MessageScript::Push(QMessageBox::No);
    m->Button18->click();
    EXPECT_EQ(Combo(65)->count(), 2);
    // A settings file that its user may not read (as root every file reads):
    // OK in the name dialog gives the file error naming it, not a missing
    // file; the dialog stays, and Cancel leaves the list as it was.
    if (::geteuid() != 0) {
        const QString settings = dir.filePath("qv36.ini");
        ASSERT_TRUE(QFile::setPermissions(settings, QFileDevice::Permissions()));
        MessageScript::Clear();
        MessageScript::Push(QMessageBox::Yes);
        QTimer::singleShot(0, ConfFrm, [] {
            ConfFrm->Edit1->setText(QStringLiteral("Hidden"));
            Click(ConfFrm->Button1);
            EXPECT_TRUE(ConfFrm->isVisible());
            Click(ConfFrm->Button2);
        });
        Click(m->Button18);
        EXPECT_EQ(MessageScript::Shown(),
                  QStringList(
                      {LoadText(144), QStringLiteral("File access denied: \"%1\"").arg(settings)}));
        EXPECT_EQ(Combo(65)->count(), 2);
        ASSERT_TRUE(
            QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    // The settings file is gone: the write fails, says so, and the list stays.
    QFile::remove(dir.filePath("qv36.ini"));
    SaveAs("Lost");
    EXPECT_EQ(Combo(65)->count(), 2);
    EXPECT_FALSE(MessageScript::Last().isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("qv36.ini")));
}

TEST_F(EditPage, LevelAndImpulseToggles) {
    LoadFirstPreset();
    m->SetLineRecord(3, QStringLiteral("0104FFFFFFFF1414YYYN"));
    Click(m->SpeedButton[15]);
    EXPECT_EQ(Rec(3), "0184FFFFFFFF1414YYYN");
    EXPECT_EQ(Glyph(15), "B1I");
    Click(m->SpeedButton[15]);
    EXPECT_EQ(Rec(3), "0104FFFFFFFF1414YYYN");
    EXPECT_EQ(Glyph(15), "B0I");

    // Input 1 (credit input, type 01): level and impulse type with input pictures.
    Click(m->SpeedButton[21]);
    EXPECT_EQ(Rec(8).left(4), "8102");
    EXPECT_EQ(Glyph(20), "B1Z");
    EXPECT_EQ(Glyph(21), "BDN");
    Click(m->SpeedButton[20]);
    EXPECT_EQ(Rec(8).left(4), "8182");
    EXPECT_EQ(Glyph(20), "B0Z");
    // Impulse type 5 does not change.
    m->SetLineRecord(8, QStringLiteral("8105FFFFFFFF01FFYNNN"));
    Click(m->SpeedButton[21]);
    EXPECT_EQ(Rec(8), "8105FFFFFFFF01FFYNNN");
    // In 2/Out 7 with an output function: the output pictures.
    m->SetLineRecord(7, QStringLiteral("0000FFFFFFFF1414YYYN"));
    Click(m->SpeedButton[19]);
    EXPECT_EQ(Rec(7).left(4), "0080");
    EXPECT_EQ(Glyph(19), "B1I");
}

TEST_F(EditPage, CreditRaisesBothBonusLevels) {
    LoadFirstPreset();
    Spin(2)->SetValue(5);
    Spin(4)->SetValue(7);
    Spin(1)->SetValue(10);
    EXPECT_EQ(Spin(2)->Value(), 10);
    EXPECT_EQ(Spin(4)->Value(), 10);
    Spin(8)->SetValue(255);
    EXPECT_EQ(Lbl(92)->text(), "Disabled");
    Spin(8)->SetValue(254);
    EXPECT_EQ(Lbl(92)->text(), "s");
    Spin(17)->SetValue(255);
    EXPECT_EQ(Lbl(93)->text(), "Reset");
    Spin(17)->SetValue(0);
    EXPECT_EQ(Lbl(93)->text(), "Disabled");
}

TEST_F(EditPage, TimeMultiplyerTwoCapsTimeOnOfType04) {
    LoadFirstPreset();
    ChooseFunction(2, "Timer");
    ASSERT_EQ(Spin(10)->Value(), 2);
    Spin(20)->SetValue(600);
    EXPECT_EQ(Spin(20)->Value(), 510);
}

TEST_F(EditPage, ImpulseCountHint) {
    LoadFirstPreset();
    m->SetLineRecord(8, QStringLiteral("8101FFFFFFFF01FFYNNN"));
    m->ImageToScreen();
    MessageScript::Clear();
    Spin(14)->SetValue(3);
    EXPECT_EQ(MessageScript::Last(), "Recomended is 1 impuls");
    EXPECT_EQ(Spin(14)->Value(), 3);
    MessageScript::Clear();
    m->SetLineRecord(4, QStringLiteral("0686FFFFFFFF1414YNNN"));
    Spin(14)->SetValue(4);
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
}

// The count typed with the keys: the only record that makes a count of more
// than one expected is on line 7 (In 2/Out 7), so no hint comes.
TEST_F(EditPage, ImpulseCountTypedWithTheMatchingRecordOnLine7GivesNoHint) {
    LoadFirstPreset();
    m->SetLineRecord(7, QStringLiteral("0606FFFFFFFF1414YNNN"));
    m->SetLineRecord(8, QStringLiteral("8101FFFFFFFF01FFYNNN"));
    m->ImageToScreen();
    MessageScript::Clear();
    QTest::keyClick(Spin(14), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Spin(14), QStringLiteral("3"));
    ASSERT_EQ(Spin(14)->Text(), "3");
    EXPECT_EQ(MessageScript::Shown(), QStringList());
    // With line 7 free the same keys bring the hint.
    m->SetLineRecord(7, QStringLiteral("FFFFFFFFFFFFFFFFNNNY"));
    QTest::keyClick(Spin(14), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Spin(14), QStringLiteral("4"));
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Recomended is 1 impuls"});
}

TEST_F(EditPage, DisplayAndDipSwitchChoices) {
    LoadFirstPreset();
    // "Pulse" provides credit and allows the modes 01 and 02.
    ChooseFunction(2, "Pulse");
    ASSERT_EQ(m->AllowedDipModes, "0102");
    Choose(Combo(69), "Mode 10"); // 10 occurs inside 0102
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
    EXPECT_EQ(m->DipSwitchMode, 0x10);
    Choose(Combo(69), "Mode 03");
    EXPECT_EQ(MessageScript::Last(), "DIP switch mode is not allowed");
    EXPECT_EQ(Combo(69)->currentIndex(), 0);
    EXPECT_EQ(m->DipSwitchMode, 0);

    Choose(Combo(67), "LED");
    ASSERT_FALSE(Combo(68)->isHidden());
    MessageScript::Clear();
    Choose(Combo(68), "Credit and time");
    EXPECT_EQ(MessageScript::Last(), "It is not possible to show Time");
    EXPECT_EQ(Combo(68)->currentIndex(), -1);
    Choose(Combo(68), "Value");
    EXPECT_EQ(MessageScript::Last(), "It is not possible to show value");

    // Without display data a display type is refused.
    m->SetLineRecord(1, FreeLineRecord);
    m->SetLineRecord(2, FreeLineRecord);
    m->ApplyLineFunctions();
    ASSERT_EQ(m->DisplayDataMask, 0);
    MessageScript::Clear();
    Choose(Combo(67), "LED");
    EXPECT_EQ(MessageScript::Last(), "It is not possible to use display in this configuration.");
    EXPECT_EQ(Combo(67)->currentIndex(), 0);
}

TEST_F(EditPage, DipSwitchModeWithoutPresetSnapsBack) {
    Combo(65)->setCurrentIndex(-1);
    Choose(Combo(69), "Mode 01");
    EXPECT_EQ(Combo(69)->currentIndex(), 0);
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
}

TEST_F(EditPage, SorterPresetRefusedWhileOutputFiveCarriesAnotherFunction) {
    LoadFirstPreset();
    m->SetLineRecord(5, QStringLiteral("0000FFFFFFFF1414YYYN"));
    const auto before = ImageTexts();
    Combo(66)->setCurrentIndex(1);
    Click(m->Button3);
    EXPECT_EQ(MessageScript::Last(), "This sorter is not allowed");
    EXPECT_EQ(Combo(66)->currentIndex(), 0);
    EXPECT_EQ(ImageTexts(), before);

    // Output 5 free: accepted.
    m->SetLineRecord(5, FreeLineRecord);
    m->ImageToScreen();
    MessageScript::Clear();
    Combo(66)->setCurrentIndex(1);
    Click(m->Button3);
    EXPECT_EQ(MessageScript::Last(), "Sorter data accepted.");
    EXPECT_EQ(Rec(4).left(16), "0103010000000F00");
    EXPECT_EQ(Rec(5).left(16), "0103020000000F00");
    EXPECT_EQ(Combo(66)->currentText(), "Two ways");
    EXPECT_EQ(Common().mid(34, 2), "02");
    EXPECT_EQ(Spin(22)->Value(), 75);
    EXPECT_EQ(Lbl(129)->text(), "Sorter");
}

TEST_F(EditPage, WarningChosenForAnOutput) {
    LoadFirstPreset();
    m->SetLineRecord(3, QStringLiteral("070600FFFFFF0000NNNN"));
    m->ImageToScreen();
    Choose(Combo(96), "Timeout");
    EXPECT_EQ(Rec(3).left(8), "0706BFFF");
    EXPECT_EQ(Combo(96)->currentText(), "Timeout");
}

TEST_F(EditPage, CountryAcceptWithNothingInCodeTwo) {
    LoadFirstPreset();
    const QString image = Rec(1) + Common();
    m->ChannelComboBox[12]->setCurrentIndex(2); // channel 3 names code 3
    Combo(90)->setCurrentIndex(Combo(90)->findText("Euro"));
    Combo(91)->setCurrentIndex(-1);
    Combo(92)->setCurrentIndex(Combo(92)->findText("Germany"));
    const quint8 mask = m->SectionsMask;
    Click(m->Button7);

    EXPECT_EQ(m->CountryCodes, "EU..DE..");
    for (int n = 1; n <= 16; ++n) {
        const QComboBox* list = m->ChannelComboBox[size_t(4 * n)];
        ASSERT_EQ(list->count(), 4) << n;
        EXPECT_EQ(list->itemText(0), "EU") << n;
        EXPECT_EQ(list->itemText(1), "..") << n;
        EXPECT_EQ(list->itemText(2), "DE") << n;
        EXPECT_EQ(list->itemText(3), "..") << n;
    }
    EXPECT_EQ(m->ChannelComboBox[12]->currentIndex(), 2); // the channels keep their choice
    EXPECT_EQ(m->ChannelComboBox[12]->currentText(), "DE");
    EXPECT_EQ(Combo(90)->currentText(), "Euro");
    EXPECT_EQ(Combo(91)->currentIndex(), 0); // no name carries ".."
    EXPECT_EQ(Combo(92)->currentText(), "Germany");
    // Neither the image nor SectionsMask changes.
    EXPECT_EQ(Rec(1) + Common(), image);
    EXPECT_EQ(m->SectionsMask, mask);
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
}

} // namespace
