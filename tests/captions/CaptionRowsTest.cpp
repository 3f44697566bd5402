// Every caption that the start-up sets from the string table, row by row: for
// each window and control, the text number it shows, in each of the three
// languages. A control is found by its object name, once, in its own window
// (and on its own notebook page of the main window).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <utility>

#include "editor/MainFrm.h"
#include "support/PaintedCaption.h"
#include "support/ProgramFolder.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

// Each language's base is added to a row's text number to pick the string-table entry, so text 28
// reads entry 1028 in English and 2028 in Italian; name becomes the suffix of each test instance's
// name.
struct Language {
    int base;
    const char* name;
};
// The English base 1000 is also the base CaptionRowTexts adds by hand, so both tests read the same
// English entries.
const Language kLanguages[] = {{1000, "english"}, {2000, "italian"}, {3000, "croatian"}};

// How the shown text is made of the table's text.
enum class Compose {
    Plain,       // the text itself
    // For the main window's title (text 28) this gives "QV24/QV36 programming and configuration
    // utility ver " followed by ProgramVersion.
    VersionTail, // text + " ver " + ProgramVersion
    Revision,    // text + " " + ProgramVersion
    // No blank is put between the two parts; the English entry 172, "Modification date: ", ends in
    // a blank of its own, which gives the gap.
    DateTail,    // text + "2009.10.22."
};

// Notebook pages of the main window.
enum Page { AnyPage = -1, Configuration = 0, Statistics = 3, CommLog = 4, About = 5 };

// One expected caption; a row whose control is nullptr checks the window title instead of a child
// control.
struct Row {
    const char* window;  // class name of the window
    const char* control; // object name; nullptr: the window's own title
    // The text number without a language base; Expected and the tests add LanguageBase or 1000 to
    // it.
    int text;
    Compose compose = Compose::Plain;
    // An index into TabbedNotebook1 (Configuration 0, Statistics 3, CommLog 4, About 5);
    // NotebookPagesInOrder ties these indexes to the tab texts, e.g. index 3 shows entry 274,
    // "Statistics". AnyPage skips the page check.
    int page = AnyPage;
};

// clang-format off
const Row kRows[] = {
    // Main window: title and tool bar.
    {"TMainFrm", nullptr, 28, Compose::VersionTail},
    {"TMainFrm", "SpeedButton3", 145}, {"TMainFrm", "SpeedButton4", 146},
    {"TMainFrm", "SpeedButton10", 311}, {"TMainFrm", "SpeedButton9", 114},
    {"TMainFrm", "SpeedButton8", 119}, {"TMainFrm", "SpeedButton1", 74},
    {"TMainFrm", "SpeedButton2", 309}, {"TMainFrm", "SpeedButton6", 291},
    {"TMainFrm", "SpeedButton7", 10}, {"TMainFrm", "SpeedButton11", 232},
    {"TMainFrm", "SpeedButton12", 138},
    // Identification panel.
    {"TMainFrm", "Label16", 215}, {"TMainFrm", "Label42", 242}, {"TMainFrm", "Label57", 48},
    {"TMainFrm", "Label61", 246}, {"TMainFrm", "Label62", 216}, {"TMainFrm", "Label63", 172},
    // Configuration page.
    {"TMainFrm", "RadioGroup1", 4, Compose::Plain, Configuration},
    {"TMainFrm", "GroupBox6", 150, Compose::Plain, Configuration},
    {"TMainFrm", "Label47", 297, Compose::Plain, Configuration},
    {"TMainFrm", "Label93", 106, Compose::Plain, Configuration},
    {"TMainFrm", "GroupBox8", 33, Compose::Plain, Configuration},
    {"TMainFrm", "GroupBox9", 34, Compose::Plain, Configuration},
    {"TMainFrm", "Label86", 297, Compose::Plain, Configuration},
    {"TMainFrm", "Label156", 38, Compose::Plain, Configuration},
    {"TMainFrm", "Label159", 38, Compose::Plain, Configuration},
    {"TMainFrm", "GroupBox10", 103, Compose::Plain, Configuration},
    {"TMainFrm", "GroupBox1", 5, Compose::Plain, Configuration},
    {"TMainFrm", "Label79", 90, Compose::Plain, Configuration},
    {"TMainFrm", "Label80", 39, Compose::Plain, Configuration},
    {"TMainFrm", "Label81", 40, Compose::Plain, Configuration},
    {"TMainFrm", "Label82", 41, Compose::Plain, Configuration},
    {"TMainFrm", "Label83", 42, Compose::Plain, Configuration},
    {"TMainFrm", "Label84", 43, Compose::Plain, Configuration},
    {"TMainFrm", "Label85", 226, Compose::Plain, Configuration},
    {"TMainFrm", "Label87", 298, Compose::Plain, Configuration},
    {"TMainFrm", "Label88", 293, Compose::Plain, Configuration},
    {"TMainFrm", "Label89", 313, Compose::Plain, Configuration},
    {"TMainFrm", "CheckBox163", 105, Compose::Plain, Configuration},
    {"TMainFrm", "GroupBox2", 11, Compose::Plain, Configuration},
    {"TMainFrm", "Label69", 194, Compose::Plain, Configuration},
    {"TMainFrm", "Label72", 195, Compose::Plain, Configuration},
    {"TMainFrm", "Label73", 196, Compose::Plain, Configuration},
    {"TMainFrm", "Label74", 197, Compose::Plain, Configuration},
    {"TMainFrm", "Label75", 198, Compose::Plain, Configuration},
    {"TMainFrm", "Label76", 199, Compose::Plain, Configuration},
    {"TMainFrm", "Label77", 158, Compose::Plain, Configuration},
    {"TMainFrm", "Label78", 164, Compose::Plain, Configuration},
    {"TMainFrm", "Label97", 295, Compose::Plain, Configuration},
    {"TMainFrm", "Label98", 294, Compose::Plain, Configuration},
    {"TMainFrm", "Label104", 63, Compose::Plain, Configuration},
    {"TMainFrm", "Label91", 83, Compose::Plain, Configuration},
    {"TMainFrm", "GroupBox3", 20, Compose::Plain, Configuration},
    {"TMainFrm", "Button3", 25, Compose::Plain, Configuration},
    {"TMainFrm", "GroupBox4", 8, Compose::Plain, Configuration},
    {"TMainFrm", "Label105", 304, Compose::Plain, Configuration},
    {"TMainFrm", "Label106", 244, Compose::Plain, Configuration},
    {"TMainFrm", "Label158", 95, Compose::Plain, Configuration},
    {"TMainFrm", "Label157", 183, Compose::Plain, Configuration},
    {"TMainFrm", "GroupBox5", 18, Compose::Plain, Configuration},
    {"TMainFrm", "Button8", 44, Compose::Plain, Configuration},
    {"TMainFrm", "Button9", 45, Compose::Plain, Configuration},
    {"TMainFrm", "GroupBox11", 5, Compose::Plain, Configuration},
    {"TMainFrm", "Label90", 165, Compose::Plain, Configuration},
    {"TMainFrm", "Label95", 184, Compose::Plain, Configuration},
    {"TMainFrm", "GroupBox7", 6, Compose::Plain, Configuration},
    {"TMainFrm", "Button7", 25, Compose::Plain, Configuration},
    {"TMainFrm", "Button18", 318, Compose::Plain, Configuration},
    // Statistics page.
    {"TMainFrm", "Label152", 243, Compose::Plain, Statistics},
    {"TMainFrm", "Label153", 313, Compose::Plain, Statistics},
    {"TMainFrm", "Label154", 313, Compose::Plain, Statistics},
    {"TMainFrm", "Label155", 243, Compose::Plain, Statistics},
    {"TMainFrm", "Button4", 139, Compose::Plain, Statistics},
    {"TMainFrm", "Button5", 219, Compose::Plain, Statistics},
    {"TMainFrm", "Button6", 320, Compose::Plain, Statistics},
    // Comm. log page.
    {"TMainFrm", "Button2", 238, Compose::Plain, CommLog},
    {"TMainFrm", "Button1", 66, Compose::Plain, CommLog},
    {"TMainFrm", "CheckBox162", 174, Compose::Plain, CommLog},
    // About page.
    {"TMainFrm", "Label67", 28, Compose::Plain, About},
    {"TMainFrm", "Label68", 246, Compose::Revision, About},
    {"TMainFrm", "Label107", 172, Compose::DateTail, About},

    // Transfer options.
    {"TSelFrm", "GroupBox1", 3}, {"TSelFrm", "CheckBox17", 30},
    {"TSelFrm", "GroupBox2", 22}, {"TSelFrm", "CheckBox38", 237},
    {"TSelFrm", "GroupBox3", 79}, {"TSelFrm", "CheckBox39", 237},
    {"TSelFrm", "GroupBox4", 23}, {"TSelFrm", "CheckBox18", 237},
    {"TSelFrm", "Button1", 188}, {"TSelFrm", "Button2", 51},
    // Selector test.
    {"TCheckFrm", nullptr, 285},
    {"TCheckFrm", "GroupBox1", 7}, {"TCheckFrm", "Label1", 281}, {"TCheckFrm", "Label2", 282},
    {"TCheckFrm", "RotateLabel1", 189}, {"TCheckFrm", "RotateLabel14", 189},
    {"TCheckFrm", "GroupBox2", 1}, {"TCheckFrm", "GroupBox3", 13}, {"TCheckFrm", "GroupBox4", 17},
    {"TCheckFrm", "GroupBox5", 19}, {"TCheckFrm", "GroupBox6", 21},
    {"TCheckFrm", "SpeedButton8", 175}, {"TCheckFrm", "RadioButton1", 173},
    {"TCheckFrm", "RadioButton2", 157},
    {"TCheckFrm", "CheckBox1", 168}, {"TCheckFrm", "Button2", 65}, {"TCheckFrm", "Button1", 68},
    // Coin programming.
    {"TCprgFrm", nullptr, 75},
    {"TCprgFrm", "Label9", 54}, {"TCprgFrm", "Label1", 207}, {"TCprgFrm", "Label10", 275},
    {"TCprgFrm", "Label13", 143}, {"TCprgFrm", "Label8", 301},
    {"TCprgFrm", "Button1", 68}, {"TCprgFrm", "Button3", 96}, {"TCprgFrm", "Button2", 65},
    {"TCprgFrm", "Button4", 230},
    // Erase.
    {"TErFrm", nullptr, 120},
    {"TErFrm", "GroupBox1", 233}, {"TErFrm", "CheckBox17", 30},
    {"TErFrm", "GroupBox2", 236}, {"TErFrm", "CheckBox38", 30},
    {"TErFrm", "Button1", 117}, {"TErFrm", "Button2", 68},
    // Factory test.
    {"TFtFrm", nullptr, 140}, {"TFtFrm", "Button1", 68},
    // Address and PIN change.
    {"TAddrFrm", nullptr, 44}, {"TAddrFrm", "Label1", 46}, {"TAddrFrm", "Label2", 47},
    {"TPinFrm", nullptr, 45}, {"TPinFrm", "Label1", 56}, {"TPinFrm", "Label2", 57},
    {"TPinFrm", "Label3", 59},
    // Factory password.
    {"TPasswordDlg", nullptr, 115},
    // Firmware upgrade.
    {"TDwnlFrm", nullptr, 147}, {"TDwnlFrm", "Button1", 68}, {"TDwnlFrm", "Button2", 191},
    {"TDwnlFrm", "Button3", 249},
};
// clang-format on

// The English text of every text number the rows use, as the windows show it.
// clang-format off
const std::pair<int, const char*> kEnglish[] = {
    {1, " Analog circuit test "},
    {3, " Channels "},
    {4, " Version selection "},
    {5, " Common parameters "},
    {6, " Country codes "},
    {7, " DIP Switches "},
    {8, " Display selection "},
    {10, " Factory test"},
    {11, " I/O configuration "},
    {13, " Inputs "},
    {17, " Opto states "},
    {18, " Other settings "},
    {19, " Outputs "},
    {20, " Sorter selection"},
    {21, " Solenoids "},
    {22, " Statistic  "},
    {23, "Factory data"},
    {24, "About"},
    {25, "Accept"},
    {28, "QV24/QV36 programming and configuration utility"},
    {30, "All"},
    {33, " Autoprog mode "},
    {34, " Stop mode "},
    {38, "Disabled"},
    {39, "Bonus 1 level"},
    {40, "Bonus 1 value"},
    {41, "Bonus 2 level"},
    {42, "Bonus 2 value"},
    {43, "Bonus time"},
    {44, "ccTalk address"},
    {45, "PIN"},
    {46, "Current address :"},
    {47, "New address :"},
    {48, "Build code:"},
    {51, "Cancel"},
    {54, "Ch."},
    {56, "Enter PIN :"},
    {57, "Enter new PIN :"},
    {59, "Confirm new PIN :"},
    {61, "Channels 1..8"},
    {62, "Channels 9..16"},
    {63, "Channels"},
    {65, "Clear list"},
    {66, "Clear log"},
    {68, "Close"},
    {74, "Coins prog."},
    {75, "Coins programming"},
    {76, "Comm. log"},
    {79, "Configuration "},
    {83, "Directions"},
    {90, "Credit"},
    {95, "Decimals:"},
    {96, "Delete item"},
    {103, "DIP switch mode"},
    {105, "Edit"},
    {106, "Disabled"},
    {114, "Download"},
    {115, "Enter factory password"},
    {117, "Erase"},
    {119, "Erase"},
    {120, "Erasing"},
    {138, "Exit"},
    {139, "Export to XLS"},
    {140, "Factory test"},
    {143, "Imp."},
    {145, "File Open"},
    {146, "File Save"},
    {147, "Firmware upgrade"},
    {150, "Fraud inhibit"},
    {157, "Impuls"},
    {158, "In 2/Out 7 :"},
    {164, "Input 1 :"},
    {165, "Input value multiplier"},
    {168, "Insertion test"},
    {172, "Modification date: "},
    {173, "Latch"},
    {174, "Log to file"},
    {175, "Loop"},
    {183, "Multiplyer:"},
    {184, "Multiprice mode"},
    {188, "OK"},
    {189, "ON"},
    {191, "Open file"},
    {194, "Output 1 :"},
    {195, "Output 2 :"},
    {196, "Output 3 :"},
    {197, "Output 4 :"},
    {198, "Output 5 :"},
    {199, "Output 6 :"},
    {207, "Parameter / tollerance"},
    {215, "Product code:"},
    {216, "Production date:"},
    {219, "Read"},
    {226, "Rest time"},
    {230, "Save channel"},
    {232, "Search"},
    {233, "Select Channels "},
    {236, "Select Statistic "},
    {237, "Select"},
    {238, "Send command"},
    {242, "Serial number:"},
    {243, "Setting"},
    {244, "Wiew:"},
    {246, "Software revision:"},
    {249, "Start"},
    {274, "Statistics"},
    {275, "Status"},
    {281, "SW1"},
    {282, "SW2"},
    {285, "Test coin selector"},
    {291, "Test"},
    {293, "Time multiplyer"},
    {294, "Time Off"},
    {295, "Time On"},
    {297, "Time"},
    {298, "Time out warning"},
    {301, "Tollerance:"},
    {304, "Type:"},
    {309, "Upgrade"},
    {311, "Upload"},
    {313, "Value"},
    {318, "Set as standard configuration"},
    {320, "Write"},
};
// clang-format on

QString English(int text) {
    // Linear search of kEnglish; the first pair with a matching number wins.
    for (const auto& [n, english] : kEnglish)
        if (n == text) return QString::fromUtf8(english);
    // An empty result means the number is missing from kEnglish, which CaptionRowTexts reports as
    // a failure.
    return QString();
}

// Builds the caption a row should show from the entry at the current LanguageBase, so it is only
// meaningful after SetUp has set that base. For Label68 (text 246, Revision) in English: "Software
// revision:" + " " + ProgramVersion.
QString Expected(const Row& row) {
    // Reads the global LanguageBase rather than the test parameter; EveryRowShowsItsText first
    // asserts that the two agree.
    const QString text = TResourceLocalizer::LoadLocalizedString(row.text + LanguageBase);
    switch (row.compose) {
    case Compose::VersionTail:
        return text + QStringLiteral(" ver ") + ProgramVersion;
    case Compose::Revision:
        return text + QStringLiteral(" ") + ProgramVersion;
    case Compose::DateTail:
        return text + QStringLiteral("2009.10.22.");
    case Compose::Plain:
        // Plain leaves the switch and returns the table text unchanged.
        break;
    }
    return text;
}

// The caption as the control shows it: a group box's title, a label's or a
// button's text. A caption that the program breaks over lines shows the same
// words, without the blanks around them.
QString Shown(const QWidget* w, QString expected, bool* known, QString* compared) {
    // Stays empty for a widget of none of the three kinds, and *known is then false so the caller
    // can tell "no caption" from an empty caption.
    QString text;
    *known = true;
    // The three classes are checked in turn, and the first that the widget casts to decides which
    // property holds the caption.
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else
        *known = false;
    // A caption broken over lines is compared word for word: each newline becomes a blank, and the
    // table text is simplified (inner runs of blanks collapsed, ends trimmed). A label showing
    // "Time out\nwarning" becomes "Time out warning" and matches entry 298.
    if (text.contains(QLatin1Char('\n'))) {
        *compared = expected.simplified();
        return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    *compared = expected;
    return text;
}

// Parameterised by Language, so every TEST_P below runs once per language with a freshly begun
// program folder.
class CaptionRows : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        // Stops the test if the program cannot be started; windows is filled from the started
        // program's windows.
        ASSERT_NO_FATAL_FAILURE(program.Begin());
        // Windows are keyed by object name, and each row's window string is looked up in this
        // hash.
        for (QWidget* w : program.windows)
            windows.insert(w->objectName(), w);
        // The real start-up, which captions the windows in English; another
        // language captions them again as the start-up would with its base.
        MainFrm->FormActivate();
        // Every row check depends on a finished start-up; if it did not finish, the test stops
        // here.
        ASSERT_TRUE(MainFrm->StartupDone());
        // The English instance checks the captions start-up itself wrote. Every other language
        // sets its base and captions the windows again before any row is checked.
        if (GetParam().base != LanguageBase) {
            LanguageBase = GetParam().base;
            MainFrm->init_language();
        }
    }
    // Ends the program after every test, so the next test begins a new one.
    void TearDown() override { program.End(); }
    TProgramFolder program;
    // QHash::insert replaces an earlier entry, so if two windows shared an object name, only the
    // last one would be kept.
    QHash<QString, QWidget*> windows;
};

// Walks every row in order; a missing window, a missing or duplicate control, or an uncaptioned
// control stops the walk at that row.
TEST_P(CaptionRows, EveryRowShowsItsText) {
    ASSERT_EQ(LanguageBase, GetParam().base);
    for (const Row& row : kRows) {
        // The failure label, e.g. "TMainFrm/title" or "TSelFrm/GroupBox1".
        const std::string where =
            std::string(row.window) + "/" + (row.control ? row.control : "title");
        QWidget* window = windows.value(QString::fromLatin1(row.window));
        ASSERT_NE(window, nullptr) << where;
        const QString expected = Expected(row);
        // An empty entry would make Expected empty and could match a control with no caption, so
        // an entry missing from the language's table fails here.
        ASSERT_FALSE(TResourceLocalizer::LoadLocalizedString(row.text + LanguageBase).isEmpty())
            << where;
        // A row without a control compares the window title and moves on to the next row.
        if (!row.control) {
            EXPECT_EQ(window->windowTitle().toStdString(), expected.toStdString()) << where;
            continue;
        }
        // The dialogs are children of the main window: a control of the main
        // window is one whose window is the main window.
        QList<QWidget*> found;
        // findChildren searches all descendants, so names such as Button1, which occur in the main
        // window and in several dialogs, are narrowed to the controls whose top-level window is
        // the row's window.
        for (QWidget* w : window->findChildren<QWidget*>(QLatin1String(row.control)))
            if (w->window() == window) found << w;
        // Exactly one match is required; zero means the name is wrong, and two would make the row
        // ambiguous.
        ASSERT_EQ(found.size(), 1) << where;
        QWidget* w = found.first();
        if (row.page != AnyPage) {
            // Configuration, Statistics, Comm. log and About rows must sit inside the stated
            // notebook page, not only somewhere in the main window.
            EXPECT_TRUE(MainFrm->TabbedNotebook1->widget(row.page)->isAncestorOf(w)) << where;
        }
        // Shown sets known to false for a control that is not a group box, label or button, e.g. a
        // plain panel.
        bool known = false;
        QString compared;
        const QString shown = Shown(w, expected, &known, &compared);
        ASSERT_TRUE(known) << where << " has no caption";
        // Compared as std::string so that gtest prints both captions readably on a mismatch.
        EXPECT_EQ(shown.toStdString(), compared.toStdString()) << where;
    }
}

// The rows name the right entries: in English each shows the text quoted for it.
TEST(CaptionRowTexts, EnglishEntriesAreTheQuotedTexts) {
    // Not parameterised: it adds 1000 directly, so it checks the English entries whatever
    // LanguageBase the other tests left behind.
    for (const Row& row : kRows) {
        const QString english = English(row.text);
        // Every number a row uses must have a quoted text in kEnglish; a missing one stops the
        // test.
        ASSERT_FALSE(english.isEmpty()) << row.text;
        EXPECT_EQ(TResourceLocalizer::LoadLocalizedString(row.text + 1000), english) << row.text;
    }
    // The six tab captions are not in kRows, so their entries are checked here against kEnglish as
    // well.
    for (const int n : {79, 61, 62, 274, 76, 24})
        EXPECT_EQ(TResourceLocalizer::LoadLocalizedString(n + 1000), English(n)) << n;
}

// The six tabs must appear in this order: Configuration, Channels 1..8, Channels 9..16,
// Statistics, Comm. log and About (entries 79, 61, 62, 274, 76, 24 plus the base).
TEST_P(CaptionRows, NotebookPagesInOrder) {
    const int pages[] = {79, 61, 62, 274, 76, 24};
    // Asserted first so that tabText and pages[] are never indexed past six.
    ASSERT_EQ(MainFrm->TabbedNotebook1->count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(MainFrm->TabbedNotebook1->tabText(i),
                  TResourceLocalizer::LoadLocalizedString(pages[i] + LanguageBase))
            << i;
}

// The multi-line style of "Set as standard configuration" outlives a new
// caption: the text stays as the table has it, the button breaks it over
// lines where one line would not hold it, and holds it whole.
TEST_P(CaptionRows, StandardConfigurationButtonKeepsItsLines) {
    // The button's text must be exactly the table text, with no line breaks inserted into it; any
    // wrapping happens only when the caption is painted.
    EXPECT_EQ(MainFrm->Button18->text(),
              TResourceLocalizer::LoadLocalizedString(318 + LanguageBase));
    // PaintedCaption measures how the button actually paints its caption: the number of lines,
    // whether one line would fit, the room available and the ink extent.
    const TPaintedCaption caption = PaintedCaption(MainFrm->Button18);
    // Passes when the caption wraps only if one line would not fit; the failure message prints all
    // three measurements.
    EXPECT_TRUE(caption.WrapsAsNeeded())
        << caption.lines << " lines, one line fits: " << caption.oneLineFits << ", room "
        << caption.room.width() << " px";
    // The painted ink must stay vertically within the room, so no wrapped line is cut off at the
    // top or bottom.
    EXPECT_TRUE(caption.Inside()) << "ink " << caption.ink.top() << ".." << caption.ink.bottom()
                                  << " in " << caption.room.top() << ".." << caption.room.bottom();
}

// Each language's name becomes the instance suffix, e.g.
// Languages/CaptionRows.EveryRowShowsItsText/italian.
INSTANTIATE_TEST_SUITE_P(Languages, CaptionRows, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
