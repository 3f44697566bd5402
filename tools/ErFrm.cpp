#include "tools/ErFrm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <initializer_list>

#include "editor/ChannelRecord.core.h"
#include "link/NVMemory.core.h"
#include "platform/Application.h"
#include "platform/DialogButtons.h"
#include "platform/Messages.h"
#include "widgets/Layout.h"
#include "widgets/ResourceLocalizer.core.h"

TErFrm* ErFrm = nullptr;

namespace {

constexpr quint16 StatCountersAddress = 0x0800;
constexpr int StatSlots = 20;
// A counter is erased by the single byte 0x01 at its first address.
constexpr char EraseCounterByte = char(0x01);

void ErrorBox(int text) {
    MessageDlg(LoadText(text), TMsgDlgType::Error, TMsgButtons::OK);
}

// Disables the group boxes, and with them their check boxes, for its
// lifetime: a disabled box takes no click, key or program click, and keeps
// its tick. What it disabled is enabled again at the end, and the keyboard
// focus goes back to the box that had it.
class TBoxesLocked {
public:
    TBoxesLocked(QWidget* window, std::initializer_list<QWidget*> groups) {
        QWidget* focus = window->focusWidget();
        for (QWidget* group : groups) {
            if (!group->isEnabled()) continue;
            if (focus && group->isAncestorOf(focus)) m_focus = focus;
            group->setEnabled(false);
            m_locked << group;
        }
    }
    ~TBoxesLocked() {
        for (const QPointer<QWidget>& group : m_locked)
            if (group) group->setEnabled(true);
        if (m_focus && m_focus->isVisible() && m_focus->isEnabled())
            m_focus->setFocus(Qt::OtherFocusReason);
    }
    TBoxesLocked(const TBoxesLocked&) = delete;
    TBoxesLocked& operator=(const TBoxesLocked&) = delete;

private:
    QList<QPointer<QWidget>> m_locked;
    QPointer<QWidget> m_focus;
};

} // namespace

TErFrm::TErFrm(TToolHost& Host, QWidget* parent) : TToolDialog(Host, parent) {
    setObjectName(QStringLiteral("TErFrm"));
    setWindowTitle(QStringLiteral("Erasing"));
    SetFixedForm(this, 420, 330, false);
    GroupBox1 = Place<QGroupBox>(this, "GroupBox1", 8, 8, 160, 270);
    GroupBox1->setTitle(QStringLiteral("Select Channels "));
    for (int n = 1; n <= 16; ++n) {
        const int col = (n - 1) / 8, row = (n - 1) % 8;
        CheckBox[n] =
            PlaceN<QCheckBox>(GroupBox1, "CheckBox", n, 12 + 72 * col, 22 + 26 * row, 64, 22);
        CheckBox[n]->setText(QString::number(n));
    }
    CheckBox[17] = Place<QCheckBox>(GroupBox1, "CheckBox17", 12, 236, 120, 22);
    CheckBox[17]->setText(QStringLiteral("All"));
    GroupBox2 = Place<QGroupBox>(this, "GroupBox2", 176, 8, 236, 270);
    GroupBox2->setTitle(QStringLiteral("Select Statistic "));
    for (int j = 1; j <= StatSlots; ++j) {
        const int col = (j - 1) / 10, row = (j - 1) % 10;
        CheckBox[17 + j] = PlaceN<QCheckBox>(GroupBox2, "CheckBox", 17 + j, 12 + 110 * col,
                                             22 + 21 * row, 100, 20);
        CheckBox[17 + j]->setText(QString::number(j));
    }
    CheckBox[38] = Place<QCheckBox>(GroupBox2, "CheckBox38", 12, 240, 120, 22);
    CheckBox[38]->setText(QStringLiteral("All"));
    Button1 = Place<QPushButton>(this, "Button1", 204, 290, 100, 28);
    Button1->setText(QStringLiteral("Erase"));
    Button2 = Place<QPushButton>(this, "Button2", 312, 290, 100, 28);
    Button2->setText(QStringLiteral("Close"));
    NoDefaultButton(this); // Return starts no erase

    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    connect(CheckBox[17], &QCheckBox::clicked, this, Guarded([this] { CheckBox17Click(); }));
    connect(CheckBox[38], &QCheckBox::clicked, this, Guarded([this] { CheckBox38Click(); }));
}

void TErFrm::init_language() {
    setWindowTitle(LoadText(120));
    GroupBox1->setTitle(LoadText(233));
    CheckBox[17]->setText(LoadText(30));
    GroupBox2->setTitle(LoadText(236));
    CheckBox[38]->setText(LoadText(30));
    Button1->setText(LoadText(117));
    Button2->setText(LoadText(68));
}

void TErFrm::CheckBox17Click() {
    for (int n = 1; n <= ChannelCount; ++n)
        CheckBox[n]->setChecked(CheckBox[17]->isChecked());
}

void TErFrm::CheckBox38Click() {
    for (int j = 1; j <= StatSlots; ++j)
        CheckBox[17 + j]->setChecked(CheckBox[38]->isChecked());
}

void TErFrm::Button2Click() {
    if (Busy()) return;
    CloseForm();
}

void TErFrm::Button1Click() {
    if (Busy()) return;
    TBusy busy(this);
    if (MessageDlg(LoadText(118), TMsgDlgType::Confirmation, TMsgButtons::YesNo) !=
        QMessageBox::Yes)
        return;

    // What is erased is what was ticked when the user answered Yes: the
    // selection is taken once, and no box changes until the erase has ended.
    std::array<bool, std::tuple_size_v<decltype(CheckBox)>> ticked{};
    for (size_t i = 1; i < CheckBox.size(); ++i)
        ticked[i] = CheckBox[i]->isChecked();
    const TBoxesLocked locked(this, {GroupBox1, GroupBox2});

    // Every access the erase needs is settled before the first write: a
    // refusal or a Cancel erases nothing, changes no channel row and stores
    // nothing.
    const auto anyTicked = [&ticked](int from, int to) {
        for (int i = from; i <= to; ++i)
            if (ticked[size_t(i)]) return true;
        return false;
    };
    QList<quint8> areas;
    if (anyTicked(1, ChannelCount)) areas << AreaChannels;
    if (anyTicked(18, 17 + StatSlots)) areas << AreaStatCounters;
    const TSettledAccess settled(&m_host);
    if (!m_host.SettleAccess(true, areas)) return;

    const QByteArray erased(ChannelRecordSize, char(0xFF));
    for (int n = 1; n <= ChannelCount; ++n) {
        if (!ticked[size_t(n)]) continue;
        m_host.StringToChannel(quint8(n), erased);
        const quint8 r = m_host.WriteChannel(n);
        if (r == 1) ErrorBox(121);
        if (r != 0) return; // 2: refused, already reported
    }
    for (int j = 1; j <= StatSlots; ++j) {
        if (!ticked[size_t(17 + j)]) continue;
        const quint16 addr = quint16(StatCountersAddress + 3 * (j - 1));
        const quint8 r =
            m_host.WriteNVBlock(addr, QByteArray(1, EraseCounterByte), AreaStatCounters);
        if (r == 1) ErrorBox(122);
        if (r != 0) return;
    }
    if (m_host.StoreAndReset())
        MessageDlg(LoadText(192), TMsgDlgType::Information, TMsgButtons::OK);
    else
        ErrorBox(129);
    CloseForm();
}
