// The main window as the host of the tool windows and the section chooser.
#include "editor/MainFrm.h"
#include "platform/ListItems.h"

QStringList TMainFrm::ChannelCountryCodes() const {
    return ItemsOf(ChannelComboBox[4]);
}

QString TMainFrm::ProgramFolder() const {
    return ProgramDir;
}

void TMainFrm::SetTerminalOn(quint8 On) {
    TerminalOn = On;
}
