// An operation that waits between two of its exchanges (Download before its
// store, the statistics write before its re-read) keeps the user's clicks on
// the main window from starting anything in that wait.
#include <QTimer>
#include <QToolButton>

#include "platform/Messages.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/UserInput.h"

namespace {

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
    ASSERT_TRUE(sim.SetMemory(SimSelector::MemoryStart, ExampleMemory()));
    for (int n = 1; n <= 16; ++n)
        m->StringToChannel(quint8(n), Mem(sim, ChannelAddress(n), 16));
    m->SectionsMask = 0x01;
    ASSERT_TRUE(m->IdentifySelector()); // the access masks of the selector

    // From the frame the operation waits after until its next one, the user
    // clicks the button again and again.
    qsizetype waitFrom = -1;
    QTimer clicks;
    clicks.setInterval(5);
    QObject::connect(&clicks, &QTimer::timeout, [&] { Click(m->*c.button); });
    QObject::connect(&sim, &SimSelector::FrameReceived, &sim, [&](const QByteArray& f) {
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
                               &TMainFrm::SpeedButton11}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

} // namespace
