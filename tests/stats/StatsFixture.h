#pragma once
// Shared set-up of the Statistics page tests: the main window and the serial
// window once per test program (the test main destroys them after the last
// test); for every test a fresh simulated selector on
// a virtual port, a settings file with statistic options in a temporary
// working folder (the start-up's catalog step fills the twenty lists from
// it) and scripted message boxes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "editor/MainFrm.h"
#include "exchange/Statistics.core.h"
#include "link/PasswordDlg.h"
#include "link/ccTfrm.h"
#include "platform/ComPort.h"
#include "platform/Messages.h"
#include "tests/support/SimSelector.h"
#include "tests/support/TestFiles.h"
#include "widgets/ResourceLocalizer.core.h"
#include "widgets/umEdit.h"

namespace stats {

inline const QString SimPort = QStringLiteral("SIM-STATS");

// The option names in file order; "Lower case" carries a lower-case value.
inline const QByteArray SettingsText = "[SETTINGS]\r\nccTalkAddr=02\r\n\r\n"
                                       "[Statistic options]\r\n"
                                       "Not used=FF\r\n"
                                       "Coins channel 1=01\r\n"
                                       "Coins channel 2=02\r\n"
                                       "Coins channel 3=03\r\n"
                                       "Lower case=0a\r\n"
                                       "Total coins=20\r\n"
                                       "Total value=21\r\n";

// One header-255 frame as the selector received it.
struct TNvFrame {
    int Sub = -1;
    int Addr = -1;
    QByteArray Data;
    qint64 AtMs = 0;
};

inline QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

class StatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageBase = 1000;
        if (!MainFrm) MainFrm = new TMainFrm;
        if (!ccTfrm) ccTfrm = new TccTfrm;
        if (!PasswordDlg) PasswordDlg = new TPasswordDlg;
        m = MainFrm;
        ASSERT_TRUE(dir.isValid());
        WriteAll(dir.filePath(QStringLiteral("qv36.ini")), SettingsText);
        oldDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        m->StartupCatalogs();
        m->TerminalOn = 0;
        m->AccessMasks = {0xFF, 0xFF, 0xFF, 0xFF};
        m->UnlockFlags = 0;
        m->SkipPinCheck = 0;
        m->SectionsMask = 0;
        m->StatChangedMask = 0;
        m->Edit[12]->clear();
        m->Edit[13]->clear();
        for (int i = 209; i <= 228; ++i)
            m->umNumberEdit[size_t(i)]->SetValue(0);
        m->SaveDialog2->setOption(QFileDialog::DontUseNativeDialog);
        DeviceAddress = 2;
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(true);
        TPasswordDlg::ClearScript();

        TComPort::RegisterVirtualPort(SimPort, &sim);
        ccTfrm->ComPort1->Close();
        ccTfrm->ComPort1->SetBaudRate(9600);
        ccTfrm->ComPort1->SetPort(SimPort);
        ccTfrm->ComPort1->Open();
        clock.start();
        QObject::connect(&sim, &SimSelector::FrameReceived, &sim,
                         [this](const QByteArray&) { frameMs << clock.elapsed(); });
    }

    void TearDown() override {
        ccTfrm->ComPort1->Close();
        TComPort::RegisterVirtualPort(SimPort, nullptr);
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(false);
        QDir::setCurrent(oldDir);
    }

    // Puts 20 option bytes and 60 counter bytes into the selector.
    void SetSelectorSlots(const QByteArray& options, const QByteArray& counters) {
        ASSERT_EQ(options.size(), 20);
        ASSERT_EQ(counters.size(), 60);
        ASSERT_TRUE(sim.SetMemory(0x07EA, options));
        ASSERT_TRUE(sim.SetMemory(0x0800, counters));
    }

    // The header-255 frames received since the last ClearRecords, with the
    // time each arrived.
    QList<TNvFrame> NvFrames() const {
        QList<TNvFrame> out;
        const QList<QByteArray>& frames = sim.Frames();
        for (qsizetype i = 0; i < frames.size(); ++i) {
            const QByteArray& f = frames[i];
            TNvFrame nv;
            nv.AtMs = i < frameMs.size() ? frameMs[i] : 0;
            if (f.size() < 5) continue;
            if (quint8(f[3]) != 255) {
                nv.Sub = -quint8(f[3]); // other headers as negative numbers (reset: -1)
            } else {
                nv.Sub = quint8(f[4]);
                if (f.size() >= 8) nv.Addr = (quint8(f[5]) << 8) | quint8(f[6]);
                nv.Data = f.mid(7, f.size() - 8);
            }
            out << nv;
        }
        return out;
    }

    void ClearRecords() {
        sim.ClearRecords();
        frameMs.clear();
    }

    QComboBox* List(int slot) const { return m->ComboBox[size_t(69 + slot)]; }
    TumNumberEdit* Counter(int slot) const { return m->umNumberEdit[size_t(208 + slot)]; }

    // The answer to the next save dialog: the file name, or Cancel when empty.
    void AnswerSaveDialog(const QString& path) {
        QTimer::singleShot(0, m, [this, path] {
            QFileDialog* d = m->SaveDialog2;
            if (path.isEmpty()) {
                d->reject();
            } else {
                d->setDirectory(QFileInfo(path).absolutePath());
                d->selectFile(QFileInfo(path).fileName());
                // The name box is what the dialog takes on accept.
                if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(QFileInfo(path).fileName());
                QMetaObject::invokeMethod(d, "accept");
            }
        });
    }

    QTemporaryDir dir;
    QString oldDir;
    SimSelector sim;
    TMainFrm* m = nullptr;
    QElapsedTimer clock;
    QList<qint64> frameMs;
};

} // namespace stats
