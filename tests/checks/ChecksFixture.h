#pragma once
// Set-up of the selector test and factory test windows against the
// in-process simulated selector (the search and access fixture, plus the two
// windows, made once per test program).
#include "platform/Globals.core.h"
#include "tests/access/AccessFixture.h"
#include "tests/sim/SimTestUtil.h"
#include "tools/CheckFrm.h"
#include "tools/FtFrm.h"

namespace checks {

// Limits of the factory test (Production.ini) that the simulated selector's
// readings of the factory tests meet; AM1 and PH1 stand exactly on a limit.
inline const char* const kLimits =
    "[QV36]\r\n"
    "AM1=64\r\nPH1=64\r\nAM2=64\r\nPH2=64\r\nPI3=64\r\nDIM=64\r\n"
    "MAX_ERROR=0A\r\nMIN_INSERTION=02\r\nSW1=05\r\nSW2=01\r\n"
    "TPM1C3V_MIN=0500\r\nTPM1C3V_MAX=0600\r\nTPM1C4V_MIN=0200\r\nTPM1C4V_MAX=0300\r\n"
    "AM1_MIN=0A\r\nAM1_MAX=20\r\nPH1_MIN=01\r\nPH1_MAX=0C\r\nAM2_MIN=01\r\nAM2_MAX=20\r\n"
    "PH2_MIN=01\r\nPH2_MAX=20\r\nPI3_MIN=01\r\nPI3_MAX=20\r\nV_MIN=70\r\nV_MAX=80\r\n"
    "T_MIN=00\r\nT_MAX=10\r\n";

// Frames the selector received as hex text, from index from on.
inline QStringList FramesHex(const SimSelector& sim, int from = 0) {
    QStringList out;
    for (int i = from; i < sim.Frames().size(); ++i)
        out << QString::fromLatin1(sim.Frames()[i].toHex().toUpper());
    return out;
}

class WindowTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        if (!CheckFrm) CheckFrm = new TCheckFrm(*MainFrm, MainFrm);
        if (!FtFrm) FtFrm = new TFtFrm(*MainFrm, MainFrm);
        m->AccessMasks = {0xFF, 0xFF, 0xFF, 0xFF};
        // Outputs 1..7 hold output functions.
        sim.SetMemory(0x0700, QByteArray(56, char(0)));
        ccTfrm->PollObserver = nullptr;
    }
    void TearDown() override {
        ccTfrm->PollObserver = nullptr;
        FactoryModeOn = FactoryMode;
        if (CheckFrm->isVisible()) CheckFrm->Button1Click();
        CheckFrm->Timer1->stop();
        CheckFrm->Timer2->stop();
        FtFrm->TestRunning = false;
        FtFrm->Timer84->stop();
        FtFrm->hide();
        SimTest::TearDown();
    }
};

} // namespace checks
