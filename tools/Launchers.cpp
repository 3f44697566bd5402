// Tool-bar launchers of coin programming, erase and firmware upgrade.
#include <QToolButton>

#include "editor/MainFrm.h"
#include "link/LinkTexts.core.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "tools/CprgFrm.h"
#include "tools/DwnlFrm.h"
#include "tools/ErFrm.h"
#include "widgets/ResourceLocalizer.core.h"

void TMainFrm::ConnectToolLaunchers() {
    connect(SpeedButton1, &QToolButton::clicked, this, Guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, Guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton8, &QToolButton::clicked, this, Guarded([this] { SpeedButton8Click(); }));
}

void TMainFrm::SpeedButton1Click() {
    if (!IdentifySelector()) {
        MessageDlg(LoadText(LinkText::CommunicationError), TMsgDlgType::Error, TMsgButtons::OK);
        return;
    }
    for (int n = 1; n <= 16; ++n) {
        const quint8 r = ReadChannel(n);
        if (r == 1) MessageDlg(LoadText(124), TMsgDlgType::Error, TMsgButtons::OK);
        if (r != 0) return; // 2: refused, already reported
    }
    if (CprgFrm) CprgFrm->exec();
}

// The counters may have been erased: they are read again in every case, also
// when the selector was not found (the read reports its own failure).
void TMainFrm::SpeedButton8Click() {
    if (IdentifySelector() && ErFrm) ErFrm->exec();
    ReadStatistics();
}

void TMainFrm::SpeedButton2Click() {
    if (DwnlFrm) DwnlFrm->exec();
}
