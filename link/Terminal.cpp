// The command terminal on the Comm. log page: a typed hex command is sent to
// the selector; block reads and writes pass the access check first.
#include <QLineEdit>

#include "editor/Globals.h"
#include "editor/MainFrm.h"
#include "link/NVMemory.core.h"
#include "link/ccTfrm.h"
#include "platform/Errors.core.h"
#include "platform/Messages.h"

namespace {

// Characters 5 to 8 of a block command, read as a hexadecimal address.
quint16 BlockAddress(const QString& command) {
    const QString digits = command.mid(4, 4);
    uint value = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        if (digit < 0) throw EConvertError(QStringLiteral("$") + digits);
        value = value * 16 + uint(digit);
    }
    return quint16(value);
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
        MessageDlg(QStringLiteral("The command is too long: at most 251 bytes (502 hex digits)."),
                   TMsgDlgType::Error, TMsgButtons::OK);
        return;
    }

    bool granted = true;
    const bool read = command.startsWith(QStringLiteral("FF02"));
    const bool write = command.startsWith(QStringLiteral("FF03"));
    if ((read || write) && command.size() > 4) {
        const quint8 area = AreaOfAddress(BlockAddress(command));
        granted = RequestAccess(write, area);
    } else if (command.startsWith(QStringLiteral("FF07"))) {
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
