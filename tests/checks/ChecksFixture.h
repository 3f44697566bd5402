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
        if (!CheckFrm) CheckFrm = new TCheckFrm(MainFrm);
        if (!FtFrm) FtFrm = new TFtFrm(MainFrm);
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
