// Upload from and Download to the coin selector, item by item, through the
// section chooser's document.
#include <QApplication>
#include <QDir>
#include <QTreeWidgetItem>
#include <optional>

#include "editor/MainFrm.h"
#include "exchange/AddressMap.core.h"
#include "exchange/ParsFrm.h"
#include "exchange/TemplateFill.core.h"
#include "link/ExchangeGuard.h"
#include "link/LinkTexts.core.h"
#include "link/ccTalkHeaders.core.h"
#include "link/ccTfrm.h"
#include "platform/Messages.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

// The hourglass for the lifetime of a transfer, restored on every way out.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { Restore(); }
    void Restore() {
        if (m_on) QApplication::restoreOverrideCursor();
        m_on = false;
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool m_on = true;
};

} // namespace

bool TMainFrm::AllBuffersEmpty() {
    for (int i = 1; i < ParsFrm->NodeCount(); ++i)
        if (TParsFrm::NodeState(ParsFrm->Node(i)) != TParsFrm::StateUnavailable) return false;
    return true;
}

bool TMainFrm::ShowSectionChooser(int captionText) {
    ParsFrm->setWindowTitle(LoadText(captionText));
    return ParsFrm->exec() == QDialog::Accepted;
}

// Sub-command 9 of the maker's header, sent before an upload.
static constexpr char SubPrepareUpload = char(9);

void TMainFrm::SpeedButton10Click() {
    if (!IdentifySelector()) {
        MessageDlg(LoadText(LinkText::SelectorNotFound), TMsgDlgType::Error, TMsgButtons::OK);
        return;
    }
    // The chooser offers the template's sections; unless every chosen block
    // is read and the configuration takes them, the document and the node
    // states of before come back (a Cancel, a refusal, a failed read).
    std::optional<TParsFrm::TTrialLoad> trial;
    trial.emplace(ParsFrm, JoinDirFile(ProgramDir, QStringLiteral("template.xml")),
                  TParsFrm::TTrialLoad::Template);
    {
        const TParsFrm::TStateBatch batch(ParsFrm);
        for (QTreeWidgetItem* node : ParsFrm->Nodes())
            ParsFrm->SetNodeState(node, TParsFrm::StateChosen);
    }
    if (!ShowSectionChooser(310)) return;

    TWaitCursor cursor;
    QByteArray reply;
    ccTfrm->Transaction(DeviceAddress, ccTalk::Bytes({ccTalk::HdrFactory, SubPrepareUpload}), true,
                        true, 20, reply);

    bool failed = false;
    // The sections of the blocks read; they count as loaded only when every
    // block was read and the configuration took them.
    quint8 sections = 0;
    TBlockAreaWalk areas;
    for (QTreeWidgetItem* node : ParsFrm->Nodes()) {
        if (TParsFrm::NodeState(node) != TParsFrm::StateChosen) continue;
        TXMLItem* item = TParsFrm::NodeItem(node);
        const int length = UploadBlockLength(ParsFrm->GetItemParam(item, "length"));
        const quint16 address = UploadBlockAddress(ParsFrm->GetItemParam(item, "address"));
        if (address <= 0x05FF || length <= 0) continue; // groups and the root
        const TBlockArea block = areas.Next(address);
        sections |= block.Section;
        QByteArray data;
        // A length of 256 or more is read as its low byte.
        if (ReadNVBlock(address, quint8(length & 0xFF), block.Area, data) != 0) {
            failed = true;
            break;
        }
        QByteArray hex;
        ccTfrm->BytesToHex(data, hex);
        item->SetText(hex);
    }
    cursor.Restore();

    if (failed) {
        // Nothing of a walk that stopped reaches the configuration, the
        // document or the node states: the blocks were not read whole.
        trial.reset();
        MessageDlg(LoadText(125), TMsgDlgType::Error, TMsgButtons::OK);
        return;
    }
    xml_2_screen();
    trial->Keep();
    SectionsMask |= sections;
    MessageDlg(LoadText(192), TMsgDlgType::Information, TMsgButtons::OK);
}

void TMainFrm::SpeedButton9Click() {
    if (!IdentifySelector()) {
        MessageDlg(LoadText(LinkText::SelectorNotFound), TMsgDlgType::Error, TMsgButtons::OK);
        return;
    }
    screen_2_xml();
    if (AllBuffersEmpty()) {
        MessageDlg(LoadText(29), TMsgDlgType::Error, TMsgButtons::OK);
        return;
    }
    if (!ShowSectionChooser(113)) return;

    TWaitCursor cursor;
    // Every chosen block with its data and area, taken before anything is sent.
    struct TBlock {
        quint16 Address;
        QByteArray Data;
        quint8 Area;
    };
    QList<TBlock> blocks;
    QList<quint8> blockAreas;
    TBlockAreaWalk areas;
    for (QTreeWidgetItem* node : ParsFrm->Nodes()) {
        if (TParsFrm::NodeState(node) != TParsFrm::StateChosen) continue;
        const TXMLItem* item = TParsFrm::NodeItem(node);
        if (!item || item->Text().isEmpty()) continue;
        const int length = DownloadBlockLength(ParsFrm->GetItemParam(item, "length"));
        const quint16 address = DownloadBlockAddress(ParsFrm->GetItemParam(item, "address"));
        QByteArray data;
        ccTfrm->HexToBytes(item->Text().left(2 * qMax(0, length)), data);
        blocks.append({address, data, areas.Next(address).Area});
        blockAreas.append(blocks.last().Area);
    }
    quint8 result = 0;
    bool optionsWritten = false;
    // One operation from the first write to the reset: nothing else starts
    // in the wait before the store.
    std::optional<TExchangeGuard::THold> hold;
    hold.emplace();
    // Every access the blocks need is settled before the first write: a
    // refusal or a Cancel leaves the selector as it was.
    const TSettledAccess settled(this);
    if (!SettleAccess(true, blockAreas)) return;
    for (const TBlock& block : blocks) {
        // Noted before the write: a failed write may have changed them too.
        if (block.Address >= 0x07EA && block.Address <= 0x07FD) optionsWritten = true;
        result = WriteNVBlock(block.Address, block.Data, block.Area);
        if (result != 0) break;
    }
    ccTfrm->Delay(100);
    if (optionsWritten) ReadStatistics();
    // Stored only when every block was written.
    const bool stored = result == 0 && StoreAndReset();
    hold.reset();
    // The boxes below are answered with the normal cursor.
    cursor.Restore();

    if (result == 1)
        MessageDlg(LoadText(131), TMsgDlgType::Error, TMsgButtons::OK);
    else if (result == 0 && !stored)
        MessageDlg(LoadText(136), TMsgDlgType::Error, TMsgButtons::OK);
    else if (result == 0)
        MessageDlg(LoadText(192), TMsgDlgType::Information, TMsgButtons::OK);
}
