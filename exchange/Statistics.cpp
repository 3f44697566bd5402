// The Statistics page: the twenty statistic slots, read from and written to
// the selector, and exported as a statistics workbook.
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "editor/MainFrm.h"
#include "editor/Settings.core.h"
#include "exchange/Statistics.core.h"
#include "exchange/Workbook.core.h"
#include "link/ExchangeGuard.h"
#include "link/NVMemory.core.h"
#include "link/ccTalkHeaders.core.h"
#include "link/ccTfrm.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/PlainText.h"
#include "widgets/Layout.h"
#include "widgets/ResourceLocalizer.core.h"
#include "widgets/umEdit.h"

namespace {

// Slot i (1..20) uses ComboBox(69 + i) and umNumberEdit(208 + i).
constexpr int FirstOptionList = 70;
constexpr int FirstCounterEdit = 209;

// Page geometry: two halves of ten rows; each row begins with its number.
constexpr int RowTop = 34;
constexpr int RowStep = 30;
constexpr int RowHeight = 22;
constexpr int ListWidth = 250;
constexpr int CounterWidth = 110;

void ErrorBox(const QString& text) {
    MessageDlg(text, TMsgDlgType::Error, TMsgButtons::OK);
}

// The values of the settings file's "Statistic options" for the items of a
// list (the empty text for a name without a key). The twenty lists hold the
// same names, so each name is looked up once per pass.
class TOptionValues {
public:
    explicit TOptionValues(const QString& path) : m_settings(path) {}
    QStringList Of(const QComboBox* list) {
        QStringList values;
        for (int k = 0; k < list->count(); ++k)
            values << Value(list->itemText(k), QString());
        return values;
    }
    QString Value(const QString& name, const QString& def) {
        const QString key = name + QLatin1Char('\n') + def;
        auto it = m_cache.constFind(key);
        if (it == m_cache.constEnd())
            it = m_cache.insert(key, m_settings.StatisticOptionValue(name, def));
        return *it;
    }

private:
    TSettingsFile m_settings;
    QHash<QString, QString> m_cache;
};

} // namespace

void TMainFrm::BuildStatisticsPage(QWidget* page) {
    // The left half shows "Setting" then "Value", the right half "Value"
    // then "Setting".
    struct Column {
        int x;
        int width;
    };
    const Column leftList{40, ListWidth}, leftCounter{298, CounterWidth};
    const Column rightCounter{504, CounterWidth}, rightList{622, ListWidth};
    const struct {
        int n;
        Column column;
        const char* text;
    } heads[] = {{152, leftList, "Setting"},
                 {153, leftCounter, "Value"},
                 {154, rightCounter, "Value"},
                 {155, rightList, "Setting"}};
    for (const auto& h : heads) {
        QLabel* l = PlaceN<QLabel>(page, "Label", h.n, h.column.x, 8, h.column.width, 20);
        l->setText(QString::fromLatin1(h.text));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        if (h.column.width == CounterWidth) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label[size_t(h.n)] = l;
    }
    for (int slot = 1; slot <= Stat::Slots; ++slot) {
        const bool left = slot <= 10;
        const int y = RowTop + RowStep * ((slot - 1) % 10);
        const Column list = left ? leftList : rightList;
        const Column counter = left ? leftCounter : rightCounter;

        QLabel* number = NewPlainLabel(page, QString::number(slot) + QLatin1Char('.'));
        number->setObjectName(QStringLiteral("StatSlotLabel%1").arg(slot));
        number->setGeometry((left ? list.x : counter.x) - 34, y, 30, RowHeight);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

        QComboBox* c = PlaceN<QComboBox>(page, "ComboBox", FirstOptionList - 1 + slot, list.x, y,
                                         list.width, RowHeight);
        c->setEditable(false);
        ComboBox[size_t(FirstOptionList - 1 + slot)] = c;
        // Only the user's choice marks the statistics as changed.
        connect(c, &QComboBox::activated, this, Guarded([this] { ComboBox70Change(); }));

        TumNumberEdit* e = PlaceN<TumNumberEdit>(page, "umNumberEdit", FirstCounterEdit - 1 + slot,
                                                 counter.x, y, counter.width, RowHeight);
        e->SetKind(neDec);
        e->SetMaxValue(0); // no maximum
        e->SetAlignment(taRightJustify);
        e->SetValue(0);
        umNumberEdit[size_t(FirstCounterEdit - 1 + slot)] = e;
    }
    Button4 = Place<QPushButton>(page, "Button4", 298, 350, 110, 30);
    Button4->setText(QStringLiteral("Export to XLS"));
    Button5 = Place<QPushButton>(page, "Button5", 416, 350, 110, 30);
    Button5->setText(QStringLiteral("Read"));
    Button6 = Place<QPushButton>(page, "Button6", 534, 350, 110, 30);
    Button6->setText(QStringLiteral("Write"));
    connect(Button4, &QPushButton::clicked, this, Guarded([this] { Button4Click(); }));
    connect(Button5, &QPushButton::clicked, this, Guarded([this] { Button5Click(); }));
    connect(Button6, &QPushButton::clicked, this, Guarded([this] { Button6Click(); }));

    XLSfile1 = new TXLSfile(this);
    XLSfile1->setObjectName(QStringLiteral("XLSfile1"));
    SaveDialog2 = new QFileDialog(this);
    SaveDialog2->setObjectName(QStringLiteral("SaveDialog2"));
    SaveDialog2->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog2->setFileMode(QFileDialog::AnyFile);
    SaveDialog2->setNameFilter(QStringLiteral("XLS files (*.xls)"));
    // A name typed without an extension gets ".xls" here already, so the
    // dialog's overwrite prompt covers the file that is actually written.
    SaveDialog2->setDefaultSuffix(QStringLiteral("xls"));
    SaveDialog2->setSizeGripEnabled(true);
}

void TMainFrm::init_language_statistics() {
    const std::pair<int, int> heads[] = {{152, 243}, {153, 313}, {154, 313}, {155, 243}};
    for (const auto& [n, text] : heads)
        if (Label[size_t(n)]) Label[size_t(n)]->setText(LoadText(text));
    if (Button4) Button4->setText(LoadText(139));
    if (Button5) Button5->setText(LoadText(219));
    if (Button6) Button6->setText(LoadText(320));
}

void TMainFrm::ReadStatistics() {
    QByteArray options;
    if (ReadNVBlock(Stat::OptionsAddress, Stat::Slots, AreaStatOptions, options) != 0) {
        ErrorBox(LoadText(220));
        return;
    }
    QByteArray counters;
    if (ReadNVBlock(Stat::CountersAddress, Stat::Slots * Stat::CounterBytes, AreaStatCounters,
                    counters) != 0) {
        ErrorBox(LoadText(220));
        return;
    }
    QByteArray optionsHex, countersHex;
    ccTfrm->BytesToHex(options, optionsHex);
    ccTfrm->BytesToHex(counters, countersHex);
    // Only a read that is shown whole reaches the holders and marks the
    // statistics.
    ShowStatistics(QString::fromLatin1(optionsHex), QString::fromLatin1(countersHex));
    SectionsMask |= 8;
}

void TMainFrm::ShowStatistics() {
    ShowStatistics(Edit[12]->text(), Edit[13]->text());
}

void TMainFrm::ShowStatistics(const QString& Options, const QString& Counters) {
    // Every counter and every option's list item is found before any holder,
    // list or entry changes.
    const std::array<quint32, Stat::Slots> values = StatCountersOf(Counters);
    std::array<int, Stat::Slots> items{};
    TOptionValues settings(SettingsPath);
    for (int i = 1; i <= Stat::Slots; ++i) {
        const QComboBox* list = ComboBox[size_t(FirstOptionList - 1 + i)];
        items[size_t(i - 1)] = StatOptionIndex(settings.Of(list), StatOptionOf(Options, i));
    }
    Edit[12]->setText(Options);
    Edit[13]->setText(Counters);
    // Selecting from the program raises no change handler (activated only).
    for (int i = 1; i <= Stat::Slots; ++i)
        ComboBox[size_t(FirstOptionList - 1 + i)]->setCurrentIndex(items[size_t(i - 1)]);
    for (int i = 1; i <= Stat::Slots; ++i)
        umNumberEdit[size_t(FirstCounterEdit - 1 + i)]->SetValue(int(values[size_t(i - 1)]));
}

void TMainFrm::StatisticsToImage() {
    TOptionValues settings(SettingsPath);
    StatChangedMask = 0;
    QString text;
    for (int i = 1; i <= Stat::Slots; ++i) {
        const QComboBox* list = ComboBox[size_t(FirstOptionList - 1 + i)];
        const QString name = list->currentIndex() < 0 ? QString() : list->currentText();
        text += name.isEmpty() ? QStringLiteral("FF") : settings.Value(name, QStringLiteral("FF"));
    }
    StatChangedMask = int(StatChangedMaskOf(Edit[12]->text(), text));
    Edit[12]->setText(text);
}

bool TMainFrm::WriteStatisticSettings() {
    const QString optionsBefore = Edit[12]->text();
    const int changedBefore = StatChangedMask;
    StatisticsToImage();
    // A value of the settings file that is not two hex digits stops the
    // write here, before anything is sent.
    const QByteArray options = StatOptionBytes(Edit[12]->text());
    // Every access the option block and the erases need is settled before
    // the first write: a refusal or a Cancel sends nothing, and leaves the
    // holder and the changed slots as they were, so a later Write erases the
    // same counters.
    QList<quint8> areas{AreaStatOptions};
    if (StatChangedMask != 0) areas << AreaStatCounters;
    const TSettledAccess settled(this);
    if (!SettleAccess(true, areas)) {
        Edit[12]->setText(optionsBefore);
        StatChangedMask = changedBefore;
        return false;
    }
    if (WriteNVBlock(Stat::OptionsAddress, options, AreaStatOptions) != 0) return false;
    for (int i = 1; i <= Stat::Slots; ++i) {
        if (!(quint32(StatChangedMask) & (1u << (i - 1)))) continue;
        const quint8 r =
            WriteNVBlock(Stat::CounterAddress(i), QByteArray(1, char(0x01)), AreaStatCounters);
        if (r == 1) {
            ErrorBox(LoadText(122) + QString::number(i));
            return false;
        }
        if (r != 0) return false;
    }
    return true;
}

void TMainFrm::Button6Click() {
    {
        // One operation from the first write to the re-read: nothing else
        // starts in the wait after the reset.
        const TExchangeGuard::THold hold;
        if (!WriteStatisticSettings()) return;
        if (!StoreAndReset()) {
            ErrorBox(LoadText(136));
            return;
        }
        ccTfrm->Delay(120);
        ReadStatistics();
    }
    MessageDlg(LoadText(192), TMsgDlgType::Information, TMsgButtons::OK);
}

void TMainFrm::Button5Click() {
    ReadStatistics();
}

void TMainFrm::ComboBox70Change() {
    SectionsMask |= 8;
}

void TMainFrm::Button4Click() {
    if (SaveDialog2->exec() != QDialog::Accepted) return;
    const QStringList chosen = SaveDialog2->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return;
    // A name without ".xls" is written with it; an existing file of that
    // name is replaced only when the user agrees.
    const QString fileName = StatExportFileName(chosen.first());
    if (!MayWriteOver(chosen.first(), fileName)) return;

    TStatExport e;
    QByteArray reply;
    quint8 r = ccTfrm->Transaction(DeviceAddress, QByteArray(1, ccTalk::HdrProductCode), true, true,
                                   5, reply);
    e.ProductCode = StatProductCodeText(r, reply);
    reply.clear();
    r = ccTfrm->Transaction(DeviceAddress, QByteArray(1, ccTalk::HdrSerialNumber), true, true, 5,
                            reply);
    e.Serial = StatSerialText(r, reply, WorkbookText(LoadText(187)));

    XLSfile1->FileName = fileName;
    e.Date = WorkbookText(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    e.StatisticDataFor = WorkbookText(LoadText(272));
    e.SerialNumber = WorkbookText(LoadText(242));
    e.DateCaption = WorkbookText(LoadText(94));
    e.StatType = WorkbookText(LoadText(271));
    e.Value = WorkbookText(LoadText(313));
    for (int i = 1; i <= Stat::Slots; ++i) {
        e.TypeNames[size_t(i - 1)] =
            WorkbookText(ComboBox[size_t(FirstOptionList - 1 + i)]->currentText());
        e.Counters[size_t(i - 1)] = umNumberEdit[size_t(FirstCounterEdit - 1 + i)]->Value();
    }
    FillStatisticsWorkbook(*XLSfile1, e);
    XLSfile1->SaveToFile();
}
