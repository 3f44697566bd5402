#pragma once
// Shared set-up of the transfer and file tests: the main window with its
// section chooser, a simulated selector behind "COM3", template.xml and a
// settings file in a temporary ProgramDir, and answers for the modal windows
// (chooser, file dialogs) that the operations show.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidgetItem>
#include <deque>
#include <functional>

#include "exchange/AddressMap.core.h"
#include "exchange/ParsFrm.h"
#include "link/NVMemory.core.h"
#include "platform/ScrewPanel.h"
#include "tests/access/AccessFixture.h"
#include "tests/support/TestFiles.h"

// Answers the modal windows that open, one action each, in order. A modal
// window with no action left fails the test and is rejected.
class ModalAnswers {
public:
    using Action = std::function<void(QWidget*)>;
    ModalAnswers() {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
    }
    void Then(Action a) { m_queue.push_back(std::move(a)); }
    size_t Left() const { return m_queue.size(); }
    // Window titles of the modal windows answered, in order.
    QStringList Titles;

private:
    void Tick() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        Titles << w->windowTitle();
        if (m_queue.empty()) {
            ADD_FAILURE() << "unexpected modal window " << w->objectName().toStdString();
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            return;
        }
        Action a = std::move(m_queue.front());
        m_queue.pop_front();
        a(w);
    }
    QTimer m_timer;
    std::deque<Action> m_queue;
};

// The chooser's node for an address text.
inline QTreeWidgetItem* NodeAt(const char* address) {
    const int i = ParsFrm->FindNodeByAddress(QByteArray(address));
    return i == TParsFrm::NoNode ? nullptr : ParsFrm->Node(i);
}

// The text of the chooser's item for an address text.
inline QByteArray ItemText(const char* address) {
    QTreeWidgetItem* n = NodeAt(address);
    return n ? TParsFrm::NodeItem(n)->Text() : QByteArray("<none>");
}

// Chooser answers: optional clicks on node state pictures (by address text,
// "" for the root), then OK; or Cancel.
inline ModalAnswers::Action ChooserOk(QStringList toggles = {}) {
    return [toggles](QWidget* w) {
        EXPECT_EQ(w, ParsFrm);
        for (const QString& a : toggles) {
            QTreeWidgetItem* n = a.isEmpty() ? ParsFrm->Node(0) : NodeAt(a.toLatin1().constData());
            ASSERT_TRUE(n) << a.toStdString();
            ParsFrm->ToggleNodeState(n, TParsFrm::StateUnchosen, TParsFrm::StateChosen);
        }
        ParsFrm->Button1Click();
    };
}
inline ModalAnswers::Action ChooserCancel() {
    return [](QWidget* w) {
        EXPECT_EQ(w, ParsFrm);
        ParsFrm->Button2Click();
    };
}
// File dialog answers: the file typed and accepted, or Cancel.
inline ModalAnswers::Action ChooseFile(const QString& path) {
    return [path](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(d);
        d->setDirectory(QFileInfo(path).absolutePath());
        d->selectFile(QFileInfo(path).fileName());
        // The name typed in full: the dialog's own view fills in later.
        if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(path);
        static_cast<QDialog*>(d)->done(QDialog::Accepted);
    };
}
inline ModalAnswers::Action CancelFile() {
    return [](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(d);
        d->reject();
    };
}

// The 16 channel records of the screen.
inline QList<QByteArray> ChannelRows() {
    QList<QByteArray> rows;
    for (int n = 1; n <= 16; ++n)
        rows << MainFrm->ChannelToString(quint8(n));
    return rows;
}

// The image holders: line records, common parameters, statistics texts.
inline QStringList ImageTexts() {
    QStringList t;
    for (int i = 2; i <= 13; ++i)
        if (MainFrm->Edit[size_t(i)]) t << MainFrm->Edit[size_t(i)]->text();
    t << MainFrm->CountryCodes;
    return t;
}

// Memory 0x0600-0x083F of a realistic configuration: the example dump's
// values by item address, with every area free for reading and writing.
QByteArray ExampleMemory();

// The example memory in the selector, and its channels on the screen as
// the part a Download writes.
inline void ExampleChannels(SimSelector& sim, TMainFrm* m) {
    ASSERT_TRUE(sim.SetMemory(SimSelector::MemoryStart, ExampleMemory()));
    for (int n = 1; n <= 16; ++n)
        m->StringToChannel(quint8(n), sim.ReadMemory(ChannelAddress(n), 16));
    m->SectionsMask = 0x01;
}

class ExchangeTest : public SimTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Requests of the selector's 255/2 reads and 255/3 writes: address and
    // length (reads) or data (writes); the identification's read of the
    // access masks is left out.
    QList<QPair<quint16, QByteArray>> Blocks(quint8 sub) const;
    // The selector memory at an address.
    QByteArray Mem(const SimSelector& s, quint16 addr, int len) const {
        return s.ReadMemory(addr, len);
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Text N as the program shows it.
    static QString Text(int n) { return LoadText(n); }

    ModalAnswers answers;
};
