// The address map between the configuration image and the section chooser's
// document: screen_2_xml before File Save and Download, xml_2_screen after
// File Open and Upload.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidgetItem>
#include <optional>

#include "editor/MainFrm.h"
#include "editor/Settings.core.h"
#include "editor/SorterRules.core.h"
#include "exchange/AddressMap.core.h"
#include "exchange/ParsFrm.h"
#include "exchange/Statistics.core.h"
#include "exchange/TemplateFill.core.h"
#include "link/ccTfrm.h"
#include "platform/Errors.core.h"
#include "platform/IniFile.core.h"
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
        const TSettingsFile settings(SettingsPath);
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

namespace {

// What xml_2_screen takes from the chosen items of the document, every value
// read and decoded before any of them is applied.
struct TDocumentValues {
    quint8 Sections = 0;                       // SectionsMask bits of the items read
    QList<QPair<quint8, QByteArray>> Channels; // channel and its record
    QList<QPair<int, QString>> LineRecords;    // line and its record
    QString CommonParameters;                  // with the parameters read
    std::optional<QString> CountryCodes;
    bool Statistics = false;
    QString Options, Counters;
    std::optional<quint8> ModeByte;
};

// Reads every chosen item of the map. A value that cannot be taken raises
// its conversion error here, so that a document is applied whole or not at all.
TDocumentValues ReadDocumentValues(const QString& commonParameters) {
    TDocumentValues v;

    // Channels. A text that decodes to fewer than 16 bytes is no record and
    // leaves its row as it is.
    for (const TMapItem& it : AddressMapPart(TImagePart::Channel)) {
        const TXMLItem* item = ReadItem(it.Address);
        if (!item) continue;
        v.Sections |= SectionChannels;
        if (item->Text().isEmpty()) continue;
        QByteArray record;
        ccTfrm->HexToBytes(item->Text(), record);
        if (record.size() >= 16) v.Channels.append({quint8(it.Index), record});
    }

    // Line records: the display and the selector take all 16 digits.
    for (const TMapItem& it : AddressMapPart(TImagePart::LineRecord)) {
        const TXMLItem* item = ReadItem(it.Address);
        if (!item) continue;
        const QString record = QString::fromLatin1(item->Text());
        CheckHexPairs(record, 8);
        v.LineRecords.append({it.Index, record});
        v.Sections |= SectionConfiguration;
    }

    // Common parameters: those not read keep their digits.
    v.CommonParameters = commonParameters;
    for (const TMapItem& it : AddressMapPart(TImagePart::Parameter)) {
        const TXMLItem* item = ReadItem(it.Address);
        if (!item) continue;
        const QString text = QString::fromLatin1(item->Text());
        if (text.size() >= 2) CheckHexPairs(text, 1);
        v.CommonParameters = MergeParameter(v.CommonParameters, it.Index, text);
        v.Sections |= SectionConfiguration;
    }

    if (const TXMLItem* item = ReadItem(0x07B2)) {
        v.Sections |= SectionConfiguration;
        v.CountryCodes = CountryCodesFromHex(item->Text());
    }

    // Statistic options and counters; slots not read get "FF" and "000000".
    for (const TMapItem& it : AddressMapPart(TImagePart::StatOption)) {
        const TXMLItem* item = ReadItem(it.Address);
        v.Options += item ? QString::fromLatin1(item->Text()) : QStringLiteral("FF");
        v.Statistics = v.Statistics || item;
    }
    for (const TMapItem& it : AddressMapPart(TImagePart::StatCounter)) {
        const TXMLItem* item = ReadItem(it.Address);
        v.Counters += item ? QString::fromLatin1(item->Text()) : QStringLiteral("000000");
        v.Statistics = v.Statistics || item;
    }
    if (v.Statistics) {
        v.Sections |= SectionStatistics;
        StatCountersOf(v.Counters); // the counters as the page will show them
    }

    // The mode byte of the factory area.
    if (const TXMLItem* item = ReadItem(0x0747)) {
        v.ModeByte = quint8(StrToInt(QStringLiteral("$") + QString::fromLatin1(item->Text())));
        v.Sections |= SectionFactory;
    }

    // The texts as a Download sends them: every chosen text, those the image
    // has no place for included, is whole bytes of hex; the statistic slots,
    // whose texts are joined one after the other, hold exactly their size.
    for (QTreeWidgetItem* node : ParsFrm->Nodes()) {
        if (TParsFrm::NodeState(node) != TParsFrm::StateChosen) continue;
        if (const TXMLItem* item = TParsFrm::NodeItem(node)) CheckHexBytes(item->Text());
    }
    for (const TMapItem& it : AddressMapItems()) {
        if (it.Part != TImagePart::StatOption && it.Part != TImagePart::StatCounter) continue;
        if (const TXMLItem* item = ReadItem(it.Address)) CheckHexBytes(item->Text(), it.Size);
    }
    return v;
}

} // namespace

void TMainFrm::xml_2_screen() {
    const TDocumentValues v = ReadDocumentValues(Edit10->text());

    // The settings file and the line-function catalog are read now and stay
    // as read until the values are applied, and every value of theirs and of
    // the image that the apply converts is converted first: a file is taken
    // whole or refused whole, also when a catalog value cannot be taken.
    const bool configuration = v.Sections & SectionConfiguration;
    QStringList catalogs;
    if (configuration || v.Statistics) catalogs << SettingsPath;
    if (configuration) catalogs << LineFunctionCatalogPath();
    const TIniHeldReadings held(catalogs);
    if (configuration) {
        std::array<QString, 8> records;
        for (int line = 1; line <= 8; ++line)
            records[size_t(line - 1)] = LineRecord(line);
        for (const auto& [line, record] : v.LineRecords)
            records[size_t(line - 1)] = record;
        CheckShownImage(records, v.CommonParameters);
    }

    for (const auto& [n, record] : v.Channels)
        StringToChannel(n, record);
    for (const auto& [line, record] : v.LineRecords)
        Edit[size_t(line + 1)]->setText(record);
    if (v.CountryCodes) {
        CountryCodes = *v.CountryCodes;
        RefreshCountryCodes();
    }
    if (v.Sections & SectionConfiguration) {
        for (int g = 1; g <= 4; ++g)
            GroupBox[size_t(g)]->show();
        Edit10->setText(v.CommonParameters);
    }

    // The statistics texts change only when a statistics item was read.
    if (v.Statistics) {
        Edit[12]->setText(v.Options);
        Edit[13]->setText(v.Counters);
        ShowStatistics();
    }

    if (v.ModeByte) {
        if (const auto text = StopModeText(*v.ModeByte)) Label[156]->setText(LoadText(*text));
        if (const auto text = AutoprogModeText(*v.ModeByte)) Label[159]->setText(LoadText(*text));
    }

    // The configuration on the screen.
    if (v.Sections & SectionConfiguration) {
        IdentifyPreset();
        ImageToScreen();
    }

    SectionsMask |= v.Sections;
}
