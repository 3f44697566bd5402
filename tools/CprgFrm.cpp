/*
 * Builds and drives the coin programming window. The constructor lays out fixed-position widgets.
 * FormActivate reads the settings and the selector's insertion counter. channelChange loads a
 * channel record from the host into the controls and starts a 150 ms timer. Each tick asks for the
 * counter and, when it differs from the last one, fetches the coin's six measured values and
 * appends them to State and to the list. calculate then rewrites the twelve value and tolerance
 * edits from all samples. StrToChannel and ChannelToStr convert between the record and the
 * controls, and channelsave hands that record to the host to write. While a TBusy scope of the
 * window is open, the button and list handlers defer themselves and a timer tick is skipped.
 */
#include "tools/CprgFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "editor/ChannelRecord.core.h"
#include "editor/Settings.core.h"
#include "link/LinkTexts.core.h"
#include "link/NVMemory.core.h"
#include "link/ccTfrm.h"
#include "platform/Application.h"
#include "platform/DialogButtons.h"
#include "platform/Globals.core.h"
#include "platform/Messages.h"
#include "platform/PlainText.h"
#include "widgets/Layout.h"
#include "widgets/Line.h"
#include "widgets/ResourceLocalizer.core.h"
#include "widgets/umEdit.h"

TCprgFrm* CprgFrm = nullptr;

namespace {

// Header bytes of the framed requests. CoinReply::InsertionCounter decodes the reply to 226 and
// CoinReply::DatabaseVersion the reply to 243.
constexpr char HdrInsertionCounter = char(226);
constexpr char HdrMasterInhibit = char(228);
constexpr char HdrDatabaseVersion = char(243);
// Measured values of the last coin, given as hex text.
const QByteArray LastCoinCommand = QByteArrayLiteral("FF05");
// Poll count for every ccTfrm->Transaction call of this window, including the measurement request
// in Timer1Timer.
constexpr int RequestPolls = 10;
// Flag bits 4 to 6 are always set in a record this window builds, bit 7 clear.
constexpr quint8 WindowFlagsHigh = 0x70;

// Text colour of the sample list: red while State.Enough() is false, green once it is true.
const QColor FewSamples(255, 0, 0);
const QColor EnoughSamples(0, 128, 0);
const QColor LineColour(0, 0, 128); // navy

// Column captions, in the order of the entries of TCoinSample and of the value and tolerance bytes
// that calculate writes.
const char* const ParamNames[6] = {"AM1", "PH1", "AM2", "PH2", "PI3", "DIM"};

// Geometry (pixels).
constexpr int ParamLeft = 64, ParamPitch = 52, EditW = 44, EditH = 22;
constexpr int StatusLeft = 388, StatusW = 130;
constexpr int OptionsLeft = 534;
// Rows from top to bottom: headings, connector bars, column captions, values and option lists,
// then tolerances and the lower status boxes.
constexpr int HeadY = 6, BarY = 24, NameY = 40, ValueY = 58, TolY = 84;

// Places a 16-pixel-high plain label. The constructor uses it for the column captions, whose
// pointers are not kept.
QLabel* Caption(QWidget* parent, const QString& text, int x, int y, int w,
                Qt::Alignment align = Qt::AlignCenter) {
    auto* l = NewPlainLabel(parent, text);
    l->setGeometry(x, y, w, 16);
    l->setAlignment(align);
    return l;
}

// The settings file.
TSettingsFile Settings() {
    // A new TSettingsFile is built from SettingsPath on each call, so the window keeps no settings
    // object between FormActivate and calculate.
    return TSettingsFile(SettingsPath);
}

// Every confirmation of this window goes through here with the Confirmation dialog type. Callers
// compare the returned button.
QMessageBox::StandardButton Ask(const QString& text, TMsgButtons buttons) {
    return MessageDlg(text, TMsgDlgType::Confirmation, buttons);
}

} // namespace

// Lays out all widgets at fixed pixel positions in an 800 by 404 window and wires the handlers.
// The timer is created stopped, so sampling begins only once channelChange starts it.
TCprgFrm::TCprgFrm(TToolHost& Host, QWidget* parent) : TToolDialog(Host, parent) {
    setObjectName(QStringLiteral("TCprgFrm"));
    setWindowTitle(QStringLiteral("Coins programming"));
    SetFixedForm(this, 800, 404, false);
    QFont bold = font();
    bold.setBold(true);

    Label9 = Place<QLabel>(this, "Label9", 8, HeadY, 48, 16);
    Label9->setText(QStringLiteral("Ch."));
    Label9->setFont(bold);
    Label1 = Place<QLabel>(this, "Label1", ParamLeft, HeadY, 6 * ParamPitch - 8, 16);
    Label1->setText(QStringLiteral("Parameter / tollerance"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(bold);
    Label10 = Place<QLabel>(this, "Label10", StatusLeft, HeadY, StatusW, 16);
    Label10->setText(QStringLiteral("Status"));
    Label10->setAlignment(Qt::AlignCenter);
    Label10->setFont(bold);
    Label13 = Place<QLabel>(this, "Label13", OptionsLeft, HeadY, 258, 16);
    Label13->setText(QStringLiteral("Imp."));
    Label13->setAlignment(Qt::AlignCenter);
    Label13->setFont(bold);

    // Index n holds channel n + 1, which channelChange, RestoreChannelChoice and Button4Click rely
    // on.
    ComboBox1 = Place<QComboBox>(this, "ComboBox1", 8, ValueY, 48, 24);
    for (int n = 1; n <= 16; ++n)
        ComboBox1->addItem(QString::number(n));
    ComboBox1->setCurrentIndex(0);

    // Six value / tolerance pairs (decimal, at most 255), one column each.
    for (int p = 1; p <= 6; ++p) {
        // Example: p = 3 (AM2) gives x = 64 + 2 * 52 = 168, and its edits are umNumberEdit 5 and
        // 6.
        const int x = ParamLeft + (p - 1) * ParamPitch;
        Caption(this, QString::fromLatin1(ParamNames[p - 1]), x, NameY, EditW);
        // Odd n goes to the value row and even n to the tolerance row. So umNumberEdit[2p-1] is a
        // value and umNumberEdit[2p] its tolerance, as StrToChannel and ChannelToStr index them.
        for (int n : {2 * p - 1, 2 * p}) {
            auto* e = PlaceN<TumNumberEdit>(this, "umNumberEdit", n, x, n % 2 ? ValueY : TolY,
                                            EditW, EditH);
            umNumberEdit[size_t(n)] = e;
        }
    }

    // Status boxes: ccTalk and Sel. on top, Fake and En. below.
    CheckBox1 = Place<QCheckBox>(this, "CheckBox1", StatusLeft + 4, ValueY, 66, 22);
    CheckBox1->setText(QStringLiteral("ccTalk"));
    CheckBox2 = Place<QCheckBox>(this, "CheckBox2", StatusLeft + 72, ValueY, 56, 22);
    CheckBox2->setText(QStringLiteral("Sel."));
    CheckBox4 = Place<QCheckBox>(this, "CheckBox4", StatusLeft + 4, TolY, 66, 22);
    CheckBox4->setText(QStringLiteral("Fake"));
    CheckBox3 = Place<QCheckBox>(this, "CheckBox3", StatusLeft + 72, TolY, 56, 22);
    CheckBox3->setText(QStringLiteral("En."));

    // Options: "Dir.", "CVF", "Mint", "CC", "Val.".
    struct Opt {
        const char* caption;
        int x, w;
    };
    const Opt opts[5] = {{"Dir.", OptionsLeft, 44},
                         {"CVF", OptionsLeft + 48, 62},
                         {"Mint", OptionsLeft + 114, 46},
                         {"CC", OptionsLeft + 164, 50},
                         {"Val.", OptionsLeft + 218, 44}};
    for (const Opt& o : opts)
        Caption(this, QString::fromLatin1(o.caption), o.x, NameY, o.w);
    ComboBox3 = Place<QComboBox>(this, "ComboBox3", opts[0].x, ValueY, opts[0].w, 24);
    for (int i = 0; i < SorterItems; ++i)
        ComboBox3->addItem(QString::number(i));
    ComboBox4 = Place<QComboBox>(this, "ComboBox4", opts[1].x, ValueY, opts[1].w, 24);
    // Sixteen entries, so ChannelToStr reads back either an index in 0..15 or -1.
    ComboBox4->addItems({"001", "002", "2.5", "005", "010", "020", "025", "050", "100", "200",
                         "250", "500", "...", "...", "...", "..."});
    ComboBox5 = Place<QComboBox>(this, "ComboBox5", opts[2].x, ValueY, opts[2].w, 24);
    ComboBox5->addItems({"A", "B", "C", "."});
    ComboBox6 = Place<QComboBox>(this, "ComboBox6", opts[3].x, ValueY, opts[3].w, 24);
    // No option starts selected. A CVF list left at -1 makes channelsave ask before writing.
    for (QComboBox* c : {ComboBox3, ComboBox4, ComboBox5, ComboBox6})
        c->setCurrentIndex(-1);
    umNumberEdit[13] =
        Place<TumNumberEdit>(this, "umNumberEdit13", opts[4].x, ValueY, opts[4].w, EditH);

    QFont editFont(QStringLiteral("Courier New"));
    editFont.setStyleHint(QFont::TypeWriter);
    editFont.setBold(true);
    // Edits 1..13 share one font, colour and limit: at most three digits and a maximum of 255, the
    // range of a quint8 field.
    for (size_t n = 1; n <= 13; ++n) {
        TumNumberEdit* e = umNumberEdit[n];
        e->SetMaxValue(255);
        e->setMaxLength(3);
        e->SetAlignment(taRightJustify);
        e->setFont(editFont);
        QPalette pal = e->palette();
        pal.setColor(QPalette::Text, LineColour);
        e->setPalette(pal);
        e->setText(QStringLiteral("0"));
    }

    // Connector lines (navy, 2 pixels): a bar under each heading and a drop
    // from it to each column.
    int lineNo = 0;
    // Each call takes the next number, so the twelve calls below fill Line[1]..Line[12] in order.
    auto line = [&](TLineDirection d, int x, int y, int w, int h) {
        auto* l = PlaceN<TLine>(this, "Line", ++lineNo, x, y, w, h);
        l->SetDirection(d);
        l->SetLineColor(LineColour);
        l->SetLineWidth(2);
        Line[size_t(lineNo)] = l;
    };
    // 64 + 22 - 2 = 84 centres a 4-pixel line on the first column. The bar then spans 5 * 52 + 4 =
    // 264 pixels to the centre of the sixth column.
    const int paramMid0 = ParamLeft + EditW / 2 - 2;
    line(drLeftRight, paramMid0, BarY - 2, 5 * ParamPitch + 4, 4);
    for (int p = 0; p < 6; ++p)
        line(drUpDown, paramMid0 + p * ParamPitch, BarY, 4, NameY - BarY);
    // statusA = 418 and statusB = 484. The single drop sits at 451, between the two status
    // columns.
    const int statusA = StatusLeft + 30, statusB = StatusLeft + 96;
    line(drLeftRight, statusA, BarY - 2, statusB - statusA + 4, 4);
    line(drUpDown, (statusA + statusB) / 2, BarY, 4, ValueY - BarY - 2);
    // optA = 554 and optB = 772, the centres of the "Dir." and "Val." columns. Only those two get
    // drops.
    const int optA = opts[0].x + opts[0].w / 2 - 2, optB = opts[4].x + opts[4].w / 2 - 2;
    line(drLeftRight, optA, BarY - 2, optB - optA + 4, 4);
    line(drUpDown, optA, BarY, 4, NameY - BarY);
    line(drUpDown, optB, BarY, 4, NameY - BarY);

    ListBox1 = Place<QListWidget>(this, "ListBox1", 8, 122, 372, 272);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ListBox1->setFont(fixed);
    // Extended selection lets Button3Click delete several sample lines at once.
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    {
        QPalette pal = ListBox1->palette();
        pal.setColor(QPalette::Text, FewSamples);
        ListBox1->setPalette(pal);
    }

    Label8 = Place<QLabel>(this, "Label8", 396, 122, 120, 18);
    Label8->setText(QStringLiteral("Tollerance:"));
    ComboBox2 = Place<QComboBox>(this, "ComboBox2", 396, 142, 120, 24);
    ComboBox2->addItems({"High", "Middle", "Low"});
    // calculate reads the list's current index on every run, so Middle applies until the user
    // picks another level.
    ComboBox2->setCurrentIndex(tlMiddle);

    Button3 = Place<QPushButton>(this, "Button3", 396, 300, 120, 28);
    Button3->setText(QStringLiteral("Delete item"));
    Button2 = Place<QPushButton>(this, "Button2", 396, 334, 120, 28);
    Button2->setText(QStringLiteral("Clear list"));
    Button4 = Place<QPushButton>(this, "Button4", 544, 366, 120, 28);
    Button4->setText(QStringLiteral("Save channel"));
    Button1 = Place<QPushButton>(this, "Button1", 672, 366, 120, 28);
    Button1->setText(QStringLiteral("Close"));
    // "Delete item" would otherwise take Return typed into an edit or the list.
    NoDefaultButton(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Timer1Timer stops and restarts the timer, so the 150 ms count starts again only after a
    // tick's requests have finished.
    Timer1->setInterval(150);

    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, Guarded([this] { Button3Click(); }));
    connect(Button4, &QPushButton::clicked, this, Guarded([this] { Button4Click(); }));
    // QComboBox::activated is emitted only for a user's choice. The setCurrentIndex calls in
    // channelChange, RestoreChannelChoice and Button4Click therefore do not run these handlers
    // again.
    connect(ComboBox1, &QComboBox::activated, this, Guarded([this] { ComboBox1Change(); }));
    connect(ComboBox2, &QComboBox::activated, this, Guarded([this] { ComboBox2Change(); }));
}

// Replaces the fixed captions with texts loaded by number. The check boxes, column captions and
// option entries keep their constructor texts.
void TCprgFrm::init_language() {
    setWindowTitle(LoadText(75));
    Label9->setText(LoadText(54));
    Label1->setText(LoadText(207));
    Label10->setText(LoadText(275));
    Label13->setText(LoadText(143));
    Label8->setText(LoadText(301));
    Button1->setText(LoadText(68));
    Button3->setText(LoadText(96));
    Button2->setText(LoadText(65));
    Button4->setText(LoadText(230));
}

// ---------------------------------------------------------------- codec

void TCprgFrm::StrToChannel(const QByteArray& Rec) {
    ChannelRowState row;
    quint8 high = 0; // the window keeps no memory of the upper flag bits
    // If DecodeChannelRecord refuses the record, every control is left as it was.
    if (!DecodeChannelRecord(Rec, row, high)) return;
    for (int k = 0; k < 12; ++k) {
        // Params 0..5 go to the value edits and 6..11 to the tolerance edits. For example, k = 7
        // gives p = 2 and so umNumberEdit 4, the PH1 tolerance.
        const int p = k % 6 + 1;
        umNumberEdit[size_t(k < 6 ? 2 * p - 1 : 2 * p)]->setText(row.Params[size_t(k)]);
    }
    CheckBox1->setChecked(row.CcTalk);
    CheckBox2->setChecked(row.Sel);
    CheckBox3->setChecked(row.En);
    CheckBox4->setChecked(row.Fake);
    const std::pair<QComboBox*, int> lists[4] = {
        {ComboBox3, row.Dir}, {ComboBox4, row.Cvf}, {ComboBox5, row.Mint}, {ComboBox6, row.Cc}};
    for (const auto& [list, index] : lists)
        list->setCurrentIndex(index < list->count() ? index : -1);
    umNumberEdit[13]->setText(row.Value);
}

QByteArray TCprgFrm::ChannelToStr() {
    ChannelRowState row;
    for (int k = 0; k < 12; ++k) {
        const int p = k % 6 + 1;
        row.Params[size_t(k)] = umNumberEdit[size_t(k < 6 ? 2 * p - 1 : 2 * p)]->text();
    }
    row.Value = umNumberEdit[13]->text();
    row.CcTalk = CheckBox1->isChecked();
    row.Sel = CheckBox2->isChecked();
    row.En = CheckBox3->isChecked();
    row.Fake = CheckBox4->isChecked();
    // An option list with no selection is passed on as -1.
    row.Dir = ComboBox3->currentIndex();
    row.Cvf = ComboBox4->currentIndex();
    row.Mint = ComboBox5->currentIndex();
    row.Cc = ComboBox6->currentIndex();
    return EncodeChannelRecord(row, WindowFlagsHigh);
}

// ---------------------------------------------------------------- requests

quint8 TCprgFrm::Request(const QByteArray& cmd, QByteArray& reply) {
    // Callers treat only a result of 0 as a successful exchange before decoding the reply.
    return ccTfrm->Transaction(DeviceAddress, cmd, true, true, RequestPolls, reply);
}

void TCprgFrm::MasterInhibit(bool accept) {
    QByteArray reply;
    // One data byte follows header 228: 1 when accept is true, 0 otherwise. The result and the
    // reply are not looked at.
    Request(QByteArray(1, HdrMasterInhibit) + char(accept ? 1 : 0), reply);
}

void TCprgFrm::ShowSamples() {
    // The list is rebuilt from State, so its rows match State.Samples() one for one, as the row
    // numbers in Button3Click need.
    ListBox1->clear();
    ListBox1->addItems(State.Lines());
}

void TCprgFrm::RestoreChannelChoice() {
    // The index is channel - 1; for example, channel 5 is index 4.
    ComboBox1->setCurrentIndex(State.CurrentChannel - 1);
}

// ---------------------------------------------------------------- activation

void TCprgFrm::FormActivate() {
    // The busy scope makes the button and list handlers wait until activation has finished.
    TBusy busy(this);
    // Channels written in an earlier opening are not this opening's business.
    State.SavedChannelsMask = 0;
    const TSettingsFile settings = Settings();
    // Without a settings file RequiredSamples keeps its previous value. At the first opening that
    // is 0, and any list, even an empty one, counts as enough.
    if (settings.Exists()) State.RequiredSamples = settings.MinInsertion();

    ComboBox6->clear();
    // Refilled on each activation, so the country codes follow the host's current list. The clear
    // leaves no selection until StrToChannel sets one.
    ComboBox6->addItems(m_host.ChannelCountryCodes());

    MasterInhibit(false);
    QByteArray reply;
    std::optional<quint32> counter;
    if (Request(QByteArray(1, HdrInsertionCounter), reply) == 0)
        counter = CoinReply::InsertionCounter(reply);
    // Without a counter only the error is shown. No channel is loaded and the timer stays stopped,
    // so no sampling takes place.
    if (!counter) {
        MessageDlg(LoadText(LinkText::CommunicationError), TMsgDlgType::Error, TMsgButtons::OK);
        return;
    }
    // The counter at activation is the baseline, so a coin inserted before the window opened is
    // not taken as a sample.
    State.LastInsertionCounter = *counter;
    ComboBox1->setCurrentIndex(0);
    channelChange();
    State.SavedChannelsMask = 0;
}

void TCprgFrm::channelChange() {
    // Stopped first, so no tick samples while the dialog below is open or into the list that is
    // about to be replaced.
    Timer1->stop();
    const quint8 channel = quint8(ComboBox1->currentIndex() + 1);
    State.CurrentChannel = channel;
    const QByteArray rec = m_host.ChannelToString(channel);
    StrToChannel(rec);
    // The size check keeps index 12 inside the record. A set ChannelDisabled bit in byte 12 marks
    // a free channel, which gets default options instead of the loaded ones.
    if (rec.size() > 12 && (quint8(rec[12]) & ChannelDisabled)) {
        // A free channel: the options of a new coin.
        CheckBox1->setChecked(true);
        CheckBox2->setChecked(false);
        CheckBox3->setChecked(true);
        CheckBox4->setChecked(false);
        ComboBox3->setCurrentIndex(1);
        ComboBox4->setCurrentIndex(0);
        ComboBox5->setCurrentIndex(0);
        ComboBox6->setCurrentIndex(ComboBox6->count() > 0 ? 0 : -1);
        umNumberEdit[13]->setText(QStringLiteral("1"));
    } else {
        // For a channel in use, an information message with the channel number is shown and the
        // loaded record stays in the controls.
        MessageDlg(LoadText(58) + QString::number(channel) + LoadText(14), TMsgDlgType::Information,
                   TMsgButtons::OK);
    }
    // The list is emptied after the record is shown, so samples never carry over from one channel
    // to another.
    State.StartChannel(channel);
    ShowSamples();
    Timer1->start();
}

// ---------------------------------------------------------------- sampling

void TCprgFrm::Timer1Timer() {
    // Another request of this window waits: this tick is left out.
    if (Busy()) return;
    TBusy busy(this);
    // Stopped during the requests, so ticks cannot start while an exchange waits. It is restarted
    // at the end in every case.
    Timer1->stop();
    QByteArray reply;
    std::optional<quint32> counter;
    if (Request(QByteArray(1, HdrInsertionCounter), reply) == 0)
        counter = CoinReply::InsertionCounter(reply);
    if (!counter) {
        // A failed counter request sends master inhibit 0 again and leaves State and the list
        // alone.
        MasterInhibit(false);
    } else if (State.CounterChanged(*counter)) {
        std::optional<TCoinSample> sample;
        // Unlike Request, this sends the command with the third argument false.
        if (ccTfrm->Transaction(DeviceAddress, LastCoinCommand, false, true, RequestPolls, reply) ==
            0)
            sample = CoinReply::Measurement(reply);
        // A failed fetch adds no line and leaves State unchanged.
        if (sample) {
            State.AddSample(*counter, *sample);
            auto* item = new QListWidgetItem(SampleLine(*sample));
            ListBox1->addItem(item);
            ListBox1->scrollToItem(item, QAbstractItemView::PositionAtTop);
            // The values are recomputed after every new sample.
            calculate();
        }
    }
    Timer1->start();
}

void TCprgFrm::calculate() {
    // The addends stay zero when the version request or its decoding fails.
    std::array<quint8, 6> addends{};
    QByteArray reply;
    if (Request(QByteArray(1, HdrDatabaseVersion), reply) == 0) {
        if (const std::optional<quint8> version = CoinReply::DatabaseVersion(reply))
            addends = Settings().BaseAdditions(*version);
    }
    QPalette pal = ListBox1->palette();
    pal.setColor(QPalette::Text, State.Enough() ? EnoughSamples : FewSamples);
    ListBox1->setPalette(pal);

    // Worked example at Middle (1.96) with AM1 samples 100 and 104 and addend 0: the mean 102
    // gives value 102, and the spread sqrt(8) ≈ 2.83 times 1.96 ≈ 5.54 gives tolerance 6.
    const std::optional<TCoinCalculation> c =
        CalculateChannel(State.Samples(), ComboBox2->currentIndex(), addends);
    // With an empty list nothing is computed and the edits keep their values.
    if (!c) return;
    QByteArray rec = ChannelToStr(); // the tail: flag byte and options as shown
    for (int k = 0; k < 6; ++k) {
        // Bytes 0..5 take the values and bytes 6..11 the tolerances. Showing the patched record
        // through StrToChannel fills the twelve edits, and the rest of the record redisplays the
        // options as they were.
        rec[k] = char(c->Values[size_t(k)]);
        rec[6 + k] = char(c->Tolerances[size_t(k)]);
    }
    StrToChannel(rec);
}

// ---------------------------------------------------------------- saving

bool TCprgFrm::channelsave() {
    // Without access to the channel area, false is returned at once and the timer is not touched.
    if (!m_host.RequestAccess(true, AreaChannels)) return false;
    // No tick runs during the question and the write below.
    Timer1->stop();
    bool written = false;
    // With a CVF selected the record is written at once. Without one the user is asked, and only
    // Yes writes.
    if (ComboBox4->currentIndex() >= 0 ||
        Ask(LoadText(92), TMsgButtons::YesNo) == QMessageBox::Yes) {
        const QByteArray rec = ChannelToStr();
        // The host first takes the record for the channel, then writes that channel.
        m_host.StringToChannel(State.CurrentChannel, rec);
        const quint8 r = m_host.WriteChannel(State.CurrentChannel);
        // A result of 1 shows an error message. Any other nonzero result counts as not written and
        // shows nothing here.
        if (r == 1) MessageDlg(LoadText(128), TMsgDlgType::Error, TMsgButtons::OK);
        written = r == 0;
    }
    // "No" to the CVF question: nothing is written and the window stays on
    // this channel.
    if (written) State.MarkSaved(State.CurrentChannel);
    Timer1->start();
    return written;
}

void TCprgFrm::Button4Click() {
    if (DeferWhileBusy([this] { Button4Click(); })) return;
    TBusy busy(this);
    const int channel = State.CurrentChannel;
    // Any answer other than OK stops here.
    if (Ask(LoadText(214) + QString::number(channel), TMsgButtons::OKCancel) != QMessageBox::Ok)
        return;
    // A refused or failed write ends the click on the same channel.
    if (!channelsave()) return;
    MasterInhibit(false);
    // Moves on to the next channel: after saving channel 3, index 3 selects channel 4. After
    // channel 16 the window stays on 16.
    if (channel < 16) {
        ComboBox1->setCurrentIndex(channel);
        channelChange();
    }
}

void TCprgFrm::ComboBox1Change() {
    // The list keeps the user's choice until the change runs.
    if (DeferWhileBusy([this] { ComboBox1Change(); })) return;
    TBusy busy(this);
    // With no unsaved samples the change runs at once.
    if (!State.SamplesModified) {
        channelChange();
        return;
    }
    const auto answer =
        Ask(LoadText(93) + QString::number(State.CurrentChannel) + QStringLiteral(" ?"),
            TMsgButtons::YesNoCancel);
    // Yes saves and changes only if the write succeeded; otherwise the list goes back to the
    // current channel. No discards the samples. Cancel or closing the dialog goes back to the
    // current channel.
    if (answer == QMessageBox::Yes) {
        if (channelsave())
            channelChange();
        else
            RestoreChannelChoice();
    } else if (answer == QMessageBox::No) {
        channelChange();
    } else {
        RestoreChannelChoice();
    }
}

void TCprgFrm::ComboBox2Change() {
    if (DeferWhileBusy([this] { ComboBox2Change(); })) return;
    TBusy busy(this);
    m_toleranceLevel = ComboBox2->currentIndex();
    // Recomputes the tolerances with the factor of the new level.
    calculate();
}

// ---------------------------------------------------------------- list

void TCprgFrm::Button2Click() {
    if (DeferWhileBusy([this] { Button2Click(); })) return;
    TBusy busy(this);
    if (Ask(LoadText(112), TMsgButtons::YesNo) != QMessageBox::Yes) return;
    // Only the sample list is emptied. The edits keep the values last computed.
    State.ClearSamples();
    ShowSamples();
}

void TCprgFrm::Button3Click() {
    if (DeferWhileBusy([this] { Button3Click(); })) return;
    TBusy busy(this);
    std::vector<int> rows;
    // The rows come in selection order, which DeleteSamples accepts.
    for (const QModelIndex& i : ListBox1->selectionModel()->selectedRows())
        rows.push_back(i.row());
    State.DeleteSamples(rows);
    ShowSamples();
    // Recomputes from the remaining samples. If the list is now empty, the edits keep their
    // values.
    calculate();
}

// ---------------------------------------------------------------- closing

void TCprgFrm::Button1Click() {
    if (DeferWhileBusy([this] { Button1Click(); })) return;
    TBusy busy(this);
    if (State.SamplesModified) {
        const auto answer =
            Ask(LoadText(93) + QString::number(State.CurrentChannel) + QStringLiteral(" ?"),
                TMsgButtons::YesNoCancel);
        if (answer == QMessageBox::Cancel) return;
        // Closing goes on whether or not the write succeeded.
        if (answer == QMessageBox::Yes) channelsave();
    }
    // This is asked only if some channel was written since activation. Yes sends master inhibit 1
    // and then calls StoreAndReset. No closes without either.
    if (State.SavedChannelsMask != 0) {
        const auto answer = Ask(LoadText(231), TMsgButtons::YesNoCancel);
        if (answer == QMessageBox::Cancel) return;
        if (answer == QMessageBox::Yes) {
            MasterInhibit(true);
            m_host.StoreAndReset();
        }
    }
    CloseForm();
}

void TCprgFrm::FormClose() {
    // Sampling stops and the list is emptied, so the next opening starts with no samples; master
    // inhibit 1 is sent last.
    Timer1->stop();
    State.ClearSamples();
    ShowSamples();
    MasterInhibit(true);
}
