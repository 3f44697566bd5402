#include "tools/ErFrm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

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

    const QByteArray erased(ChannelRecordSize, char(0xFF));
    for (int n = 1; n <= ChannelCount; ++n) {
        if (!CheckBox[n]->isChecked()) continue;
        m_host.StringToChannel(quint8(n), erased);
        const quint8 r = m_host.WriteChannel(n);
        if (r == 1) ErrorBox(121);
        if (r != 0) return; // 2: refused, already reported
    }
    for (int j = 1; j <= StatSlots; ++j) {
        if (!CheckBox[17 + j]->isChecked()) continue;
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
