#pragma once
// The tool windows against the in-process simulated selector: the main window,
// serial window and password dialog of the access tests, plus the three tool
// windows, created once per test program.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "support/ModalProbe.h"
#include "tests/access/AccessFixture.h"
#include "tests/support/UserInput.h"
#include "tools/CprgFrm.h"
#include "tools/DwnlFrm.h"
#include "tools/ErFrm.h"

inline void EnsureToolWindows() {
    EnsureWindows();
    if (!CprgFrm) CprgFrm = new TCprgFrm(*MainFrm, MainFrm);
    if (!DwnlFrm) DwnlFrm = new TDwnlFrm(*MainFrm, MainFrm);
    if (!ErFrm) ErFrm = new TErFrm(*MainFrm, MainFrm);
}

// Open file clicked in the firmware window (it is up) and the file chosen in
// its dialog.
inline void ChooseFirmwareFile(const QString& path) {
    ModalProbe dialog;
    dialog.Arm(
        DwnlFrm->OpenDialog1, [] { return true; },
        [path] {
            QFileDialog* d = DwnlFrm->OpenDialog1;
            d->setDirectory(QFileInfo(path).absolutePath());
            d->selectFile(QFileInfo(path).fileName());
            if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            static_cast<QDialog*>(d)->accept(); // the dialog checks the name as on OK
        },
        "the file dialog");
    Click(DwnlFrm->Button2);
    EXPECT_TRUE(dialog.shown);
    EXPECT_EQ(DwnlFrm->Label1->text(), path);
}

// Handles events for at least ms milliseconds.
inline void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (t.elapsed() < ms);
}

// Sets *closed when the watched window gets a close event that it accepts.
// The flag lives in the test's body: ToolTest's TearDown removes every spy, so
// that a later close of the same window writes nowhere.
class TCloseSpy : public QObject {
public:
    TCloseSpy(QObject* parent, bool* closed) : QObject(parent), m_closed(closed) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Close) *m_closed = true;
        return false;
    }
    static void RemoveAll(QObject* watched) {
        const QObjectList children = watched->children(); // a copy: deleting changes the list
        for (QObject* child : children)
            if (auto* spy = dynamic_cast<TCloseSpy*>(child)) delete spy;
    }

private:
    bool* m_closed;
};

class ToolTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        EnsureToolWindows();
        sim.SetMasks(0xFF, 0xFF, 0xFF, 0xFF);
        m->AccessMasks = {0xFF, 0xFF, 0xFF, 0xFF};
    }
    void TearDown() override {
        CprgFrm->Timer1->stop();
        for (QObject* w : std::initializer_list<QObject*>{MainFrm, CprgFrm, DwnlFrm, ErFrm})
            TCloseSpy::RemoveAll(w);
        SimTest::TearDown();
    }
    // Channel n of the selector's working memory.
    QByteArray SimChannel(int n) const {
        return sim.ReadMemory(quint16(0x0600 + 16 * (n - 1)), 16);
    }
};
