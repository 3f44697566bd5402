// The command terminal on the Comm. log page: a typed hex command is sent to
// the selector; block reads and writes pass the access check first.
#include <QLineEdit>

#include "editor/MainFrm.h"
#include "link/NVMemory.core.h"
#include "link/ccTalkHeaders.core.h"
#include "link/ccTfrm.h"
#include "platform/Errors.core.h"
#include "platform/Globals.core.h"
#include "platform/Messages.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

// Characters 5 to 8 of a block command, read as a hexadecimal address (the
// conversion error quotes them behind "$").
quint16 BlockAddress(const QString& command) {
    return quint16(StrToInt(QStringLiteral("$") + command.mid(4, 4)));
}

// Sets SkipPinCheck for the duration of one access check.
class TSkipPinScope {
public:
    explicit TSkipPinScope(quint8& flag) : m_flag(flag) { m_flag = 1; }
    ~TSkipPinScope() { m_flag = 0; }
    TSkipPinScope(const TSkipPinScope&) = delete;
    TSkipPinScope& operator=(const TSkipPinScope&) = delete;

private:
    quint8& m_flag;
};

} // namespace

void TMainFrm::Button2Click() {
    if (!Edit1 || !ccTfrm) return;
    const QString command = Edit1->text();

    // The link needs at least the header byte; a shorter text is left in the
    // edit to be completed.
    if (command.size() < 2) return;
    // A frame carries at most 250 data bytes behind the header.
    if (command.size() / 2 > 251) {
        MessageDlg(LoadText(326), TMsgDlgType::Error, TMsgButtons::OK);
        return;
    }

    bool granted = true;
    using namespace ccTalk;
    const bool read = command.startsWith(HexText({HdrFactory, SubRead}));
    const bool write = command.startsWith(HexText({HdrFactory, SubWrite}));
    if ((read || write) && command.size() > 4) {
        const quint8 area = AreaOfAddress(BlockAddress(command));
        granted = RequestAccess(write, area);
    } else if (command.startsWith(HexText({HdrFactory, SubTerminal}))) {
        TSkipPinScope skip(SkipPinCheck);
        granted = RequestAccess(true, 0);
    }

    if (granted) {
        QByteArray reply;
        ccTfrm->Transaction(DeviceAddress, command.toLatin1(), false, true, 10, reply);
    }
    Edit1->clear();
}

void TMainFrm::Edit1KeyPress(int Key) {
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) Button2Click();
}
