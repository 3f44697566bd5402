// The address map between the configuration image and the section chooser's
// document: screen_2_xml before File Save and Download, xml_2_screen after
// File Open and Upload.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidgetItem>

#include "editor/MainFrm.h"
#include "editor/Settings.core.h"
#include "editor/SorterRules.core.h"
#include "exchange/AddressMap.core.h"
#include "exchange/ParsFrm.h"
#include "exchange/TemplateFill.core.h"
#include "link/ccTfrm.h"
#include "platform/Errors.core.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

// The node of an item of the map, nullptr when the document has none.
QTreeWidgetItem* NodeOf(quint16 address) {
    const int index = ParsFrm->FindNodeByAddress(MapAddressText(address));
    return index == TParsFrm::NoNode ? nullptr : ParsFrm->Node(index);
}

// The item of a node that xml_2_screen reads: its node exists and is chosen.
const TXMLItem* ReadItem(quint16 address) {
    QTreeWidgetItem* node = NodeOf(address);
    if (!node || TParsFrm::NodeState(node) != TParsFrm::StateChosen) return nullptr;
    return TParsFrm::NodeItem(node);
}

// Gives the item its text and chooses its node and Levels of its ancestors.
void WriteItem(quint16 address, const QByteArray& text, int levels) {
    QTreeWidgetItem* node = NodeOf(address);
    if (!node) return;
    if (TXMLItem* item = TParsFrm::NodeItem(node)) item->SetText(text);
    for (int i = 0; node && i <= levels; ++i, node = node->parent())
        ParsFrm->SetNodeState(node, TParsFrm::StateChosen);
}

} // namespace

void TMainFrm::screen_2_xml() {
    const quint8 mask = SectionsMask;
    if (mask & SectionChannels) {
        for (const TMapItem& it : AddressMapPart(TImagePart::Channel)) {
            QByteArray hex;
            ccTfrm->BytesToHex(ChannelToString(quint8(it.Index)), hex);
            WriteItem(it.Address, hex, 1);
        }
    }
    if (mask & SectionConfiguration) {
        ScreenToImage();
        for (const TMapItem& it : AddressMapPart(TImagePart::LineRecord))
            WriteItem(it.Address, Edit[size_t(it.Index + 1)]->text().left(16).toLatin1(), 2);
        const QString params = Edit10->text();
        for (const TMapItem& it : AddressMapPart(TImagePart::Parameter))
            WriteItem(it.Address, ParameterDigits(params, it.Index).toLatin1(), 2);
        // The codes that the three country lists show, and ".." as the fourth.
        const TSettingsFile settings(JoinDirFile(ProgramDir, QStringLiteral("qv36.ini")));
        const QString codes =
            ChosenCountryCodes(settings, {ComboBox[90]->currentText(), ComboBox[91]->currentText(),
                                          ComboBox[92]->currentText()});
        WriteItem(0x07B2, CountryCodesToHex(codes), 2);
    }
    if (mask & SectionStatistics) {
        StatisticsToImage();
        const QString options = Edit[12]->text();
        for (const TMapItem& it : AddressMapPart(TImagePart::StatOption))
            WriteItem(it.Address, options.mid(2 * it.Index, 2).toLatin1(), 2);
    }
    if ((mask & SectionAll) == SectionAll && ParsFrm->NodeCount() > 0)
        ParsFrm->SetNodeState(ParsFrm->Node(0), TParsFrm::StateChosen);
}

void TMainFrm::xml_2_screen() {
    quint8 read = 0;

    // 1. Channels. A text that decodes to fewer than 16 bytes is no record
    // and leaves its row as it is.
    for (const TMapItem& it : AddressMapPart(TImagePart::Channel)) {
        const TXMLItem* item = ReadItem(it.Address);
        if (!item) continue;
        read |= SectionChannels;
        if (item->Text().isEmpty()) continue;
        QByteArray record;
        ccTfrm->HexToBytes(item->Text(), record);
        if (record.size() >= 16) StringToChannel(quint8(it.Index), record);
    }

    // 2. Line records.
    for (const TMapItem& it : AddressMapPart(TImagePart::LineRecord)) {
        const TXMLItem* item = ReadItem(it.Address);
        if (!item) continue;
        Edit[size_t(it.Index + 1)]->setText(QString::fromLatin1(item->Text()));
        read |= SectionConfiguration;
    }

    // 3. Common parameters: those not read keep their digits.
    QString params = Edit10->text();
    for (const TMapItem& it : AddressMapPart(TImagePart::Parameter)) {
        const TXMLItem* item = ReadItem(it.Address);
        if (!item) continue;
        params = MergeParameter(params, it.Index, QString::fromLatin1(item->Text()));
        read |= SectionConfiguration;
    }

    // 4. Country codes.
    if (const TXMLItem* item = ReadItem(0x07B2)) {
        read |= SectionConfiguration;
        CountryCodes = CountryCodesFromHex(item->Text());
        RefreshCountryCodes();
    }

    // 5. The configuration panels.
    if (read & SectionConfiguration) {
        for (int g = 1; g <= 4; ++g)
            GroupBox[size_t(g)]->show();
        Edit10->setText(params);
    }

    // 6, 7. Statistic options and counters; slots not read get "FF" and "000000".
    bool statistics = false;
    QString options, counters;
    for (const TMapItem& it : AddressMapPart(TImagePart::StatOption)) {
        const TXMLItem* item = ReadItem(it.Address);
        options += item ? QString::fromLatin1(item->Text()) : QStringLiteral("FF");
        statistics = statistics || item;
    }
    for (const TMapItem& it : AddressMapPart(TImagePart::StatCounter)) {
        const TXMLItem* item = ReadItem(it.Address);
        counters += item ? QString::fromLatin1(item->Text()) : QStringLiteral("000000");
        statistics = statistics || item;
    }

    // 8. The statistics texts change only when a statistics item was read.
    if (statistics) {
        read |= SectionStatistics;
        Edit[12]->setText(options);
        Edit[13]->setText(counters);
        ShowStatistics();
    }

    // 9. The mode byte of the factory area.
    if (const TXMLItem* item = ReadItem(0x0747)) {
        const int v = StrToInt(QStringLiteral("$") + QString::fromLatin1(item->Text()));
        read |= SectionFactory;
        if (const auto text = StopModeText(quint8(v))) Label[156]->setText(LoadText(*text));
        if (const auto text = AutoprogModeText(quint8(v))) Label[159]->setText(LoadText(*text));
    }

    // 10. The configuration on the screen.
    if (read & SectionConfiguration) {
        IdentifyPreset();
        ImageToScreen();
    }

    // 11.
    SectionsMask |= read;
}
