#include "editor/MainFrm.h"
#include "ProgramVersion.h"
#include "widgets/CaptionFit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "editor/ConfFrm.h"
#include "editor/InfoFrm.h"
#include "editor/Settings.core.h"
#include "exchange/ParsFrm.h"
#include "exchange/SelFrm.h"
#include "link/AddrFrm.h"
#include "link/ExchangeGuard.h"
#include "link/PasswordDlg.h"
#include "link/PinFrm.h"
#include "link/ccTfrm.h"
#include "platform/Application.h"
#include "platform/ComPort.h"
#include "platform/IniFile.core.h"
#include "platform/Messages.h"
#include "platform/PlainText.h"
#include "platform/ScrewPanel.h"
#include "platform/SpinEdit.h"
#include "tools/CheckFrm.h"
#include "tools/CprgFrm.h"
#include "tools/DwnlFrm.h"
#include "tools/ErFrm.h"
#include "tools/FtFrm.h"
#include "widgets/AMTrBmp.h"
#include "widgets/Bitmaps.h"
#include "widgets/Layout.h"
#include "widgets/ResourceLocalizer.core.h"
#include "widgets/TitleGroupBox.h"

TMainFrm* MainFrm = nullptr;

namespace {

// Height of the four regions, top to bottom.
constexpr int kClientWidth = 938;
constexpr int kClientHeight = 674;
constexpr int kHeaderHeight = 79;
constexpr int kToolBarHeight = 79;
constexpr int kNotebookHeight = 436;
constexpr int kIdentHeight = 80;

// The class library's filter "description|pattern|..." as Qt name filters.
QString QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts[i], pattern);
    }
    return filters.join(QStringLiteral(";;"));
}

void FillList(QComboBox* list, const QStringList& items, bool selectFirst) {
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(selectFirst && !items.isEmpty() ? 0 : -1);
}

} // namespace

TMainFrm::TMainFrm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TMainFrm"));
    setWindowTitle(QStringLiteral("QV24/QV36 programming and configuration utility"));
    // No title-bar buttons: the program ends through Exit. A close that the
    // window system still asks for gets Exit's question (closeEvent).
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kClientWidth, kClientHeight);

    BuildHeader();
    BuildToolBar();
    ConnectToolLaunchers();
    BuildNotebook();
    ConnectBusyIndication();
    // A close request kept during an operation is looked at once it ends.
    connect(TExchangeGuard::Instance(), &TExchangeGuard::Freed, this,
            Guarded([this] { PostCloseAfterTheWork(); }));
    ConnectConfigurationEditing();
    BuildIdentificationPanel();

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);

    // Centred on the desktop.
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect desk = s->availableGeometry();
        move(desk.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    }
    FormCreate();
    // The main window listens to the link: its log, its busy indication and
    // the terminal's state.
    SetLinkListener(this);
}

TMainFrm::~TMainFrm() {
    if (LinkListener() == this) SetLinkListener(nullptr);
}

// ---------------------------------------------------------------- layout

void TMainFrm::BuildHeader() {
    ScrewPanel1 = Place<TScrewPanel>(this, "ScrewPanel1", 0, 0, kClientWidth, kHeaderHeight);
    Image2 = Place<QLabel>(ScrewPanel1, "Image2", 16, 6, kClientWidth - 32, kHeaderHeight - 12);
    const QPixmap logo = LoadBitmapResource(QStringLiteral("LOGO"));
    if (!logo.isNull()) {
        Image2->setPixmap(logo);
    } else {
        Image2->setText(QStringLiteral("QV24 / QV36"));
        QFont f = Image2->font();
        f.setPointSize(22);
        f.setBold(true);
        f.setItalic(true);
        Image2->setFont(f);
        Image2->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
    }
    Image2->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);

    // Hidden data holders.
    Edit10 = Place<QLineEdit>(ScrewPanel1, "Edit10", 0, 0, 10, 10);
    Edit[10] = Edit10;
    Label109 = Place<QLabel>(ScrewPanel1, "Label109", 0, 0, 10, 10);
    Label109->setText(QStringLiteral("1"));
    Label[109] = Label109;
    SpinEdit16 = Place<TSpinEdit>(ScrewPanel1, "SpinEdit16", 0, 0, 10, 10);
    SpinEdit18 = Place<TSpinEdit>(ScrewPanel1, "SpinEdit18", 0, 0, 10, 10);
    SpinEdit[16] = SpinEdit16;
    SpinEdit[18] = SpinEdit18;
    ListBox1 = Place<QListWidget>(ScrewPanel1, "ListBox1", 0, 0, 10, 10);
    ListBox6 = Place<QListWidget>(ScrewPanel1, "ListBox6", 0, 0, 10, 10);
    for (QWidget* w : std::initializer_list<QWidget*>{Edit10, Label109, SpinEdit16, SpinEdit18,
                                                      ListBox1, ListBox6})
        w->hide();
}

void TMainFrm::BuildToolBar() {
    ScrewPanel3 =
        Place<TScrewPanel>(this, "ScrewPanel3", 0, kHeaderHeight, kClientWidth, kToolBarHeight);
    struct Item {
        const char* name;
        QToolButton** field;
        const char* caption;
    };
    const Item items[] = {
        {"SpeedButton3", &SpeedButton3, "File Open"},
        {"SpeedButton4", &SpeedButton4, "File Save"},
        {"SpeedButton10", &SpeedButton10, "Upload"},
        {"SpeedButton9", &SpeedButton9, "Download"},
        {"SpeedButton8", &SpeedButton8, "Erase"},
        {"SpeedButton1", &SpeedButton1, "Coins prog."},
        {"SpeedButton2", &SpeedButton2, "Upgrade"},
        {"SpeedButton6", &SpeedButton6, "Test"},
        {"SpeedButton7", &SpeedButton7, " Factory test"},
        {"SpeedButton11", &SpeedButton11, "Search"},
        {"SpeedButton12", &SpeedButton12, "Exit"},
    };
    constexpr int w = 78, h = 66, gap = 4;
    int x = 12;
    for (const Item& it : items) {
        QToolButton* b = Place<QToolButton>(ScrewPanel3, it.name, x, 7, w, h);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(32, 32));
        b->setAutoRaise(true);
        b->setText(QString::fromLatin1(it.caption));
        *it.field = b;
        x += w + gap;
    }
    // The Exit button stands apart at the right end.
    SpeedButton12->move(kClientWidth - 12 - w, 7);

    connect(SpeedButton3, &QToolButton::clicked, this, Guarded([this] { SpeedButton3Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, Guarded([this] { SpeedButton4Click(); }));
    connect(SpeedButton10, &QToolButton::clicked, this, Guarded([this] { SpeedButton10Click(); }));
    connect(SpeedButton9, &QToolButton::clicked, this, Guarded([this] { SpeedButton9Click(); }));
    connect(SpeedButton11, &QToolButton::clicked, this, Guarded([this] { SpeedButton11Click(); }));
    connect(SpeedButton12, &QToolButton::clicked, this, Guarded([this] { SpeedButton12Click(); }));
    connect(SpeedButton6, &QToolButton::clicked, this, Guarded([this] { SpeedButton6Click(); }));
    connect(SpeedButton7, &QToolButton::clicked, this, Guarded([this] { SpeedButton7Click(); }));
}

void TMainFrm::BuildNotebook() {
    TabbedNotebook1 = Place<QTabWidget>(this, "TabbedNotebook1", 0, kHeaderHeight + kToolBarHeight,
                                        kClientWidth, kNotebookHeight);
    static const char* const names[] = {"Configuration ", "Channels 1..8", "Channels 9..16",
                                        "Statistics",     "Comm. log",     "About"};
    for (int i = 0; i < 6; ++i) {
        QWidget* page = new QWidget;
        page->setObjectName(QStringLiteral("TabPage%1").arg(i + 1));
        TabbedNotebook1->addTab(page, QString::fromLatin1(names[i]));
        NotebookPage[size_t(i)] = page;
    }
    BuildConfigurationPage(NotebookPage[0]);
    BuildChannelPages(NotebookPage[1], NotebookPage[2]);
    BuildStatisticsPage(NotebookPage[3]);
    BuildCommLogPage(NotebookPage[4]);
    BuildAboutPage(NotebookPage[5]);
    TabbedNotebook1->setCurrentIndex(5); // the About page is shown at start
}

void TMainFrm::BuildIdentificationPanel() {
    ScrewPanel2 = Place<TScrewPanel>(this, "ScrewPanel2", 0, kClientHeight - kIdentHeight,
                                     kClientWidth, kIdentHeight);
    struct Pair {
        const char* caption;
        QLabel** captionField;
        int captionNo;
        const char* value;
        QLabel** valueField;
        int valueNo;
        const char* text;
    };
    const Pair pairs[] = {
        {"Label16", &Label16, 16, "Label58", &Label58, 58, "Product code:"},
        {"Label42", &Label42, 42, "Label59", &Label59, 59, "Serial number:"},
        {"Label57", &Label57, 57, "Label60", &Label60, 60, "Build code:"},
        {"Label61", &Label61, 61, "Label64", &Label64, 64, "Software revision:"},
        {"Label62", &Label62, 62, "Label65", &Label65, 65, "Production date:"},
        {"Label63", &Label63, 63, "Label66", &Label66, 66, "Modification date: "},
    };
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < 6; ++i) {
        const Pair& p = pairs[i];
        const int col = i / 3, row = i % 3;
        const int x = 24 + 390 * col, y = 8 + 22 * row;
        QLabel* c = Place<QLabel>(ScrewPanel2, p.caption, x, y, 140, 20);
        c->setText(QString::fromLatin1(p.text));
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLabel* v = Place<QLabel>(ScrewPanel2, p.value, x + 148, y, 220, 20);
        v->setFont(bold);
        *p.captionField = c;
        *p.valueField = v;
        Label[size_t(p.captionNo)] = c;
        Label[size_t(p.valueNo)] = v;
    }
    Image1 = Place<QLabel>(ScrewPanel2, "Image1", kClientWidth - 88, 8, 64, 64);
    Image1->setAlignment(Qt::AlignCenter);
    Image1Movie = CreateBitmapMovie(QStringLiteral("BUSY"), this);
    if (Image1Movie) {
        Image1Movie->setObjectName(QStringLiteral("Image1Movie"));
        Image1->setMovie(Image1Movie);
    }
}

void TMainFrm::BuildAboutPage(QWidget* page) {
    AMTrBmp2 = new TAMTrBmp(page);
    AMTrBmp2->setObjectName(QStringLiteral("AMTrBmp2"));
    const QImage about = LoadBitmapImage(QStringLiteral("ABOUT"));
    if (!about.isNull()) AMTrBmp2->SetPicture(&about);
    // Centred in the left part of the page.
    const QSize pic = about.isNull() ? QSize(260, 260) : about.size();
    AMTrBmp2->setGeometry(std::max(8, 165 - pic.width() / 2), std::max(8, 200 - pic.height() / 2),
                          pic.width(), pic.height());

    auto label = [this, page](int n, int y, int h, int points, bool bold) {
        QLabel* l = PlaceN<QLabel>(page, "Label", n, 330, y, 580, h);
        QFont f = l->font();
        if (points > 0) f.setPointSize(points);
        f.setBold(bold);
        l->setFont(f);
        Label[size_t(n)] = l;
        return l;
    };
    label(67, 40, 36, 14, true)
        ->setText(QStringLiteral("QV24/QV36 programming and configuration utility"));
    label(68, 86, 22, 0, false)->setText(QStringLiteral("Software revision:"));
    label(107, 110, 22, 0, false)->setText(QStringLiteral("Modification date: "));

    // The maker's address block (fixed texts).
    const char* const lines[] = {"Corvanti d.o.o.",          "Industrijska cesta 14",
                                 "HR-10000 Zagreb, Croatia", "Tel.: +385 1 555 0140",
                                 "Fax: +385 1 555 0141",     "E-mail: info@corvanti.example",
                                 "Web: www.corvanti.example"};
    for (int i = 0; i < 7; ++i) {
        QLabel* l = NewPlainLabel(page, QString::fromLatin1(lines[i]));
        l->setObjectName(QStringLiteral("AboutLine%1").arg(i + 1));
        l->setGeometry(330, 160 + 22 * i, 400, 20);
        if (i == 0) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
    }
}

// ---------------------------------------------------------------- events

void TMainFrm::FormCreate() {
    // The busy picture stands still until the first exchange.
    if (Image1Movie) SetMovieSpeed(Image1Movie, 0);
}

void TMainFrm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Every other window and every box is modal, so the main window is
    // activated once, when it is first shown: the start-up sequence runs
    // then, after the window has been painted.
    if (!m_startupStarted) QTimer::singleShot(0, this, Guarded([this] { FormActivate(); }));
}

void TMainFrm::FormActivate() {
    if (m_startupStarted) return;
    m_startupStarted = true;
    // The activation handler: a step that fails ends the sequence there and
    // its text is shown.
    Guarded([this] { StartupSequence(); })();
}

bool TMainFrm::ResolutionHintNeeded(const QSize& screen) {
    return screen.width() < 1024 || screen.height() < 768;
}

void TMainFrm::StartupSequence() {
    // 1. Language.
    LanguageBase = 1000;

    // 2. Screen resolution hint.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s && ResolutionHintNeeded(s->size()))
        MessageDlg(LoadText(179), TMsgDlgType::Information, TMsgButtons::OK);

    // 3. Link state and captions.
    TerminalOn = 1;
    ProgramVersion = QStringLiteral(QV36_VERSION);
    init_language();
    AccessMasks = {0, 0, 0, 0};
    SectionsMask = 0;
    DeviceAddress = 2;
    MonitorAddress = 2;
    StatChangedMask = 0;

    // 4. The Factory test button exists in factory mode only.
    SpeedButton7->setVisible(FactoryModeOn);

    StartupCatalogs();      // 5, 6
    StartupLinkSettings();  // 7
    StartupWarnings();      // 8
    StartupLineFunctions(); // 9

    // 10. First preset, then the Search.
    StartupFirstPreset();
    SectionsMask = 0;
    UnlockFlags = 0;
    SpeedButton11Click();
    EnteredPin.clear();
    SkipPinCheck = 0;

    // 11. The caption of "Set as standard configuration" runs over several
    // lines, also when it is set again.
    Button18->setProperty("multiLineStyle", true);
    Button18->update();

    // 12. File Open filter.
    OpenDialog1->setNameFilter(
        QtNameFilters(QStringLiteral("Corvanti coin selector xml files|*.xml")));

    // 13. The section chooser's template.
    ParsFrm->LoadTemplate(ProgramDir + QDir::separator() + QStringLiteral("template.xml"));
}

void TMainFrm::StartupCatalogs() {
    // Data files are looked up in the working directory.
    ProgramDir = QDir::currentPath();
    SettingsPath = ProgramDir + QDir::separator() + QStringLiteral("qv36.ini");
    const TSettingsFile settings(SettingsPath);

    FillList(ComboBox[65], settings.PresetNames(), false);
    FillList(ComboBox[66], settings.SeparatorNames(), false);
    FillList(ComboBox[67], settings.DisplayTypes(), true);
    const QStringList countries = settings.CountryNames();
    for (int i = 90; i <= 92; ++i)
        FillList(ComboBox[size_t(i)], countries, false);
    FillList(ComboBox[69], settings.DipSwitchModes(), true);
    DipSwitchMode = 0;
    const QStringList options = settings.StatisticOptions();
    for (int i = 70; i <= 89; ++i)
        FillList(ComboBox[size_t(i)], options, true);
    CountryCodes = QStringLiteral("........");
    RefreshCountryCodes();
}

void TMainFrm::StartupLinkSettings() {
    const TSettingsFile settings(SettingsPath);
    // "Stop time min" is read twice: the minimum, then the value.
    SpinEdit[8]->SetMinValue(settings.StopTimeMin());
    SpinEdit[8]->SetValue(settings.StopTimeMin());
    const quint8 address = settings.ccTalkAddr();
    DeviceAddress = address;
    MonitorAddress = address;
    ComPortName = settings.ComPort();
    if (ccTfrm && ccTfrm->ComPort1) {
        ccTfrm->ComPort1->SetPort(ComPortName);
        try {
            ccTfrm->ComPort1->Open();
        } catch (...) {
            // A port that cannot be opened stays closed; the Search tries all.
        }
    }
}

void TMainFrm::StartupWarnings() {
    const QStringList warnings = TSettingsFile(SettingsPath).Warnings();
    for (int i = 94; i <= 99; ++i)
        FillList(ComboBox[size_t(i)], warnings, true);
}

void TMainFrm::StartupLineFunctions() {
    const TIniFile io(LineFunctionCatalogPath());
    const QStringList outputs = io.ReadSection(QStringLiteral("OUTPUTS"));
    const QStringList inputs = io.ReadSection(QStringLiteral("INPUTS"));
    for (int i = 100; i <= 106; ++i)
        FillList(ComboBox[size_t(i)], outputs, false);
    FillList(ComboBox[107], inputs, false);
    FirstInputIndex = ComboBox[106]->count() - 1;
    // Line 7 offers the output functions, then the input functions without
    // the first input entry.
    ComboBox[106]->addItems(inputs.mid(1));
    ComboBox[106]->setCurrentIndex(-1);
}

void TMainFrm::closeEvent(QCloseEvent* event) {
    // While an exchange or an operation runs the window does not close, nor
    // is the question asked inside the exchange's wait: the request is kept,
    // the work goes on to its end and shows its result, and once the handler
    // that started it has returned (no hold, no modal window open) the
    // question below is asked once (CloseAfterTheWork).
    if (TExchangeGuard::Held()) {
        m_closeRequested = true;
        event->ignore();
        return;
    }
    // A kept request is answered by this one.
    m_closeRequested = false;
    // Every way of closing the main window asks "Close application?" once:
    // Exit asks before it closes, any other close request asks here.
    bool closing = true;
    Guarded([this, &closing] {
        closing = m_closeConfirmed || ConfirmClose();
        if (closing) {
            m_closeConfirmed = true;
            FormClose();
        }
    })();
    if (closing)
        event->accept();
    else
        event->ignore();
}

void TMainFrm::PostCloseAfterTheWork() {
    if (!m_closeRequested || m_closeCheckPosted) return;
    m_closeCheckPosted = true;
    QMetaObject::invokeMethod(this, Guarded([this] {
                                  m_closeCheckPosted = false;
                                  CloseAfterTheWork();
                              }),
                              Qt::QueuedConnection);
}

void TMainFrm::CloseAfterTheWork() {
    if (!m_closeRequested) return;
    // Still held: the guard's Freed posts again.
    if (TExchangeGuard::Held()) return;
    // This check runs as a handler itself; a handler below it, such as the
    // one that runs the operation and shows its result, is still on its way
    // back to the event loop.
    if (RunningHandlers() > 1) {
        if (!m_closeAwaitsHandlers) {
            m_closeAwaitsHandlers = true;
            WhenHandlersReturn([this] {
                m_closeAwaitsHandlers = false;
                PostCloseAfterTheWork();
            });
        }
        return;
    }
    // A modal window open without a handler below it: looked at again later.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(CloseRecheckMs, this, Guarded([this] { PostCloseAfterTheWork(); }));
        return;
    }
    close(); // asks "Close application?" (closeEvent)
}

bool TMainFrm::ConfirmClose() {
    return MessageDlg(LoadText(67), TMsgDlgType::Confirmation, TMsgButtons::YesNo) ==
           QMessageBox::Yes;
}

void TMainFrm::FormClose() {
    if (CheckBox162 && CheckBox162->isChecked()) CloseLogFile();
}

void TMainFrm::CheckBox163Click() {
    const bool on = CheckBox163->isChecked();
    for (int i = 100; i <= 107; ++i)
        ComboBox[size_t(i)]->setVisible(on);
    Button18->setVisible(on);
}

void TMainFrm::SpeedButton12Click() {
    if (TExchangeGuard::Held() || !ConfirmClose()) return; // see closeEvent
    m_closeConfirmed = true;
    close();
}

// ---------------------------------------------------------------- captions

void TMainFrm::init_language() {
    setWindowTitle(LoadText(28) + QStringLiteral(" ver ") + ProgramVersion);

    const int pages[6] = {79, 61, 62, 274, 76, 24};
    for (int i = 0; i < 6; ++i)
        TabbedNotebook1->setTabText(i, LoadText(pages[i]));

    const std::pair<QToolButton*, int> tools[] = {
        {SpeedButton3, 145}, {SpeedButton4, 146},  {SpeedButton10, 311}, {SpeedButton9, 114},
        {SpeedButton8, 119}, {SpeedButton1, 74},   {SpeedButton2, 309},  {SpeedButton6, 291},
        {SpeedButton7, 10},  {SpeedButton11, 232}, {SpeedButton12, 138}};
    for (const auto& [button, text] : tools)
        button->setText(LoadText(text));

    const std::pair<QLabel*, int> ident[] = {{Label16, 215}, {Label42, 242}, {Label57, 48},
                                             {Label61, 246}, {Label62, 216}, {Label63, 172}};
    for (const auto& [label, text] : ident)
        label->setText(LoadText(text));

    // Configuration page.
    RadioGroup1->setTitle(LoadText(4));
    // The small fraud inhibit, autoprog and stop mode boxes fit their titles.
    for (const auto& [n, text] : {std::pair{6, 150}, std::pair{8, 33}, std::pair{9, 34}}) {
        if (auto* box = qobject_cast<TTitleGroupBox*>(GroupBox[size_t(n)]))
            box->SetFittedTitle(LoadText(text));
        else
            GroupBox[size_t(n)]->setTitle(LoadText(text));
    }
    GroupBox[10]->setTitle(LoadText(103));
    GroupBox[1]->setTitle(LoadText(5));
    GroupBox[2]->setTitle(LoadText(11));
    GroupBox[3]->setTitle(LoadText(20));
    GroupBox[4]->setTitle(LoadText(8));
    GroupBox[5]->setTitle(LoadText(18));
    GroupBox[11]->setTitle(LoadText(5));
    GroupBox[7]->setTitle(LoadText(6));
    const std::pair<int, int> labels[] = {
        {47, 297},  {93, 106}, {86, 297},  {156, 38}, {159, 38}, {79, 90},  {80, 39},
        {81, 40},   {82, 41},  {83, 42},   {84, 43},  {85, 226}, {87, 298}, {88, 293},
        {89, 313},  {69, 194}, {72, 195},  {73, 196}, {74, 197}, {75, 198}, {76, 199},
        {77, 158},  {78, 164}, {97, 295},  {98, 294}, {104, 63}, {91, 83},  {105, 304},
        {106, 244}, {158, 95}, {157, 183}, {90, 165}, {95, 184}};
    for (const auto& [n, text] : labels)
        Label[size_t(n)]->setText(LoadText(text));
    CheckBox163->setText(LoadText(105));
    Button3->setText(LoadText(25));
    Button7->setText(LoadText(25));
    Button8->setText(LoadText(44));
    Button9->setText(LoadText(45));
    Button18->setText(LoadText(318));

    // About page.
    Label[67]->setText(LoadText(28));
    Label[68]->setText(LoadText(246) + QStringLiteral(" ") + ProgramVersion);
    Label[107]->setText(LoadText(172) + QStringLiteral("2009.10.22."));

    init_language_channels();
    init_language_commlog();
    init_language_statistics();

    if (DwnlFrm) DwnlFrm->init_language();
    if (CprgFrm) CprgFrm->init_language();
    if (PasswordDlg) PasswordDlg->init_language();
    if (ErFrm) ErFrm->init_language();
    if (SelFrm) SelFrm->init_language();
    if (CheckFrm) CheckFrm->init_language();
    if (FtFrm) FtFrm->init_language();
    if (AddrFrm) AddrFrm->init_language();
    if (PinFrm) PinFrm->init_language();
    if (ParsFrm) ParsFrm->init_language();
    if (InfoFrm) InfoFrm->init_language();
    if (ConfFrm) ConfFrm->init_language();

    // Longer captions of the other languages are fitted to their controls.
    for (QWidget* w :
         std::initializer_list<QWidget*>{this, DwnlFrm, CprgFrm, PasswordDlg, ErFrm, SelFrm,
                                         CheckFrm, FtFrm, AddrFrm, PinFrm, ParsFrm, ConfFrm})
        FitCaptions(w);
}
