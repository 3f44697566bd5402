// The program block and the main window's start-up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "editor/MainFrm.h"
#include "editor/Program.h"
#include "exchange/ParsFrm.h"
#include "exchange/SelFrm.h"
#include "link/ccTfrm.h"
#include "platform/ComPort.h"
#include "platform/IniFile.core.h"
#include "platform/Messages.h"
#include "platform/ScrewPanel.h"
#include "platform/SpinEdit.h"
#include "tests/support/BusyIndication.h"
#include "tests/support/PaintedCaption.h"
#include "tests/support/ProgramFolder.h"
#include "tools/CheckFrm.h"
#include "tools/CprgFrm.h"
#include "tools/DwnlFrm.h"
#include "tools/ErFrm.h"
#include "tools/FtFrm.h"
#include "widgets/ResourceLocalizer.core.h"
#include "widgets/RotateLabel.h"

namespace {

// Each test enters a program folder, creates every window, and keeps MainFrm as m. FormActivate,
// which runs the start-up, is left to each test, so files can be prepared before it runs.
class Startup : public ::testing::Test, protected TProgramFolder {
protected:
    void SetUp() override {
        Enter();
        // windows keeps the creation order that FourteenWindowsInTheirOrder checks.
        windows = CreateAllWindows();
        m = MainFrm;
    }

    void TearDown() override { Leave(); }

    // Returns the item texts of c in list order, so they can be compared with the key list of an
    // ini section.
    static QStringList Items(const QComboBox* c) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return items;
    }

    QComboBox* Combo(int n) const { return m->ComboBox[size_t(n)]; }

    QList<QWidget*> windows;
    TMainFrm* m = nullptr;
};

} // namespace

// Only the first two positions are checked by pointer; the rest are checked by object name.
// Creating the windows shows none of them.
TEST_F(Startup, FourteenWindowsInTheirOrder) {
    QStringList names;
    for (QWidget* w : windows)
        names << w->objectName();
    EXPECT_EQ(names, (QStringList{"TMainFrm", "TccTfrm", "TDwnlFrm", "TCprgFrm", "TPasswordDlg",
                                  "TErFrm", "TSelFrm", "TCheckFrm", "TFtFrm", "TAddrFrm", "TPinFrm",
                                  "TParsFrm", "TInfoFrm", "TConfFrm"}));
    EXPECT_EQ(windows.value(0), MainFrm);
    EXPECT_EQ(windows.value(1), ccTfrm);
    for (QWidget* w : windows) {
        EXPECT_TRUE(w->isWindow()) << w->objectName().toStdString();
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    }
}

// Equal minimum and maximum sizes fix the window at 938 by 674. The four regions stack without
// gaps: 79 + 79 + 436 + 80 = 674.
TEST_F(Startup, MainWindowRegions) {
    EXPECT_EQ(m->size(), QSize(938, 674));
    EXPECT_EQ(m->minimumSize(), m->maximumSize());
    const Qt::WindowFlags flags = m->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint); // no title-bar buttons
    EXPECT_EQ(m->ScrewPanel1->geometry(), QRect(0, 0, 938, 79));
    EXPECT_EQ(m->ScrewPanel3->geometry(), QRect(0, 79, 938, 79));
    EXPECT_EQ(m->TabbedNotebook1->geometry(), QRect(0, 158, 938, 436));
    EXPECT_EQ(m->ScrewPanel2->geometry(), QRect(0, 594, 938, 80));

    // The tool bar, left to right.
    QList<QToolButton*> tools = m->ScrewPanel3->findChildren<QToolButton*>();
    // findChildren gives no screen order, so the buttons are sorted by x to read them from left to
    // right.
    std::sort(tools.begin(), tools.end(),
              [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
    QStringList order;
    for (QToolButton* b : tools)
        order << b->objectName();
    EXPECT_EQ(order, (QStringList{"SpeedButton3", "SpeedButton4", "SpeedButton10", "SpeedButton9",
                                  "SpeedButton8", "SpeedButton1", "SpeedButton2", "SpeedButton6",
                                  "SpeedButton7", "SpeedButton11", "SpeedButton12"}));

    EXPECT_EQ(m->TabbedNotebook1->count(), 6);
    // The notebook opens on the last of its six pages.
    EXPECT_EQ(m->TabbedNotebook1->currentIndex(), 5); // About

    // Named controls of the Configuration page; the bottom panel holds the
    // display, sorter, other settings, country code and DIP switch groups.
    QWidget* config = m->NotebookPage[0];
    for (int n : {65, 66, 67, 68, 69, 90, 91, 92, 93, 94, 99, 100, 107})
        EXPECT_NE(config->findChild<QComboBox*>(QStringLiteral("ComboBox%1").arg(n)), nullptr) << n;
    for (int n = 1; n <= 11; ++n)
        EXPECT_NE(config->findChild<QGroupBox*>(QStringLiteral("GroupBox%1").arg(n)), nullptr) << n;
    for (const char* name : {"GroupBox3", "GroupBox4", "GroupBox5", "GroupBox7", "GroupBox10"})
        EXPECT_TRUE(m->Panel129->isAncestorOf(m->findChild<QGroupBox*>(name))) << name;
    EXPECT_TRUE(m->GroupBox[5]->isAncestorOf(m->Button8));
    EXPECT_TRUE(m->GroupBox[5]->isAncestorOf(m->Button9));
    EXPECT_NE(config->findChild<TSpinEdit*>(QStringLiteral("SpinEdit8")), nullptr);
    EXPECT_NE(config->findChild<QPushButton*>(QStringLiteral("Button18")), nullptr);
    // Combos 70 to 89, which are filled from "Statistic options", sit on page 3, the Statistics
    // page.
    for (int n = 70; n <= 89; ++n)
        EXPECT_TRUE(m->NotebookPage[3]->isAncestorOf(Combo(n))) << n;
    for (QWidget* w : std::initializer_list<QWidget*>{m->Edit10, m->Label109, m->ListBox1,
                                                      m->ListBox6, m->SpinEdit16, m->SpinEdit18})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
}

// Without qv36.ini the start-up still completes. Every list stays empty with nothing selected, and
// the link settings take the settings file's defaults: address 2, COM3 and stop time 5. The port
// is set but not connected, and the file is not created.
TEST_F(Startup, WithoutSettingsFile) {
    m->FormActivate();
    EXPECT_TRUE(m->StartupDone());
    EXPECT_EQ(m->ProgramDir, dir.path());
    EXPECT_EQ(SettingsPath, dir.path() + QDir::separator() + QStringLiteral("qv36.ini"));
    for (int n : {65, 66, 67, 69, 70, 89, 90, 91, 92, 94, 99, 100, 106, 107}) {
        EXPECT_EQ(Combo(n)->count(), 0) << n;
        EXPECT_EQ(Combo(n)->currentIndex(), -1) << n;
    }
    // FirstInputIndex is the number of outputs minus one, so with no io.ini it is 0 - 1 = -1.
    EXPECT_EQ(m->FirstInputIndex, -1);
    EXPECT_EQ(DeviceAddress, 2);
    EXPECT_EQ(MonitorAddress, 2);
    EXPECT_EQ(m->ComPortName, QStringLiteral("COM3"));
    EXPECT_EQ(ccTfrm->ComPort1->Port(), QStringLiteral("COM3"));
    EXPECT_FALSE(ccTfrm->ComPort1->Connected());
    EXPECT_EQ(m->SpinEdit[8]->MinValue(), 5);
    EXPECT_EQ(m->SpinEdit[8]->Value(), 5);
    EXPECT_EQ(LanguageBase, 1000);
    EXPECT_EQ(ProgramVersion, QStringLiteral("1.203"));
    EXPECT_EQ(m->TerminalOn, 1);
    EXPECT_EQ(m->SectionsMask, 0);
    EXPECT_EQ(m->UnlockFlags, 0);
    EXPECT_TRUE(m->EnteredPin.isEmpty());
    EXPECT_EQ(m->SkipPinCheck, 0);
    // Eight characters make four two-character codes, all "..", which is what each channel's
    // country list shows.
    EXPECT_EQ(m->CountryCodes, QStringLiteral("........"));
    EXPECT_EQ(m->AccessMasks, (std::array<quint8, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("qv36.ini"))));
}

// Start-up fills the sixteen channel rows' country lists from CountryCodes,
// so a record decoded and encoded again keeps its country-code index.
TEST_F(Startup, ChannelCountryListsAreFilledAndRecordsRoundTrip) {
    // The country list of channel n is ChannelComboBox[4 * n]: channel 1 uses index 4, and channel
    // 16 uses index 64.
    CopyExampleData();
    m->FormActivate();
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(Items(m->ChannelComboBox[size_t(4 * n)]), QStringList({"..", "..", "..", ".."}))
            << n;
    for (int n : {90, 91, 92})
        EXPECT_EQ(Combo(n)->currentIndex(), 0) << n; // "Not used" is ".."
    // The 16-byte record has byte 14 set to 0x9B. Channels 1 and 16, the first and last rows, must
    // each decode it and encode it back to the same bytes.
    QByteArray record = QByteArray::fromHex("0A0B0C0D0E0F01020304050600FF0905");
    record[14] = char(0x9B);
    for (quint8 n : {1, 16}) {
        m->StringToChannel(n, record);
        EXPECT_EQ(m->ChannelToString(n).toHex(), record.toHex()) << int(n);
    }
}

// The names map to codes: None to "..", Euro and "Euro again" to EU, Croatia to HR, and Italy to
// IT.
TEST_F(Startup, RefreshCountryCodesShowsTheCodes) {
    CopyExampleData();
    Write(QStringLiteral("qv36.ini"), "[Country Codes]\r\nNone=..\r\nEuro=EU\r\nEuro again=EU\r\n"
                                      "Croatia=HR\r\nItaly=IT\r\n");
    m->FormActivate();
    m->ChannelComboBox[8]->setCurrentIndex(2);
    m->CountryCodes = QStringLiteral("EUHRXX..");
    // RefreshCountryCodes rebuilds every channel list from the four two-character codes of
    // CountryCodes. In combos 90 to 92 it selects the first name whose code matches: EU gives
    // index 1 and HR gives index 3.
    m->RefreshCountryCodes();
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(Items(m->ChannelComboBox[size_t(4 * n)]), QStringList({"EU", "HR", "XX", ".."}));
    EXPECT_EQ(m->ChannelComboBox[8]->currentIndex(), 2); // each list keeps its choice
    // Channel 1's list had nothing selected before the refresh and still has nothing selected.
    EXPECT_EQ(m->ChannelComboBox[4]->currentIndex(), -1);
    EXPECT_EQ(Combo(90)->currentIndex(), 1); // the first of the two names of EU
    EXPECT_EQ(Combo(91)->currentIndex(), 3);
    EXPECT_EQ(Combo(92)->currentIndex(), 0); // no name has XX
}

// The start-up runs only once. A second FormActivate reads nothing, even after qv36.ini gains a
// preset, and shows no message box.
TEST_F(Startup, RunsOnce) {
    m->FormActivate();
    MessageScript::Clear();
    Write(QStringLiteral("qv36.ini"), "[Configurations]\r\nLate=1\r\n");
    m->FormActivate();
    EXPECT_EQ(Combo(65)->count(), 0);
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
}

// The folder must differ from the executable's folder, or this test could not tell which folder
// the files were read from.
TEST_F(Startup, DataFilesComeFromTheWorkingDirectory) {
    CopyExampleData();
    ASSERT_NE(QDir(QCoreApplication::applicationDirPath()).absolutePath(),
              QDir(dir.path()).absolutePath());
    m->FormActivate();
    const TIniFile settings(dir.filePath(QStringLiteral("qv36.ini")));
    const TIniFile io(dir.filePath(QStringLiteral("io.ini")));
    EXPECT_EQ(Items(Combo(65)), settings.ReadSection("Configurations"));
    EXPECT_EQ(Combo(65)->currentIndex(), 0); // the first preset is chosen
    EXPECT_EQ(Items(Combo(66)), settings.ReadSection("Separators"));
    // The display type and DIP switch mode are those of the first preset,
    // which the start-up loads after filling the lists.
    EXPECT_EQ(Items(Combo(67)), settings.ReadSection("Displays"));
    EXPECT_GE(Combo(67)->currentIndex(), 0);
    EXPECT_EQ(Items(Combo(69)), settings.ReadSection("Dip switch modes"));
    // The chosen DIP switch mode's value equals characters 20 and 21 of the common parameters,
    // which is the 11th hex pair.
    EXPECT_EQ(settings.ReadString("Dip switch modes", Combo(69)->currentText(), "?"),
              m->CommonParametersText().mid(20, 2));
    for (int n = 90; n <= 92; ++n) {
        EXPECT_EQ(Items(Combo(n)), settings.ReadSection("Country Codes")) << n;
        EXPECT_EQ(Combo(n)->currentIndex(), 0) << n; // "Not used" is ".."
    }
    for (int n = 70; n <= 89; ++n) {
        EXPECT_EQ(Items(Combo(n)), settings.ReadSection("Statistic options")) << n;
        EXPECT_EQ(Combo(n)->currentIndex(), 0) << n;
    }
    // The first preset's display selects the warning of each output's record
    // (value outputs, codes 05 and 06, keep the start-up's first item).
    for (int n = 94; n <= 99; ++n) {
        EXPECT_EQ(Items(Combo(n)), settings.ReadSection("Warnings")) << n;
        const QString rec = m->LineRecord(n - 93);
        const bool value = rec.startsWith("05") || rec.startsWith("06");
        EXPECT_EQ(Combo(n)->currentIndex(), value ? 0 : m->WarningIndex(rec.mid(4, 2))) << n;
    }
    const QStringList outputs = io.ReadSection("OUTPUTS");
    const QStringList inputs = io.ReadSection("INPUTS");
    ASSERT_GE(outputs.size(), 2);
    ASSERT_GE(inputs.size(), 2);
    for (int n = 100; n <= 105; ++n)
        EXPECT_EQ(Items(Combo(n)), outputs) << n;
    // inputs.mid(1) drops the first input key, so combo 106 lists every output followed by the
    // remaining inputs.
    EXPECT_EQ(Items(Combo(106)), outputs + inputs.mid(1));
    EXPECT_EQ(Items(Combo(107)), inputs);
    EXPECT_EQ(m->FirstInputIndex, outputs.size() - 1);
    EXPECT_EQ(m->ComPortName, QStringLiteral("COM3"));
}

// A template.xml that is empty, junk or without data lines is refused at
// start-up with one box naming it; the chooser stays empty and no file changes.
TEST_F(Startup, TemplateThatIsNoCoinSelectorTemplateIsRefused) {
    // Three contents are tried: an empty file, bytes that are not XML, and well-formed XML whose
    // MachineData holds no lines. For each one, the windows are recreated so that the start-up
    // runs again.
    CopyExampleData();
    const QString file = dir.filePath(QStringLiteral("template.xml"));
    const QByteArray bad[] = {QByteArray(), QByteArray("\x01\x02\xff<<junk>>&", 13),
                              QByteArray("<?xml version=\"1.0\"?>\r\n<!-- format=\"QV24/QV36\" "
                                         "-->\r\n<MachineData>\r\n</MachineData>\r\n")};
    for (const QByteArray& contents : bad) {
        // The windows are destroyed before the template is written, so the next CreateAllWindows
        // and FormActivate start fresh with the new file.
        DestroyAllWindows();
        Write(QStringLiteral("template.xml"), contents);
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        const QByteArray settings = ReadAll(dir.filePath(QStringLiteral("qv36.ini")));
        MessageScript::Clear();
        CreateAllWindows();
        m = MainFrm;
        m->FormActivate();
        QStringList boxes = MessageScript::Shown();
        boxes.removeAll(LoadText(179)); // the resolution hint of the small offscreen screen
        boxes.removeAll(LoadText(99));  // the Search finds no selector
        // Exactly one box must remain after the two expected ones are removed, and it must end
        // with the template's full path in quotes.
        ASSERT_EQ(boxes.size(), 1) << boxes.join('|').toStdString();
        EXPECT_TRUE(boxes[0].endsWith(QStringLiteral(": \"%1\"").arg(file)))
            << boxes[0].toStdString();
        EXPECT_EQ(ParsFrm->NodeCount(), 0);
        // The template, the settings file and the folder's file list are each compared with their
        // state before the start-up.
        EXPECT_EQ(ReadAll(file), contents);
        EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("qv36.ini"))), settings);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    }
}

// StartupCatalogs and StartupLinkSettings run here on their own. Address 0A sets both
// DeviceAddress and MonitorAddress to 10, and stop time 0F becomes both the spin edit's minimum
// and its value, 15.
TEST_F(Startup, AddressFromTheSettingsFileUntilTheSearch) {
    Write(QStringLiteral("qv36.ini"),
          "[SETTINGS]\r\nccTalkAddr=0A\r\nComPort=/dev/nonexistent-qv36\r\nStop time min=0F\r\n");
    m->StartupCatalogs();
    m->StartupLinkSettings();
    EXPECT_EQ(DeviceAddress, 10);
    EXPECT_EQ(MonitorAddress, 10);
    EXPECT_EQ(m->ComPortName, QStringLiteral("/dev/nonexistent-qv36"));
    EXPECT_FALSE(ccTfrm->ComPort1->Connected()); // the failed opening is ignored
    EXPECT_EQ(m->SpinEdit[8]->MinValue(), 15);
    EXPECT_EQ(m->SpinEdit[8]->Value(), 15);
    // The whole sequence: the Search starts again at address 2.
    m->FormActivate();
    EXPECT_EQ(DeviceAddress, 2);
}

// Stop time "ZZ" fails the hex conversion, and its message is shown. ComPortName stays empty
// because the failure happens in the same step that would set it. StartupDone is still true, so
// the start-up counts as finished even though the later steps were skipped.
TEST_F(Startup, ConversionErrorEndsTheSequenceAtItsStep) {
    Write(QStringLiteral("qv36.ini"), "[SETTINGS]\r\nStop time min=ZZ\r\nComPort=COM7\r\n"
                                      "[Displays]\r\nNone=1\r\n[Warnings]\r\nJam=01\r\n");
    Write(QStringLiteral("io.ini"), "[OUTPUTS]\r\nFree=FFFFFFFFFFFFFFFFNNNY\r\n");
    m->FormActivate();
    EXPECT_TRUE(
        MessageScript::Shown().contains(QStringLiteral("'$ZZ' is not a valid integer value")));
    EXPECT_EQ(Combo(67)->count(), 1); // step 6 was done
    EXPECT_EQ(Combo(94)->count(), 0); // steps 8 and on were not
    EXPECT_EQ(Combo(100)->count(), 0);
    EXPECT_TRUE(m->ComPortName.isEmpty());
    EXPECT_TRUE(m->StartupDone());
}

// FactoryMode starts out false in the tests, and the start-up hides the factory test button while
// Search stays visible.
TEST_F(Startup, FactoryTestButtonHidden) {
    EXPECT_FALSE(FactoryMode);
    m->FormActivate();
    EXPECT_TRUE(m->SpeedButton7->isHidden());
    EXPECT_FALSE(m->SpeedButton11->isHidden());
}

// The hint is needed when the width is below 1024 or the height is below 768. 1280 by 720 is wide
// enough but too short.
TEST(StartupRule, ResolutionHint) {
    const struct {
        int w, h;
        bool hint;
    } cases[] = {{1280, 720, true}, {1024, 768, false},  {1023, 768, true},
                 {1024, 767, true}, {1920, 1080, false}, {800, 600, true}};
    for (const auto& c : cases)
        EXPECT_EQ(TMainFrm::ResolutionHintNeeded(QSize(c.w, c.h)), c.hint) << c.w << "x" << c.h;
}

// Whether the box appears depends on the test screen, so the expectation follows ResolutionHintDue
// for the screen's actual size.
TEST_F(Startup, ResolutionHintShownOnASmallScreen) {
    m->FormActivate();
    const QSize screen = m->screen()->size();
    EXPECT_EQ(MessageScript::Shown().contains(LoadText(179)), ResolutionHintDue(screen))
        << screen.width() << "x" << screen.height();
}

// The start-up loads these captions, and they are compared exactly, including leading and trailing
// spaces and spelling.
TEST_F(Startup, Captions) {
    m->FormActivate();
    EXPECT_EQ(m->windowTitle(),
              QStringLiteral("QV24/QV36 programming and configuration utility ver 1.203"));
    EXPECT_EQ(m->Label[68]->text(), QStringLiteral("Software revision: 1.203"));
    EXPECT_EQ(m->Label[67]->text(),
              QStringLiteral("QV24/QV36 programming and configuration utility"));
    EXPECT_EQ(m->Label[107]->text(), QStringLiteral("Modification date: 2009.10.22."));
    QStringList pages;
    for (int i = 0; i < 6; ++i)
        pages << m->TabbedNotebook1->tabText(i);
    EXPECT_EQ(pages, (QStringList{"Configuration ", "Channels 1..8", "Channels 9..16", "Statistics",
                                  "Comm. log", "About"}));
    EXPECT_EQ(m->SpeedButton11->text(), QStringLiteral("Search"));
    EXPECT_EQ(m->SpeedButton7->text(), QStringLiteral(" Factory test"));
    EXPECT_EQ(m->Label16->text(), QStringLiteral("Product code:"));
    EXPECT_EQ(m->Label63->text(), QStringLiteral("Modification date: "));
    EXPECT_EQ(m->RadioGroup1->title(), QStringLiteral(" Version selection "));
    EXPECT_EQ(m->GroupBox[9]->title(), QStringLiteral(" Stop mode "));
    EXPECT_EQ(m->Label[106]->text(), QStringLiteral("Wiew:"));
    EXPECT_EQ(m->Button8->text(), QStringLiteral("ccTalk address"));
    // Text 318 as it stands; the button breaks it over lines where needed.
    EXPECT_EQ(m->Button18->text(), QStringLiteral("Set as standard configuration"));
    // PaintedCaption checks how the button is drawn: the caption breaks over lines where the width
    // requires it, and stays inside the button.
    const TPaintedCaption caption = PaintedCaption(m->Button18);
    EXPECT_TRUE(caption.WrapsAsNeeded()) << caption.lines << " lines";
    EXPECT_TRUE(caption.Inside());
    EXPECT_EQ(m->Button5->text(), QStringLiteral("Read"));
    EXPECT_EQ(m->Label[155]->text(), QStringLiteral("Setting"));
}

// Each click on CheckBox163 shows or hides the line-function lists 100 to 107 and Button18
// together.
TEST_F(Startup, EditBoxShowsTheLineFunctionLists) {
    EXPECT_TRUE(Combo(100)->isHidden());
    EXPECT_TRUE(m->Button18->isHidden());
    m->CheckBox163->click();
    for (int n = 100; n <= 107; ++n)
        EXPECT_FALSE(Combo(n)->isHidden()) << n;
    EXPECT_FALSE(m->Button18->isHidden());
    m->CheckBox163->click();
    EXPECT_TRUE(Combo(107)->isHidden());
    EXPECT_TRUE(m->Button18->isHidden());
}

// Quitting when the last window closes is turned off, so hiding the main window does not end the
// test run. The setting is restored at the end.
TEST_F(Startup, ExitAsksFirstAndCloseEndsTheLogFile) {
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    m->FormActivate();
    m->show();
    ASSERT_NE(m->CheckBox162, nullptr);
    // Ticking the box creates log.txt in the program folder at once.
    m->CheckBox162->click(); // "Log to file"
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("log.txt"))));

    MessageScript::Clear();
    // A scripted No answers the exit question, text 67, and the window stays. A later Yes hides
    // it, and the log file is then closed or gone.
    MessageScript::Push(QMessageBox::No);
    LetBusyIndicationEnd(); // the start-up's exchanges are over
    m->SpeedButton12->click();
    EXPECT_EQ(MessageScript::Last(), LoadText(67));
    EXPECT_TRUE(m->isVisible());

    MessageScript::Push(QMessageBox::Yes);
    m->SpeedButton12->click();
    EXPECT_FALSE(m->isVisible());
    EXPECT_TRUE(m->LogFile == nullptr || !m->LogFile->isOpen());
    QApplication::setQuitOnLastWindowClosed(quitOnLast);
}

// The window has no close button, but a window manager may still close it
// (its shortcut or menu): that close asks "Close application?" like Exit, and
// Exit asks only once.
TEST_F(Startup, EveryCloseAsksLikeExit) {
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    // Each case scripts one answer and expects exactly one question, text 67. A close refused with
    // No returns false and keeps the window; Yes closes it; and Exit with Yes asks only once
    // before hiding it.
    struct Case {
        std::function<bool()> close;
        QMessageBox::StandardButton answer;
        bool closed;
    } cases[] = {
        {[this] { return m->close(); }, QMessageBox::No, false},
        {[this] { return m->close(); }, QMessageBox::Yes, true},
        {[this] {
             m->SpeedButton12->click();
             return !m->isVisible();
         },
         QMessageBox::Yes, true},
    };
    for (const Case& c : cases) {
        // The window is shown before each case, because an earlier case may have closed it.
        m->show();
        MessageScript::Clear();
        MessageScript::Push(c.answer);
        EXPECT_EQ(c.close(), c.closed);
        EXPECT_EQ(MessageScript::Shown(), QStringList{LoadText(67)});
        EXPECT_EQ(m->isVisible(), !c.closed);
    }
    QApplication::setQuitOnLastWindowClosed(quitOnLast);
}

// The start-up also sets the captions of the other windows, and these texts are compared exactly.
TEST_F(Startup, CaptionsOfTheOtherWindows) {
    m->FormActivate();
    EXPECT_EQ(DwnlFrm->windowTitle(), QStringLiteral("Firmware upgrade"));
    EXPECT_EQ(DwnlFrm->Button3->text(), QStringLiteral("Start"));
    EXPECT_EQ(CprgFrm->windowTitle(), QStringLiteral("Coins programming"));
    EXPECT_EQ(CprgFrm->Label1->text(), QStringLiteral("Parameter / tollerance"));
    EXPECT_EQ(ErFrm->windowTitle(), QStringLiteral("Erasing"));
    EXPECT_EQ(ErFrm->GroupBox2->title(), QStringLiteral("Select Statistic "));
    EXPECT_EQ(CheckFrm->windowTitle(), QStringLiteral("Test coin selector"));
    EXPECT_EQ(CheckFrm->RadioButton2->text(), QStringLiteral("Impuls"));
    EXPECT_EQ(CheckFrm->RotateLabel14->text(), QStringLiteral("ON"));
    EXPECT_EQ(FtFrm->windowTitle(), QStringLiteral("Factory test"));
    EXPECT_EQ(SelFrm->GroupBox2->title(), QStringLiteral(" Statistic  "));
    EXPECT_EQ(SelFrm->Button2->text(), QStringLiteral("Cancel"));
}

// Clicking box 17 sets every enabled channel box 1 to 16 to its new state and leaves disabled
// boxes as they are. The first click ticks all but the disabled box 5. The second click, with box
// 2 disabled and ticked, unticks every box except box 2.
TEST_F(Startup, TransferOptionsAllTicksTheEnabledChannels) {
    SelFrm->CheckBox[5]->setEnabled(false);
    SelFrm->CheckBox[17]->click();
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(SelFrm->CheckBox[n]->isChecked(), n != 5) << n;
    SelFrm->CheckBox[5]->setEnabled(true);
    SelFrm->CheckBox[5]->setChecked(true);
    SelFrm->CheckBox[2]->setEnabled(false);
    SelFrm->CheckBox[17]->click();
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(SelFrm->CheckBox[n]->isChecked(), n == 2) << n;
}
