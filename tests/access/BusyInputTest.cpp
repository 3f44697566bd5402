// The user's clicks and keys on the main window while an exchange waits for
// its reply: they are refused, and the controls keep their look.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

#include "AccessFixture.h"
#include "support/BusyIndication.h"

namespace {

using BusyInput = SimTest;

void Click(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

void Type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

TEST_F(BusyInput, ClicksAndKeysDuringAnExchangeAreRefused) {
    m->TabbedNotebook1->setCurrentWidget(m->Edit1->parentWidget()); // the Comm. log page
    m->Edit1->setText(QStringLiteral("FE"));
    int frames = 0;
    bool notebookEnabled = false;
    QObject::connect(&sim, &SimSelector::FrameReceived, [&](const QByteArray&) {
        ++frames;
        notebookEnabled = m->TabbedNotebook1->isEnabled(); // no disabled look for a short one
        Click(m->Button1);                                  // "Clear log" would ask first
        Type(m->Edit1, QStringLiteral("12"));
    });
    QByteArray reply;
    ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 0);
    LetBusyIndicationEnd();
    ASSERT_EQ(frames, 1);
    EXPECT_TRUE(notebookEnabled);
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
    EXPECT_EQ(m->Edit1->text(), QStringLiteral("FE"));

    // Once the exchange is over the same input gets through.
    QObject::disconnect(&sim, &SimSelector::FrameReceived, nullptr, nullptr);
    Type(m->Edit1, QStringLiteral("12"));
    EXPECT_EQ(m->Edit1->text(), QStringLiteral("FE12"));
    Click(m->Button1);
    EXPECT_EQ(MessageScript::Shown().size(), 1);
}

// A run of exchanges longer than the delay of the disabled look: the
// controls look disabled until it has ended, then the keyboard focus is
// where the user left it.
TEST_F(BusyInput, TheFocusComesBackAfterALongRun) {
    m->TabbedNotebook1->setCurrentWidget(m->Edit1->parentWidget()); // the Comm. log page
    m->Edit1->setFocus();
    ASSERT_EQ(m->focusWidget(), m->Edit1);

    sim.InjectFault(SimFault::NoAnswer, true);
    QElapsedTimer run;
    run.start();
    QByteArray reply;
    while (run.elapsed() < TMainFrm::BusyGreyAfterMs + 200)
        ASSERT_EQ(ccTfrm->Transaction(2, "FE", false, true, 10, reply), 2);
    EXPECT_FALSE(m->TabbedNotebook1->isEnabled());
    EXPECT_NE(m->focusWidget(), m->Edit1);
    LetBusyIndicationEnd();
    EXPECT_TRUE(m->TabbedNotebook1->isEnabled());
    EXPECT_EQ(m->focusWidget(), m->Edit1);
}

} // namespace
