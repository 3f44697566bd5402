#pragma once
// The main window with catalogs for the editing rules: presets with and
// without sorter lines, line functions with each rule, display types, DIP
// switch modes, warnings, separators and country codes. Helpers to act on
// the page as a user does: click a button, choose an item of a list.
#include "ConfigPageFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "editor/ConfFrm.h"

inline const char* const kEditCatalog =
    "[OUTPUTS]\r\n"
    "Free=FFFFFFFFFFFFFFFFNNNY\r\n"
    "Pulse=0000FFFFFFFF1414YYYN\r\n"
    "Solo pulse=0A00FFFFFFFF1414YYYN\r\n"
    "Solo Y pulse=0A01FFFFFFFF1414YYYN\r\n"
    "Conflicting=0500FFFFFFFF1414YYNN\r\n"
    "Needs 818=0201FFFFFFFF1414YYNN\r\n"
    "Uses credit input=0300FFFFFFFF1414YYYN\r\n"
    "Sorter=0103FFFFFFFF0100YNYN\r\n"
    "Timer=0404FFFFFFFF0100YNNN\r\n"
    "[INPUTS]\r\n"
    "Off=FFFFFFFFFFFFFFFFNNNN\r\n"
    "Credit in=8101FFFFFFFF01FFYNNN\r\n"
    "Reset in=8200FFFFFFFF01FFYNNN\r\n"
    "[Pulse]\r\nNote=Pulse per coin\r\nCredit=05Y\r\nBonus1lev=FFY\r\nBonus1val=0AY\r\n"
    "Bonus2lev=00Y\r\ndisplay mask=01\r\ndip switches=0102\r\n"
    "[Solo pulse]\r\nSolo=1\r\nNote=Solo\r\n"
    "[Solo Y pulse]\r\nSolo=Y\r\nNote=Solo Y\r\n"
    "[Conflicting]\r\nConflict=0102\r\n"
    "[Needs 818]\r\nMust have=818\r\nNote=Needs 81\r\n"
    "[Uses credit input]\r\nMust have=81\r\nNote=Needs credit input\r\n"
    "[Sorter]\r\nNote=Sorter gate\r\nsorter num=FFY\r\n"
    "[Timer]\r\nNote=Timer\r\nTime multiplyer=02Y\r\nTime out warning=00Y\r\ndisplay mask=04\r\n"
    "[Credit in]\r\nNote=Credit input\r\n"
    "[Reset in]\r\nNote=Reset\r\n";

inline const char* const kEditSettings =
    "[SETTINGS]\r\nTime base=0096\r\n"
    "[Configurations]\r\nPulses=1\r\nSorter two=1\r\n"
    "[Pulses]\r\nOutput1=0000FFFFFFFF1414\r\nOutput2=FFFFFFFFFFFFFFFF\r\n"
    "Output3=FFFFFFFFFFFFFFFF\r\nOutput4=FFFFFFFFFFFFFFFF\r\nOutput5=FFFFFFFFFFFFFFFF\r\n"
    "Output6=FFFFFFFFFFFFFFFF\r\nIn2Out7=FFFFFFFFFFFFFFFF\r\nInput1=8101FFFFFFFF01FF\r\n"
    "Credit=01\r\nBonus1lev=02\r\nBonus1val=03\r\nBonus2lev=04\r\nBonus2val=05\r\n"
    "Bonus time=00\r\nRest time=00\r\nStop time=05\r\nTime out warning=00\r\n"
    "Time multiplyer=01\r\nDIP sw mode=00\r\nMult val=01\r\nMultiprice mode=00\r\n"
    "Display type=FF\r\nDisp data=00\r\nDisp options=00\r\nInhibit time=00\r\nsorter num=00\r\n"
    "[Sorter two]\r\nOutput1=0000FFFFFFFF1414\r\nOutput2=FFFFFFFFFFFFFFFF\r\n"
    "Output3=FFFFFFFFFFFFFFFF\r\nOutput4=0103010000000A00\r\nOutput5=0103020000000A00\r\n"
    "Output6=FFFFFFFFFFFFFFFF\r\nIn2Out7=FFFFFFFFFFFFFFFF\r\nInput1=8101FFFFFFFF01FF\r\n"
    "Credit=01\r\nsorter num=02\r\n"
    "[Displays]\r\nNo display=1\r\nLED=1\r\n"
    "[No display]\r\ndsp_opt=00\r\n"
    "[LED]\r\nCredit=01\r\nCredit and time=05\r\nValue=02\r\ndsp_opt=00\r\n"
    "[Dip switch modes]\r\nInhibits=00\r\nMode 01=01\r\nMode 10=10\r\nMode 03=03\r\n"
    "[Warnings]\r\nNone=00\r\nTimeout=BF\r\n"
    "[Separators]\r\nNo sorter=08\r\nTwo ways=02\r\n"
    "[No sorter]\r\n"
    "[Two ways]\r\nOut4=0103010000000F00YNNY\r\nOut5=0103020000000F00YNNY\r\n"
    "[Country Codes]\r\nCroatia=HR\r\nEuro=EU\r\nGermany=DE\r\n";

class EditPage : public ConfigPage {
protected:
    void SetUp() override {
        ConfigPage::SetUp();
        Write(QStringLiteral("qv36.ini"), kEditSettings);
        Write(QStringLiteral("io.ini"), kEditCatalog);
        FillLists();
        MessageScript::Clear();
    }

    // The first preset loaded, as the start-up loads it.
    void LoadFirstPreset() {
        m->StartupFirstPreset();
        MessageScript::Clear();
    }

    // A left click in the middle of the widget.
    static void Click(QWidget* w) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        const QPointF global = w->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
        QApplication::processEvents();
    }

    // Chooses the item with the text as a user does: the list is opened
    // with a click, the item is made current and Return takes it.
    static void Choose(QComboBox* list, const QString& text) {
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        Click(list);
        ASSERT_TRUE(list->view()->isVisible()) << "the list did not open";
        list->view()->setCurrentIndex(list->model()->index(index, 0));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(list->view(), &enter);
        QApplication::processEvents();
    }

    // Chooses a line function from the list of line 1..8.
    void ChooseFunction(int line, const QString& name) { Choose(Combo(99 + line), name); }

    // Runs "Set as standard configuration" with the answers Yes and the name.
    void SaveAs(const QString& name) {
        MessageScript::Push(QMessageBox::Yes);
        QTimer::singleShot(0, ConfFrm, [name] {
            ConfFrm->Edit1->setText(name);
            ConfFrm->Button1->click();
        });
        m->Button18->click();
    }

    std::array<QString, 9> ImageTexts() const {
        std::array<QString, 9> t;
        for (int l = 1; l <= 8; ++l)
            t[size_t(l - 1)] = Rec(l);
        t[8] = Common();
        return t;
    }
};
