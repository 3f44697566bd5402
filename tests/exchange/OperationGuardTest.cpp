// An operation that waits between two of its exchanges (Download before its
// store, the statistics write before its re-read) keeps the user's clicks on
// the main window from starting anything in that wait, shows the main window
// disabled until it ends, and keeps a close request for its end.
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <optional>

#include "link/ExchangeGuard.h"
#include "platform/Guarded.core.h"
#include "platform/Messages.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/BusyIndication.h"
#include "tests/support/UserInput.h"
#include "tests/support/WaitFor.h"

namespace {

// The main window on the screen, as the user has it: its start-up has run
// (once per test program); it is hidden again at the end.
class MainWindowShown {
public:
    explicit MainWindowShown(TMainFrm* m) : m_main(m) {
        if (!m->StartupDone()) m->FormActivate();
        m->TerminalOn = 0;
        m->show();
        LetBusyIndicationEnd(); // the start-up's exchanges are over
        MessageScript::Clear();
    }
    ~MainWindowShown() { m_main->hide(); }
    MainWindowShown(const MainWindowShown&) = delete;
    MainWindowShown& operator=(const MainWindowShown&) = delete;

private:
    TMainFrm* m_main;
};

bool IsWrite(const QByteArray& f) {
    return f.size() >= 8 && quint8(f[3]) == 255 && quint8(f[4]) == 3;
}

struct WaitCase {
    const char* name;
    // The operation, the frame after which it waits, and the requests it
    // sends once the wait is over.
    void (*Run)(TMainFrm* m);
    bool chooser; // the section chooser opens first and is answered OK
    bool (*WaitsAfter)(const QByteArray& frame);
    QStringList after;
    // The tool button clicked in the wait.
    QToolButton* TMainFrm::*button;
    // The main window, on the screen, is minimized and restored at the
    // operation's first write.
    bool restored = false;
};

bool IsLastChannelWrite(const QByteArray& f) {
    return f.size() >= 8 && quint8(f[3]) == 255 && quint8(f[4]) == 3 && quint8(f[5]) == 0x06 &&
           quint8(f[6]) == 0xF0;
}

bool IsReset(const QByteArray& f) {
    return f.size() == 5 && quint8(f[3]) == 1;
}

class OperationWait : public ExchangeTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(OperationWait, ClicksInTheWaitStartNothing) {
    const WaitCase& c = GetParam();
    std::optional<MainWindowShown> shown;
    if (c.restored) shown.emplace(m);
    ASSERT_NO_FATAL_FAILURE(ExampleChannels(sim, m));
    ASSERT_TRUE(m->IdentifySelector()); // the access masks of the selector

    // From the frame the operation waits after until its next one, the user
    // clicks the button again and again.
    qsizetype waitFrom = -1;
    bool restoredOnce = false;
    QTimer clicks;
    clicks.setInterval(5);
    QObject::connect(&clicks, &QTimer::timeout, [&] { Click(m->*c.button); });
    QObject::connect(&sim, &SimSelector::FrameReceived, &sim, [&](const QByteArray& f) {
        if (c.restored && !restoredOnce && IsWrite(f)) {
            restoredOnce = true;
            m->showMinimized();
            m->showNormal();
        }
        if (waitFrom < 0 && c.WaitsAfter(f)) {
            waitFrom = sim.Frames().size();
            clicks.start();
        } else if (waitFrom >= 0) {
            clicks.stop();
        }
    });
    if (c.chooser) answers.Then(ChooserOk());
    MessageScript::Push(QMessageBox::Yes); // "Close application?", should it be asked
    c.Run(m);
    clicks.stop();
    QObject::disconnect(&sim, &SimSelector::FrameReceived, nullptr, nullptr);

    EXPECT_EQ(restoredOnce, c.restored);
    ASSERT_GE(waitFrom, 0) << Headers(sim).join(QLatin1Char(' ')).toStdString() << " / "
                           << MessageScript::Shown().join(QLatin1Char('|')).toStdString();
    QStringList after;
    for (const QByteArray& f : sim.Frames().mid(waitFrom))
        after << FrameHeaderName(f);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(MessageScript::Shown(), QStringList{Text(192)});
}

void Download(TMainFrm* m) {
    m->SpeedButton9Click();
}

void StatisticsWrite(TMainFrm* m) {
    m->Button6Click();
}

const QStringList DownloadEnd{QStringLiteral("255/3"), QStringLiteral("1")};
const QStringList ReRead{QStringLiteral("255/2"), QStringLiteral("255/2")};

INSTANTIATE_TEST_SUITE_P(
    Guard, OperationWait,
    ::testing::Values(WaitCase{"DownloadUpload", Download, true, IsLastChannelWrite, DownloadEnd,
                               &TMainFrm::SpeedButton10},
                      WaitCase{"DownloadSearch", Download, true, IsLastChannelWrite, DownloadEnd,
                               &TMainFrm::SpeedButton11},
                      WaitCase{"DownloadExit", Download, true, IsLastChannelWrite, DownloadEnd,
                               &TMainFrm::SpeedButton12},
                      WaitCase{"StatisticsWriteUpload", StatisticsWrite, false, IsReset, ReRead,
                               &TMainFrm::SpeedButton10},
                      WaitCase{"StatisticsWriteSearch", StatisticsWrite, false, IsReset, ReRead,
                               &TMainFrm::SpeedButton11},
                      // A window open before the operation stays refused
                      // after it has been restored.
                      WaitCase{"DownloadRestoredUpload", Download, true, IsLastChannelWrite,
                               DownloadEnd, &TMainFrm::SpeedButton10, true},
                      WaitCase{"DownloadRestoredSearch", Download, true, IsLastChannelWrite,
                               DownloadEnd, &TMainFrm::SpeedButton11, true},
                      WaitCase{"StatisticsWriteRestoredUpload", StatisticsWrite, false, IsReset,
                               ReRead, &TMainFrm::SpeedButton10, true}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// A Download whose writes take longer than the delay of the disabled look:
// the tool bar, the notebook and the bottom panel look disabled from then on
// through the wait before the store, the store and the reset, until the
// operation's hold ends, and enabled again after it.
using BusyLook = ExchangeTest;

TEST_F(BusyLook, StaysDisabledUntilTheOperationEnds) {
    ASSERT_NO_FATAL_FAILURE(ExampleChannels(sim, m));
    // Sixteen writes whose replies come 25 ms late: with the poll before
    // each write more than 560 ms in all, however fast the machine, and
    // each reply far within its write's 100 ms.
    sim.SetFaultDelayMs(TMainFrm::BusyGreyAfterMs / 20);
    sim.InjectFault(SimFault::Delay, true, 255, 3);

    // Every change of an area's look, and whether the guard was held then.
    struct Change {
        QString area;
        bool enabled;
        bool held;
    };
    class Watch : public QObject {
    public:
        QList<Change> changes;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::EnabledChange) {
                auto* w = static_cast<QWidget*>(watched);
                changes.append({w->objectName(), w->isEnabled(), TExchangeGuard::Held()});
            }
            return false;
        }
    } watch;
    const QList<QWidget*> areas{m->ScrewPanel3, m->TabbedNotebook1, m->Panel129};
    for (QWidget* area : areas)
        area->installEventFilter(&watch);
    int writes = 0;
    QObject::connect(&sim, &SimSelector::FrameReceived, &sim, [&](const QByteArray& f) {
        if (IsWrite(f)) ++writes;
    });

    answers.Then(ChooserOk());
    m->SpeedButton9Click();
    LetBusyIndicationEnd(); // the result box's event loop, had it run
    for (QWidget* area : areas)
        area->removeEventFilter(&watch);
    QObject::disconnect(&sim, &SimSelector::FrameReceived, nullptr, nullptr);

    ASSERT_EQ(MessageScript::Shown().join(QLatin1Char('|')).toStdString(), Text(192).toStdString());
    EXPECT_EQ(writes, 16);
    EXPECT_EQ(Headers(sim).mid(Headers(sim).size() - 2), DownloadEnd);
    for (QWidget* area : areas) {
        const QString name = area->objectName();
        QStringList looks; // the area's changes: "disabled", "enabled (held)", "enabled"
        for (const Change& c : watch.changes)
            if (c.area == name)
                looks << (c.enabled ? (c.held ? QStringLiteral("enabled (held)")
                                              : QStringLiteral("enabled"))
                                    : QStringLiteral("disabled"));
        EXPECT_EQ(looks.join(QStringLiteral(", ")).toStdString(), "disabled, enabled")
            << name.toStdString();
        EXPECT_TRUE(area->isEnabled()) << name.toStdString();
    }
}

// The disabled look follows the guard, whoever holds it: a hold longer than
// the delay of the look with no exchange running greys the tool bar, the
// notebook and the bottom panel, and they come back once it has ended.
TEST_F(BusyLook, AHoldWithoutAnExchangeGreysTheControls) {
    const QList<QWidget*> areas{m->ScrewPanel3, m->TabbedNotebook1, m->Panel129};
    auto greyed = [&] {
        return std::none_of(areas.begin(), areas.end(), [](QWidget* w) { return w->isEnabled(); });
    };
    LetBusyIndicationEnd();
    ASSERT_FALSE(greyed());
    const qsizetype frames = sim.Frames().size();
    {
        const TExchangeGuard::THold hold;
        EXPECT_FALSE(greyed()); // not at once
        EXPECT_TRUE(QTest::qWaitFor(greyed, kGenerousWaitMs))
            << "the controls were not greyed while the guard was held";
    }
    EXPECT_EQ(sim.Frames().size(), frames); // no exchange ran
    LetBusyIndicationEnd();
    for (QWidget* area : areas)
        EXPECT_TRUE(area->isEnabled()) << area->objectName().toStdString();
}

std::string BoxesShown() {
    return MessageScript::Shown().join(QLatin1Char('|')).toStdString();
}

// The Download's result, then "Close application?".
std::string ResultAndQuestion() {
    return (LoadText(192) + QLatin1Char('|') + LoadText(67)).toStdString();
}

// A close request kept during a Download is asked once, from the event loop,
// after the Download has ended and shown its result; the window stays (No).
void ExpectAskedOnceAfterTheDownload(const SimSelector& sim, const TMainFrm* m, const char* after) {
    EXPECT_TRUE(QTest::qWaitFor([] { return MessageScript::Shown().size() >= 2; }, kGenerousWaitMs))
        << "no \"Close application?\" after " << after << ": " << BoxesShown();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(BoxesShown(), ResultAndQuestion());
    EXPECT_EQ(Headers(sim).mid(Headers(sim).size() - 2), DownloadEnd);
    EXPECT_TRUE(m->isVisible());
}

// A close request while a Download writes is refused then and asked once,
// after the Download has shown its result and that box has been closed.
using CloseInTheWork = ExchangeTest;

TEST_F(CloseInTheWork, IsAskedOnceAfterTheResult) {
    MainWindowShown shown(m);
    ASSERT_NO_FATAL_FAILURE(ExampleChannels(sim, m));
    MessageScript::SetAutoAnswer(false); // the boxes below are real ones

    std::optional<bool> closedInWork;
    QObject::connect(&sim, &SimSelector::FrameReceived, &sim, [&](const QByteArray& f) {
        if (!closedInWork && IsWrite(f)) closedInWork = m->close();
    });
    auto press = [](QWidget* w, QMessageBox::StandardButton button) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        Click(box->button(button));
    };
    answers.Then(ChooserOk());
    answers.Then([&](QWidget* w) { // the Download's result
        EXPECT_EQ(MessageScript::Shown(), QStringList{Text(192)});
        press(w, QMessageBox::Ok);
    });
    answers.Then([&](QWidget* w) { // the kept close request
        EXPECT_EQ(MessageScript::Last(), Text(67));
        EXPECT_FALSE(TExchangeGuard::Held());
        press(w, QMessageBox::No);
    });

    Click(m->SpeedButton9); // Download, as the user starts it
    QObject::disconnect(&sim, &SimSelector::FrameReceived, nullptr, nullptr);
    EXPECT_EQ(closedInWork, std::optional<bool>(false));
    // The question comes from the event loop once the click's handler is over.
    ExpectAskedOnceAfterTheDownload(sim, m, "the Download");

    // Answered: a later exchange, a command the user sends, asks nothing.
    MessageScript::SetAutoAnswer(true);
    MessageScript::Push(QMessageBox::No); // a second question, should one come
    m->TabbedNotebook1->setCurrentWidget(m->Edit1->parentWidget()); // the Comm. log page
    m->Edit1->setText(QStringLiteral("FE"));
    const qsizetype frames = sim.Frames().size();
    Click(m->Button2); // Send command
    EXPECT_EQ(sim.Frames().size(), frames + 1);
    LetBusyIndicationEnd();
    QCoreApplication::sendPostedEvents(); // where a kept request would be looked at
    EXPECT_EQ(BoxesShown(), ResultAndQuestion());
}

// A close request kept during a Download that a handler runs below another
// one (the outer handler's wait runs the event loop): the question waits
// until the outermost handler has returned, not just the Download's.
TEST_F(CloseInTheWork, WaitsForTheOutermostHandler) {
    MainWindowShown shown(m);
    ASSERT_NO_FATAL_FAILURE(ExampleChannels(sim, m));
    MessageScript::Push(QMessageBox::Ok); // the Download's result
    MessageScript::Push(QMessageBox::No); // "Close application?"

    std::optional<bool> closedInWork;
    QObject::connect(&sim, &SimSelector::FrameReceived, &sim, [&](const QByteArray& f) {
        if (!closedInWork && IsWrite(f)) closedInWork = m->close();
    });
    answers.Then(ChooserOk());
    std::optional<bool> askedInside;
    Guarded([&] {
        Click(m->SpeedButton9); // Download, a handler below this one
        // The outer handler goes on; its wait runs the event loop.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        askedInside = MessageScript::Shown().contains(Text(67));
    })();
    QObject::disconnect(&sim, &SimSelector::FrameReceived, nullptr, nullptr);
    EXPECT_EQ(closedInWork, std::optional<bool>(false));
    EXPECT_EQ(askedInside, std::optional<bool>(false)) << BoxesShown();
    ExpectAskedOnceAfterTheDownload(sim, m, "the outer handler");
}

} // namespace
