#pragma once
// Fixture of the fault tests: the main window with everything the link, the
// search, the memory routines, the terminal and the two dialogs touch, the
// in-process simulated selector on "COM3", and, for the faults where the
// serial port itself matters, selector-sim on a pseudo-terminal that a test
// can end in the middle of an exchange.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMovie>
#include <QProcess>

#include "link/AddrFrm.h"
#include "link/PinFrm.h"
#include "tests/access/AccessFixture.h"
#include "tests/link/LinkFixture.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// selector-sim on a pseudo-terminal, ended by the test.
class TPtySim {
public:
    ~TPtySim() { Stop(); }

    // Starts selector-sim with the options; the slave's path, or empty.
    QString Start(const QStringList& options) {
        m_process.start(QStringLiteral(SELECTOR_SIM_EXE), options);
        if (!m_process.waitForStarted(5000)) return QString();
        QElapsedTimer t;
        t.start();
        while (!m_process.canReadLine() && t.elapsed() < 5000)
            m_process.waitForReadyRead(50);
        if (!m_process.canReadLine()) return QString();
        return QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }

    // The far end goes away: the process ends and its pseudo-terminal closes.
    void Stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool Running() const { return m_process.state() != QProcess::NotRunning; }

private:
    QProcess m_process;
};

inline bool ProgramIdle() {
    const bool still = !MainFrm->Image1Movie || MainFrm->Image1Movie->state() != QMovie::Running;
    return linktest::BusyOff() && still;
}

class FaultTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        linktest::EnsureWindows();
        if (!AddrFrm) AddrFrm = new TAddrFrm;
        if (!PinFrm) PinFrm = new TPinFrm;
        m->TerminalOn = 1;
        m->ListBox2->clear();
        m->AccessMasks = {0xFF, 0xFF, 0xFF, 0xFF};
        // A memory of distinct bytes, with free access masks.
        QByteArray image(SimSelector::MemorySize, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = char(quint8(i * 7 + 3));
        sim.SetMemory(SimSelector::MemoryStart, image);
        sim.SetMasks(0xFF, 0xFF, 0xFF, 0xFF);
        ccTfrm->PollObserver = nullptr;
    }

    void TearDown() override {
        ccTfrm->PollObserver = nullptr;
        ccTfrm->ComPort1->Close();
        pty.Stop();
        SimTest::TearDown();
    }

    // Moves the link onto selector-sim on a pseudo-terminal (the only port
    // the scan lists). False when it cannot be started.
    bool UsePty(const QStringList& options) {
        ccTfrm->ComPort1->Close();
        ptyPath = pty.Start(options);
        if (ptyPath.isEmpty()) return false;
        TComPort::SetPortListForTests(QStringList{ptyPath});
        ccTfrm->ComPort1->SetPort(ptyPath);
        try {
            ccTfrm->ComPort1->Open();
        } catch (const std::exception&) {
            return false;
        }
        return ccTfrm->ComPort1->Connected();
    }

    TPtySim pty;
    QString ptyPath;
};
