// The main window as the host of the tool windows and the section chooser.
#include <QComboBox>

#include "editor/MainFrm.h"

QStringList TMainFrm::ChannelCountryCodes() const {
    QStringList codes;
    if (const QComboBox* cc = ChannelComboBox[4])
        for (int i = 0; i < cc->count(); ++i)
            codes << cc->itemText(i);
    return codes;
}

QString TMainFrm::ProgramFolder() const {
    return ProgramDir;
}

void TMainFrm::SetTerminalOn(quint8 On) {
    TerminalOn = On;
}
