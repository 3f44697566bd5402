#pragma once
// Fixture of the link tests: one main window (with the Comm. log page and the
// controls the busy indication switches), the serial window, and a fresh
// simulated selector on a virtual port for every test.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QListWidget>
#include <QMovie>
#include <QStringList>
#include <QTabWidget>
#include <memory>

#include "editor/MainFrm.h"
#include "link/PasswordDlg.h"
#include "link/ccTfrm.h"
#include "platform/ComPort.h"
#include "platform/Globals.core.h"
#include "platform/Messages.h"
#include "platform/ScrewPanel.h"
#include "support/SimSelector.h"
#include "tests/support/BusyIndication.h"
#include "widgets/ResourceLocalizer.core.h"

namespace linktest {

inline const QString SimPort = QStringLiteral("SIM-LINK");

inline QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

// The main window and the serial window, made once for the test program
// (the test main destroys them after the last test).
inline void EnsureWindows() {
    if (LanguageBase == 0) LanguageBase = 1000; // English, as the start-up chooses by default
    if (!MainFrm) MainFrm = new TMainFrm;
    if (!ccTfrm) ccTfrm = new TccTfrm;
}

inline QStringList LogLines() {
    QStringList lines;
    for (int i = 0; i < MainFrm->ListBox2->count(); ++i)
        lines << MainFrm->ListBox2->item(i)->text();
    return lines;
}

// The tool bar, the notebook and the bottom panel take no input from the user.
inline bool BusyShown() {
    return !TakesInput(MainFrm->ScrewPanel3) && !TakesInput(MainFrm->TabbedNotebook1) &&
           !TakesInput(MainFrm->Panel129);
}

// The controls come back once the event loop has run after the last
// exchange: the posted step is delivered here, as the program's loop would.
inline bool BusyOff() {
    LetBusyIndicationEnd();
    return TakesInput(MainFrm->ScrewPanel3) && TakesInput(MainFrm->TabbedNotebook1) &&
           TakesInput(MainFrm->Panel129);
}

// The controls look disabled (and are, in the toolkit's sense).
inline bool BusyGreyed() {
    return !MainFrm->ScrewPanel3->isEnabled() && !MainFrm->TabbedNotebook1->isEnabled() &&
           !MainFrm->Panel129->isEnabled();
}

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureWindows();
        sim = std::make_unique<SimSelector>();
        TComPort::RegisterVirtualPort(SimPort, sim.get());
        ccTfrm->ComPort1->Close();
        ccTfrm->ComPort1->SetBaudRate(9600);
        ccTfrm->ComPort1->SetPort(SimPort);
        ccTfrm->ComPort1->Open();
        MainFrm->TerminalOn = 1;
        MainFrm->CheckBox162->setChecked(false);
        MainFrm->ListBox2->clear();
        MainFrm->AccessMasks = {0xFF, 0xFF, 0xFF, 0xFF};
        MainFrm->UnlockFlags = 0;
        MainFrm->SkipPinCheck = 0;
        MainFrm->EnteredPin.clear();
        DeviceAddress = 2;
        MessageScript::Clear();
        // A box nobody scripted is answered with its default button.
        MessageScript::SetAutoAnswer(true);
        TPasswordDlg::ClearScript();
    }

    void TearDown() override {
        MainFrm->CheckBox162->setChecked(false);
        ccTfrm->ComPort1->Close();
        TComPort::RegisterVirtualPort(SimPort, nullptr);
        // Whatever the simulated selector still had under way is gone.
        ccTfrm->Delay(1);
        sim.reset();
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(false);
        TPasswordDlg::ClearScript();
    }

    std::unique_ptr<SimSelector> sim;
};

} // namespace linktest
