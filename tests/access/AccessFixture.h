#pragma once
// Shared set-up of the search, access and channel tests: the main window, the
// serial window and the password dialog exist once per test program; each
// test gets a fresh simulated selector behind the port "COM3", a settings
// file in a temporary folder and scripted message boxes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>

#include "editor/MainFrm.h"
#include "link/PasswordDlg.h"
#include "link/ccTfrm.h"
#include "platform/ComPort.h"
#include "platform/IniFile.core.h"
#include "platform/Messages.h"
#include "tests/support/FrameHeader.h"
#include "tests/support/SimSelector.h"
#include "widgets/ResourceLocalizer.core.h"

// Creates the windows the tests talk to, once (the test main destroys them
// after the last test).
inline void EnsureWindows() {
    LanguageBase = 1000;
    if (!MainFrm) MainFrm = new TMainFrm;
    if (!ccTfrm) ccTfrm = new TccTfrm;
    if (!PasswordDlg) PasswordDlg = new TPasswordDlg;
    TMainFrm* m = MainFrm;
    // Four country codes in every "CC" list, as the country-code panel fills them.
    for (int n = 1; n <= 16; ++n) {
        QComboBox* cc = m->ChannelComboBox[4 * n];
        if (cc && cc->count() == 0) {
            cc->addItems({QStringLiteral("EU"), QStringLiteral("HR"), QStringLiteral("IT"),
                          QStringLiteral("..")});
            cc->setCurrentIndex(-1);
        }
    }
}

// Headers of the frames a simulated selector received, 255 frames as 255/sub.
inline QStringList Headers(const SimSelector& sim) {
    QStringList out;
    for (const QByteArray& f : sim.Frames()) {
        if (f.size() >= 5) out << FrameHeaderName(f);
    }
    return out;
}

class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureWindows();
        ASSERT_TRUE(dir.isValid());
        WriteSettings("[SETTINGS]\r\nccTalkAddr=02\r\nComPort=COM1\r\n\r\n"
                      "[SUPPORTED TYPES]\r\nQV24=1\r\nQV36=1\r\n");
        m = MainFrm;
        m->ProgramDir = dir.path();
        SettingsPath = dir.filePath(QStringLiteral("qv36.ini"));
        m->TerminalOn = 0;
        m->AccessMasks = {0, 0, 0, 0};
        m->UnlockFlags = 0;
        m->EnteredPin.clear();
        m->SkipPinCheck = 0;
        m->ShowMessages = 1;
        DeviceAddress = 2;
        MonitorAddress = 2;
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(true);
        TPasswordDlg::ClearScript();
        Attach({QStringLiteral("COM3")}, {&sim});
    }

    void TearDown() override {
        ccTfrm->ComPort1->Close();
        ccTfrm->ComPort1->SetBaudRate(9600);
        for (const QString& name : registered)
            TComPort::RegisterVirtualPort(name, nullptr);
        TComPort::SetPortListForTests(std::nullopt);
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(false);
        TPasswordDlg::ClearScript();
    }

    // Registers the simulators under the names (nullptr: the name stays
    // unknown and cannot be opened), gives that port list and opens the first.
    void Attach(const QStringList& names, const QList<SimSelector*>& sims) {
        ccTfrm->ComPort1->Close();
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (i < sims.size() && sims[i]) {
                TComPort::RegisterVirtualPort(names[i], sims[i]);
                registered << names[i];
            }
        }
        TComPort::SetPortListForTests(names);
        if (names.isEmpty()) return;
        ccTfrm->ComPort1->SetPort(names[0]);
        try {
            ccTfrm->ComPort1->Open();
        } catch (const std::exception&) {
        }
    }

    void WriteSettings(const QByteArray& text) {
        QFile f(dir.filePath(QStringLiteral("qv36.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    QString Setting(const QString& key) const {
        return TIniFile(dir.filePath(QStringLiteral("qv36.ini")))
            .ReadString(QStringLiteral("SETTINGS"), key, QStringLiteral("<none>"));
    }

    // Frames with the given header (and 255 sub-command) the selector received.
    int Count(const QString& header) const { return int(Headers(sim).count(header)); }

    QTemporaryDir dir;
    SimSelector sim;
    // Further selectors on other ports, for the tests that need them.
    SimSelector other1, other2;
    TMainFrm* m = nullptr;
    QStringList registered;
};
