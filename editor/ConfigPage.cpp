// The Configuration page: the preset list, the eight I/O lines with their
// function lists, buttons, time edits, values, warnings, channel boxes,
// impulse counts and notes, the common parameters, and the bottom panel with
// the display, sorter, country code, DIP switch mode and other settings groups.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>

#include "editor/ConfigImage.core.h"
#include "editor/MainFrm.h"
#include "platform/Application.h"
#include "platform/SpinEdit.h"
#include "widgets/Layout.h"
#include "widgets/Line.h"
#include "widgets/TitleGroupBox.h"

namespace {

// Columns of the I/O rows (pixels inside the " I/O configuration " group).
constexpr int kIoWidth = 640;
constexpr int kFunctionX = 4, kCaptionX = 28, kLevelX = 98, kImpulseX = 122;
constexpr int kTimeOnX = 148, kTimeOffX = 222, kTimeEditW = 50, kUnitW = 20;
constexpr int kHighPanelX = 298, kLowPanelX = 410, kBoxPitch = 13;
constexpr int kNoteX = 520;
constexpr int kValueX = kHighPanelX, kValueEditW = 44, kChannelsX = kValueX + kValueEditW + 4;
constexpr int kWarningW = kTimeOffX + kTimeEditW - kTimeOnX; // runs into the unused Time Off column
constexpr int kRowY = 44, kRowPitch = 25, kRowH = 22;

constexpr int kNavy = 0x000080;

// A push button whose caption, once the button has the multi-line style (the
// property "multiLineStyle"), runs over several lines: the text stays as it
// is and is broken at its blanks where the button's width ends.
class TMultiLineButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!property("multiLineStyle").toBool()) {
            QPushButton::paintEvent(event);
            return;
        }
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        p.drawControl(QStyle::CE_PushButton, option);
        const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        p.drawItemText(room, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                       option.palette, isEnabled(), caption, QPalette::ButtonText);
    }
};

// Layout captions of the parameter edits (init_language sets the localized ones).
const char* ParameterCaption(int k) {
    static const char* const captions[ParameterCount] = {"Credit",
                                                         "Bonus 1 level",
                                                         "Bonus 1 value",
                                                         "Bonus 2 level",
                                                         "Bonus 2 value",
                                                         "Bonus time",
                                                         "Rest time",
                                                         "Time",
                                                         "Time out warning",
                                                         "Time multiplyer",
                                                         "",
                                                         "Input value multiplier",
                                                         "Multiprice mode",
                                                         "",
                                                         "",
                                                         "",
                                                         "Time",
                                                         ""};
    return k >= 0 && k < ParameterCount ? captions[k] : "";
}

} // namespace

void TMainFrm::BuildConfigurationPage(QWidget* page) {
    // The page is dense: one font size for all its controls, so that captions
    // and units fit their places whatever the desktop's default.
    QFont pageFont = page->font();
    pageFont.setPointSize(8);
    page->setFont(pageFont);
    auto label = [this](QWidget* parent, int n, int x, int y, int w, const char* text) {
        QLabel* l = PlaceN<QLabel>(parent, "Label", n, x, y, w, 20);
        l->setText(QString::fromLatin1(text));
        Label[size_t(n)] = l;
        return l;
    };
    auto combo = [this](QWidget* parent, int n, int x, int y, int w) {
        QComboBox* c = PlaceN<QComboBox>(parent, "ComboBox", n, x, y, w, 22);
        c->setEditable(false);
        ComboBox[size_t(n)] = c;
        return c;
    };
    auto spin = [this](QWidget* parent, int n, int x, int y, int w, int lo, int hi) {
        TSpinEdit* s = PlaceN<TSpinEdit>(parent, "SpinEdit", n, x, y, w, 22);
        s->SetMinValue(lo);
        s->SetMaxValue(hi);
        SpinEdit[size_t(n)] = s;
        return s;
    };
    auto group = [this](QWidget* parent, int n, int x, int y, int w, int h, const char* title) {
        QGroupBox* g = PlaceN<QGroupBox>(parent, "GroupBox", n, x, y, w, h);
        g->setTitle(QString::fromLatin1(title));
        GroupBox[size_t(n)] = g;
        return g;
    };
    auto button = [this](QWidget* parent, int n, int x, int y) {
        QToolButton* b = PlaceN<QToolButton>(parent, "SpeedButton", n, x, y, kRowH, kRowH);
        b->setIconSize(QSize(18, 18));
        b->setAutoRaise(true);
        SpeedButton[size_t(n)] = b;
        return b;
    };

    // The header's hidden holders of parameters 15 and 17 take byte values.
    for (TSpinEdit* holder : {SpinEdit16, SpinEdit18}) {
        holder->SetMinValue(0);
        holder->SetMaxValue(255);
    }

    // Configuration image holders (invisible).
    for (int i = 2; i <= 13; ++i) {
        if (i == 10) continue;
        QLineEdit* e = PlaceN<QLineEdit>(page, "Edit", i, 0, 0, 10, 10);
        e->hide();
        Edit[size_t(i)] = e;
    }
    for (int i = 2; i <= 9; ++i) {
        QLineEdit* e = Edit[size_t(i)];
        e->setReadOnly(true);
        // Line records hold their text in upper case.
        connect(e, &QLineEdit::textChanged, e, Guarded([e](const QString& t) {
                    const QString up = t.toUpper();
                    if (up != t) e->setText(up);
                }));
    }

    // Preset list, "Edit" box and "Set as standard configuration".
    RadioGroup1 = Place<QGroupBox>(page, "RadioGroup1", 4, 2, 300, 50);
    RadioGroup1->setTitle(QStringLiteral(" Version selection "));
    combo(RadioGroup1, 65, 10, 20, 280)->setMaxVisibleItems(12);
    CheckBox163 = Place<QCheckBox>(page, "CheckBox163", 316, 22, 60, 22);
    CheckBox163->setText(QStringLiteral("Edit"));
    CheckBox[163] = CheckBox163;
    Button18 = Place<TMultiLineButton>(page, "Button18", 384, 6, 172, 46);
    Button18->setText(QStringLiteral("Set as standard configuration"));
    Button18->hide();                            // shown while "Edit" is ticked
    Button18->setProperty("wrapsCaption", true); // its caption wraps over lines
    connect(CheckBox163, &QCheckBox::clicked, this, Guarded([this] { CheckBox163Click(); }));

    // I/O configuration: one row per line.
    QGroupBox* io = group(page, 2, 4, 56, kIoWidth, 254, " I/O configuration ");

    // The connectors run along each row behind its controls, from the caption
    // to the note: they show the path of the line through what it uses.
    for (int line = 1; line <= 8; ++line) {
        const int y = kRowY + kRowPitch * (line - 1);
        const int spans[3][2] = {
            {kLevelX - 4, kTimeOnX}, {kTimeOnX, kHighPanelX}, {kHighPanelX, kNoteX - 4}};
        for (int s = 0; s < 3; ++s) {
            const int n = 3 * (line - 1) + s + 1;
            TLine* l =
                PlaceN<TLine>(io, "Line", n, spans[s][0], y, spans[s][1] - spans[s][0], kRowH);
            l->SetDirection(drLeftRight);
            l->SetLineColor(QColor::fromRgb(kNavy));
            l->SetLineWidth(2);
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
            ConnectorLine[size_t(n - 1)] = l;
        }
    }

    label(io, 97, kTimeOnX, 12, 70, "Time On")->setFixedHeight(16);
    label(io, 98, kTimeOffX, 12, kValueX - kTimeOffX, "Time Off")->setFixedHeight(16);
    // The value edits stand behind the Time Off column, where the channel
    // boxes of the other lines are: a value line has both time edits.
    label(io, 89, kValueX, 12, kChannelsX - kValueX, "Value")->hide();
    Label[89]->setFixedHeight(16);
    label(io, 104, kChannelsX, 12, kLowPanelX - kChannelsX, "Channels")->setFixedHeight(16);
    label(io, 91, kLowPanelX, 12, 100, "Directions")->setFixedHeight(16);
    Label[91]->hide();
    // Channel numbers over their boxes: 16 and 12 over the panel of channels
    // 9-16, 8, 4 and 1 over the panel of channels 1-8 (highest on the left).
    const int numbers[][2] = {{99, 16}, {100, 12}, {103, 8}, {101, 4}, {102, 1}};
    for (const auto& [n, channel] : numbers) {
        const int x = channel > 8 ? kHighPanelX + kBoxPitch * (16 - channel)
                                  : kLowPanelX + kBoxPitch * (8 - channel);
        QLabel* l = label(io, n, x - 4, 28, 22, "");
        l->setText(QString::number(channel));
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setFixedHeight(14);
    }

    QFont bold = font();
    bold.setBold(true);
    const char* captions[8] = {"Output 1 :", "Output 2 :", "Output 3 :",   "Output 4 :",
                               "Output 5 :", "Output 6 :", "In 2/Out 7 :", "Input 1 :"};
    for (int line = 1; line <= 8; ++line) {
        const LineControls& c = LineControlTable[size_t(line - 1)];
        const int y = kRowY + kRowPitch * (line - 1);
        label(io, c.caption, kCaptionX, y + 1, 70, captions[line - 1]);
        button(io, c.levelButton, kLevelX, y);
        if (c.impulseButton) button(io, c.impulseButton, kImpulseX, y);
        if (c.warningList) combo(io, c.warningList, kTimeOnX, y, kWarningW);
        spin(io, c.timeOn, kTimeOnX, y, kTimeEditW, 0, FixedTimeMaximum)
            ->SetIncrement(FixedTimeStep);
        // Row labels cover the connector behind them.
        label(io, c.timeOnUnit, kTimeOnX + kTimeEditW + 2, y + 1, kUnitW, "ms")
            ->setAutoFillBackground(true);
        if (c.timeOff) {
            spin(io, c.timeOff, kTimeOffX, y, kTimeEditW, 0, FixedTimeMaximum)
                ->SetIncrement(FixedTimeStep);
            label(io, c.timeOffUnit, kTimeOffX + kTimeEditW + 2, y + 1, kUnitW, "ms")
                ->setAutoFillBackground(true);
        }
        if (c.valueEdit) spin(io, c.valueEdit, kValueX, y, kValueEditW, 0, 255);
        if (c.firstBox) {
            // Two panels of eight boxes, the highest channel on the left.
            for (const auto& [panelNo, px, first] :
                 {std::tuple{c.highPanel, kHighPanelX, c.firstBox + 8},
                  std::tuple{c.lowPanel, kLowPanelX, c.firstBox}}) {
                QFrame* p =
                    PlaceN<QFrame>(io, "Panel", panelNo, px - 2, y, 8 * kBoxPitch + 4, kRowH);
                p->setFrameShape(QFrame::NoFrame);
                p->setAutoFillBackground(true);
                Panel[size_t(panelNo)] = p;
                for (int k = 0; k < 8; ++k) {
                    QCheckBox* b = PlaceN<QCheckBox>(p, "CheckBox", first + k,
                                                     2 + kBoxPitch * (7 - k), 3, kBoxPitch, 16);
                    CheckBox[size_t(first + k)] = b;
                }
            }
        }
        if (c.impulseCount) {
            label(io, c.impulseLabel, kHighPanelX, y + 1, 36, "Imp.")->setAutoFillBackground(true);
            spin(io, c.impulseCount, kHighPanelX + 38, y, kTimeEditW, 1, 255)->SetValue(1);
        }
        QLabel* note = label(io, c.note, kNoteX, y + 1, kIoWidth - kNoteX - 6, "");
        note->setFont(bold);
        // The function list is little more than its button until it opens.
        QComboBox* functions = combo(io, c.functionList, kFunctionX, y, 21);
        functions->hide(); // shown while "Edit" is ticked
    }

    // Common parameters.
    constexpr int kCommonX = 4 + kIoWidth + 4, kCommonW = 932 - kCommonX;
    QGroupBox* common = group(page, 1, kCommonX, 2, kCommonW, 152, " Common parameters ");
    constexpr int kColumn = 138, kParamLabelW = 86, kParamSpinW = 40;
    auto paramRow = [&](QWidget* parent, const ParameterControl& p, int x, int y) {
        label(parent, p.caption, x, y + 1, kParamLabelW, ParameterCaption(p.k));
        spin(parent, p.spinEdit, x + kParamLabelW, y, kParamSpinW, p.minimum, p.maximum);
        if (p.unit) label(parent, p.unit, x + kParamLabelW + kParamSpinW + 2, y + 1, 8, "s");
    };
    for (const ParameterControl& p : ParameterControlTable) {
        if (p.k <= 4)
            paramRow(common, p, 6, 18 + 27 * p.k);
        else if (p.k == 5 || p.k == 6)
            paramRow(common, p, 6 + kColumn, 18 + 27 * (p.k - 5));
        else if (p.k == ParamTimeoutWarning)
            paramRow(common, p, 6 + kColumn, 18 + 27 * 2);
    }
    label(common, 88, 6 + kColumn, 18 + 27 * 3 + 1, kParamLabelW, "Time multiplyer");
    spin(common, 10, 6 + kColumn + kParamLabelW, 18 + 27 * 3, kParamSpinW, 1, 127)->SetValue(1);
    RadioButton1 = Place<QRadioButton>(common, "RadioButton1", 6 + kColumn + kParamLabelW - 36,
                                       18 + 27 * 4, 34, 20);
    RadioButton1->setText(QStringLiteral("m"));
    RadioButton2 = Place<QRadioButton>(common, "RadioButton2", 6 + kColumn + kParamLabelW,
                                       18 + 27 * 4, 34, 20);
    RadioButton2->setText(QStringLiteral("s"));
    RadioButton2->setChecked(true);
    connect(RadioButton1, &QRadioButton::toggled, this, Guarded([this](bool on) {
                if (on) RadioButton1Click();
            }));
    connect(RadioButton2, &QRadioButton::toggled, this, Guarded([this](bool on) {
                if (on) RadioButton2Click();
            }));

    QGroupBox* common2 = group(page, 11, kCommonX, 156, kCommonW, 66, " Common parameters ");
    for (const ParameterControl& p : ParameterControlTable) {
        if (p.k == 11 || p.k == 12) {
            const int y = p.k == 11 ? 16 : 41;
            label(common2, p.caption, 6, y + 1, 150, ParameterCaption(p.k));
            spin(common2, p.spinEdit, 160, y, kParamSpinW, p.minimum, p.maximum);
        }
    }

    // Fraud inhibit, autoprog and stop mode. Their titles may take two lines
    // (TTitleGroupBox), and the autoprog box, which holds one label, is the
    // widest for the longest title.
    constexpr int kSmallY = 224, kSmallH = 86, kSmallW = 86;
    constexpr int kAutoprogW = kCommonW - 8 - 2 * kSmallW;
    auto smallGroup = [this](QWidget* parent, int n, int x, int w, const char* title) {
        QGroupBox* g = PlaceN<TTitleGroupBox>(parent, "GroupBox", n, x, kSmallY, w, kSmallH);
        g->setTitle(QString::fromLatin1(title));
        GroupBox[size_t(n)] = g;
        return g;
    };
    QGroupBox* fraud = smallGroup(page, 6, kCommonX, kSmallW, "Fraud inhibit");
    label(fraud, 47, 4, 19, 36, "Time");
    spin(fraud, 17, 40, 18, 44, 0, 255);
    label(fraud, 93, 6, 44, kSmallW - 10, "Disabled")->setFixedHeight(18);
    QGroupBox* autoprog =
        smallGroup(page, 8, kCommonX + kSmallW + 4, kAutoprogW, " Autoprog mode ");
    label(autoprog, 159, 6, 19, kAutoprogW - 10, "Disabled");
    QGroupBox* stop =
        smallGroup(page, 9, kCommonX + kSmallW + kAutoprogW + 8, kSmallW, " Stop mode ");
    label(stop, 156, 6, 17, kSmallW - 10, "Disabled")->setFixedHeight(16);
    label(stop, 86, 4, 34, 36, "Time");
    spin(stop, 8, 40, 33, 44, 0, 255);
    label(stop, 92, 6, 56, kSmallW - 10, "s")->setFixedHeight(16);

    // Bottom panel: display, sorter, country codes, DIP switch mode, other settings.
    Panel129 = Place<QFrame>(page, "Panel129", 0, 314, 932, 92);
    Panel129->setFrameShape(QFrame::NoFrame);
    Panel[129] = Panel129;
    QGroupBox* display = group(Panel129, 4, 4, 0, 300, 90, " Display selection ");
    label(display, 105, 8, 21, 40, "Type:");
    combo(display, 67, 50, 20, 100);
    label(display, 106, 156, 21, 40, "Wiew:");
    combo(display, 68, 196, 20, 96);
    label(display, 157, 8, 55, 72, "Multiplyer:");
    QComboBox* multiplier = combo(display, 93, 82, 54, 68);
    multiplier->addItems({"No", "1", "2", "4", "5", "10", "20", "25", "50", "100", "200", "250",
                          "500", "1000", "No", "No"});
    label(display, 158, 156, 55, 64, "Decimals:");
    spin(display, 36, 222, 54, 48, 0, 3);

    QGroupBox* sorter = group(Panel129, 3, 308, 0, 170, 90, " Sorter selection");
    combo(sorter, 66, 8, 22, 154);
    Button3 = Place<QPushButton>(sorter, "Button3", 8, 54, 80, 26);
    Button3->setText(QStringLiteral("Accept"));

    QGroupBox* country = group(Panel129, 7, 482, 0, 170, 90, " Country codes ");
    combo(country, 90, 8, 22, 50);
    combo(country, 91, 60, 22, 50);
    combo(country, 92, 112, 22, 50);
    Button7 = Place<QPushButton>(country, "Button7", 8, 54, 80, 26);
    Button7->setText(QStringLiteral("Accept"));

    QGroupBox* dip = group(Panel129, 10, 656, 0, 136, 90, "DIP switch mode");
    combo(dip, 69, 8, 22, 120);

    QGroupBox* other = group(Panel129, 5, 796, 0, 132, 90, " Other settings ");
    Button8 = Place<QPushButton>(other, "Button8", 8, 20, 116, 28);
    Button8->setText(QStringLiteral("ccTalk address"));
    Button9 = Place<QPushButton>(other, "Button9", 8, 54, 116, 28);
    Button9->setText(QStringLiteral("PIN"));
    connect(Button8, &QPushButton::clicked, this, Guarded([this] { Button8Click(); }));
    connect(Button9, &QPushButton::clicked, this, Guarded([this] { Button9Click(); }));
}
