// Finding the selector on the serial ports and identifying it.
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "editor/MainFrm.h"
#include "editor/Settings.core.h"
#include "link/Access.core.h"
#include "link/LinkTexts.core.h"
#include "link/NVMemory.core.h"
#include "link/ccTalk.core.h"
#include "link/ccTalkHeaders.core.h"
#include "link/ccTfrm.h"
#include "platform/ComPort.h"
#include "platform/Messages.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

using namespace ccTalk;

// Runs a callable when the scope ends, whichever way it ends.
template <typename F> class ScopeExit {
public:
    explicit ScopeExit(F f) : m_f(std::move(f)) {}
    ~ScopeExit() { m_f(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_f;
};

// One request to DeviceAddress; 0 and the reply frame in Reply when a good reply arrived.
quint8 Ask(const QByteArray& cmd, int polls, QByteArray& reply) {
    return ccTfrm->Transaction(DeviceAddress, cmd, true, true, polls, reply);
}

void ErrorBox(const QString& text) {
    MessageDlg(text, TMsgDlgType::Error, TMsgButtons::OK);
}

void SetLabel(QLabel* label, const QString& text) {
    if (label) label->setText(text);
}

} // namespace

void TMainFrm::SpeedButton11Click() {
    DeviceAddress = 2;
    MonitorAddress = 2;
    if (TabbedNotebook1) TabbedNotebook1->setEnabled(false);
    ShowMessages = 0;
    ScopeExit done([this] {
        ShowMessages = 1;
        if (TabbedNotebook1) TabbedNotebook1->setEnabled(true);
    });

    auto foundBox = [] {
        MessageDlg(LoadText(97) + QString::number(DeviceAddress) + LoadText(2) +
                       ccTfrm->ComPort1->Port(),
                   TMsgDlgType::Information, TMsgButtons::OK);
    };

    // Quiet try on the current port at address 2.
    if (IdentifySelector() && ccTfrm->ComPort1->Connected()) {
        foundBox();
        return;
    }

    ShowMessages = 1;
    if (!ScanComPorts()) {
        if (FindMonitorMode()) {
            if (MessageDlg(LoadText(98), TMsgDlgType::Confirmation, TMsgButtons::YesNo) ==
                QMessageBox::Yes)
                SpeedButton2Click(); // the firmware upgrade, as the tool bar opens it
        } else {
            ErrorBox(LoadText(LinkText::SelectorNotFound));
        }
        return;
    }
    if (!PollAddress()) {
        ErrorBox(LoadText(LinkText::SelectorNotFound) + QString::number(DeviceAddress));
        return;
    }
    if (IdentifySelector()) foundBox();
}

void TMainFrm::ShowIdentification() {
    // A request without a good reply, or with too few data bytes for its
    // value, leaves its label empty.
    QByteArray reply;
    auto textOf = [&](char header) -> QString {
        if (Ask(QByteArray(1, header), 5, reply) != 0) return QString();
        return ReplyText(reply);
    };
    auto dateOf = [&](char header) -> QString {
        if (Ask(QByteArray(1, header), 5, reply) != 0) return QString();
        const std::optional<quint16> code = DateCodeOf(ReplyData(reply));
        if (!code) return QString();
        QString text;
        ccTfrm->DecodeDateCode(*code, text);
        return text;
    };

    SetLabel(Label58, textOf(HdrProductCode));
    QString serialText;
    if (Ask(QByteArray(1, HdrSerialNumber), 5, reply) == 0)
        serialText = SerialNumberText(ReplyData(reply), LoadText(186));
    SetLabel(Label59, serialText);
    SetLabel(Label60, textOf(HdrBuildCode));
    SetLabel(Label64, textOf(HdrSoftwareRevision));
    SetLabel(Label65, dateOf(HdrCreationDate));
    SetLabel(Label66, dateOf(HdrModificationDate));
}

bool TMainFrm::IdentifySelector() {
    QByteArray reply;

    // 1-2: the maker.
    if (Ask(QByteArray(1, HdrManufacturerId), 5, reply) != 0) return false;
    if (ReplyText(reply) != QLatin1String("Corvanti")) {
        if (ShowMessages) ErrorBox(LoadText(292));
        return false;
    }

    // 3-4: the device type.
    if (Ask(Bytes({HdrFactory, SubDeviceType}), 5, reply) != 0) {
        if (ShowMessages) ErrorBox(LoadText(305));
        return false;
    }
    const QByteArray type = DeviceTypeOf(ReplyData(reply));
    if (type.isEmpty() || !IsSupportedType(QString::fromLatin1(type))) {
        if (ShowMessages) ErrorBox(LoadText(82));
        return false;
    }

    // 5: the information labels.
    ShowIdentification();

    // 6-8: forget the old masks, remember port and address.
    AccessMasks = {0, 0, 0, 0};
    TSettingsFile(SettingsPath).WriteLinkSettings(DeviceAddress, ccTfrm->ComPort1->Port());
    MonitorAddress = DeviceAddress;

    // 9: the four access-mask bytes, read directly.
    const quint8 r = Ask(Bytes({HdrFactory, SubRead, char(AccessMaskAddress >> 8),
                                char(AccessMaskAddress & 0xFF), char(AccessMasks.size())}),
                         10, reply);
    if (r != 0) {
        if (ShowMessages) ErrorBox(LoadText(LinkText::CommunicationError) + QString::number(r));
        return false;
    }
    const std::optional<TAccessMasks> masks = AccessMasksOf(reply);
    if (!masks) {
        if (ShowMessages) ErrorBox(LoadText(127) + QStringLiteral("0"));
        return false;
    }
    AccessMasks = *masks;
    return true;
}

QStringList TMainFrm::PortsToScan() const {
    QStringList ports = TComPort::EnumComPorts();
    // The configured port may be one the system does not list (a
    // pseudo-terminal, a virtual port, a link under /dev/serial/by-id): it is
    // scanned first, so that a selector at another address on it is found.
    const bool listed = std::any_of(ports.cbegin(), ports.cend(), [this](const QString& p) {
        return TComPort::SamePort(p, ComPortName);
    });
    if (!listed && TComPort::PortExists(ComPortName)) ports.prepend(ComPortName);
    return ports;
}

bool TMainFrm::ScanComPorts() {
    const QStringList ports = PortsToScan();
    if (ListBox1) {
        ListBox1->clear();
        ListBox1->addItems(ports);
    }
    for (const QString& name : ports) {
        try {
            ccTfrm->ComPort1->Close();
            ccTfrm->ComPort1->SetPort(name);
            ccTfrm->ComPort1->Open();
            if (ccTfrm->ComPort1->Connected()) {
                QByteArray reply;
                if (ccTfrm->Transaction(0, QByteArray(1, HdrSimplePoll), true, true, 5, reply) == 0)
                    return true;
            }
        } catch (const std::exception&) {
            // A port that cannot be opened or polled counts as not answering.
        }
    }
    return false;
}

bool TMainFrm::PollAddress() {
    DeviceAddress = 2;
    MonitorAddress = 2;
    QByteArray reply;
    const quint8 r = ccTfrm->Transaction(0, QByteArray(1, HdrAddressPoll), true, true, 120, reply);
    const std::optional<quint8> polled = PolledAddress(r, ccTfrm->RxBuffer);
    if (!polled) return false;
    DeviceAddress = *polled;
    MonitorAddress = DeviceAddress;
    return true;
}

bool TMainFrm::FindMonitorMode() {
    QStringList ports;
    if (ListBox1) {
        for (int i = 0; i < ListBox1->count(); ++i)
            ports << ListBox1->item(i)->text();
    } else {
        ports = TComPort::EnumComPorts();
    }

    // One identification request at the given rate; false when the port
    // cannot be opened or nothing answered. The waits of the rate change and
    // of the port's settling run with the busy indication on, like the
    // exchange itself, so that nothing on the main window can start a
    // request while the Search walks the ports.
    auto tryAt = [this](const QString& name, int baud, QByteArray& answer) -> bool {
        BusyBegin();
        ScopeExit idle([this] { BusyEnd(); });
        try {
            ccTfrm->ComPort1->Close();
            ccTfrm->ComPort1->SetPort(name);
            ccTfrm->SetBaudRate(baud);
            if (!ccTfrm->ComPort1->Connected()) ccTfrm->ComPort1->Open();
            ccTfrm->Delay(20);
            return ccTfrm->RawExchange(QByteArray("V"), 9, 10, answer) == 0;
        } catch (const std::exception&) {
            return false;
        }
    };

    bool answered = false;
    QByteArray answer;
    for (const QString& name : ports) {
        if (tryAt(name, 9600, answer) || tryAt(name, 38400, answer)) {
            answered = true;
            break;
        }
    }
    BusyBegin();
    ScopeExit idle([this] { BusyEnd(); });
    try {
        ccTfrm->SetBaudRate(9600);
    } catch (const std::exception&) {
        // The last port tried cannot be opened again: it stays closed at 9600.
    }
    const QByteArray type = DeviceTypeOf(answer);
    return answered && !type.isEmpty() && IsSupportedType(QString::fromLatin1(type));
}

bool TMainFrm::IsSupportedType(const QString& DeviceType) {
    const QStringList types = TSettingsFile(SettingsPath).SupportedTypes();
    if (ListBox6) {
        ListBox6->clear();
        ListBox6->addItems(types);
    }
    return TSettingsFile::IsListedType(types, DeviceType);
}
