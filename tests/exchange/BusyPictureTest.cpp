// The busy picture plays at its own pace while exchanges follow one another,
// however short each of them is, and stands still once the program is idle.
#include <QElapsedTimer>
#include <QMovie>
#include <QTest>
#include <algorithm>

#include "link/ExchangeGuard.h"
#include "link/LinkListener.core.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/BusyIndication.h"
#include "tests/support/WaitFor.h"
#include "widgets/Bitmaps.h"

namespace {

// The shortest delay of a frame of the busy picture at the speed it plays at.
int FrameDelayMs() {
    QMovie movie(BitmapResourcePath(QStringLiteral("BUSY")));
    movie.setSpeed(TMainFrm::BusyMovieSpeed);
    int shortest = 0;
    for (int i = 0; i < movie.frameCount() && movie.jumpToFrame(i); ++i) {
        const int delay = movie.nextFrameDelay();
        if (delay > 0 && (shortest == 0 || delay < shortest)) shortest = delay;
    }
    return shortest;
}

// Stands between the link and the main window for a test and times each
// exchange from its start to its end (the busy indication's BusyBegin to
// BusyEnd), with the picture's frame changes within it. A picture that
// starts the frame's delay again whenever an exchange resumes it shows no
// other frame within an exchange shorter than the delay; the toolkit's timer
// may fire up to a twentieth early, so an exchange counts as short below
// nine tenths of it.
class TPictureWatch : public TLinkListener {
public:
    explicit TPictureWatch(TMainFrm* main) : m_main(main), m_shortMs(FrameDelayMs() * 9 / 10) {
        SetLinkListener(this);
        QObject::connect(main->Image1Movie, &QMovie::frameChanged, &m_context,
                         [this] { ++m_frames; });
    }
    ~TPictureWatch() override { SetLinkListener(m_main); }
    TPictureWatch(const TPictureWatch&) = delete;
    TPictureWatch& operator=(const TPictureWatch&) = delete;

    // Frame changes within short exchanges; exchanges that began with the
    // picture never started before are left out (its start shows a frame).
    int FramesInShortExchanges = 0;
    int Exchanges = 0;
    int ShortExchanges = 0;
    int ShortMs() const { return m_shortMs; }

    void ExchangeBegins() override {
        m_counted = m_main->Image1Movie->state() != QMovie::NotRunning;
        m_main->ExchangeBegins();
        m_framesAtBegin = m_frames;
        m_exchange.start();
    }
    void ExchangeEnds() override {
        const int frames = m_frames - m_framesAtBegin;
        const bool isShort = m_exchange.elapsed() < m_shortMs;
        m_main->ExchangeEnds();
        ++Exchanges;
        if (!isShort || !m_counted) return;
        ++ShortExchanges;
        FramesInShortExchanges += frames;
    }
    bool TerminalLogs() const override { return m_main->TerminalLogs(); }
    void LinkLogLine(const QString& Line) override { m_main->LinkLogLine(Line); }

private:
    TMainFrm* m_main;
    const int m_shortMs;
    QObject m_context;
    QElapsedTimer m_exchange;
    int m_frames = 0;
    int m_framesAtBegin = 0;
    bool m_counted = false;
};

struct PictureCase {
    const char* name;
    // Runs exchanges, each far shorter than a frame's delay, until the
    // picture has shown `frames` other frames within them, or for a bound.
    void (*Run)(TMainFrm* m, SimSelector& sim, ModalAnswers& answers, const TPictureWatch& watch);
    int frames;
    friend void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }
};

// Reads of 16 bytes whose replies come 10 ms late, one after the other.
void ReadSeries(TMainFrm*, SimSelector& sim, ModalAnswers&, const TPictureWatch& watch) {
    sim.SetFaultDelayMs(10);
    sim.InjectFault(SimFault::Delay, true, 255, 2);
    QElapsedTimer series;
    series.start();
    QByteArray reply;
    while (watch.FramesInShortExchanges < 3 && series.elapsed() < kGenerousWaitMs)
        ASSERT_EQ(ccTfrm->Transaction(2, QByteArray::fromHex("FF02060010"), true, true, 20, reply),
                  0);
}

// A Download whose sixteen writes are answered 25 ms late: it holds the
// guard from its first write to the reset.
void Download(TMainFrm* m, SimSelector& sim, ModalAnswers& answers, const TPictureWatch&) {
    ASSERT_NO_FATAL_FAILURE(ExampleChannels(sim, m));
    sim.SetFaultDelayMs(25);
    sim.InjectFault(SimFault::Delay, true, 255, 3);
    answers.Then(ChooserOk());
    m->SpeedButton9Click();
    ASSERT_EQ(MessageScript::Shown(), QStringList{LoadText(192)});
}

class BusyPicture : public ExchangeTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(BusyPicture, PlaysThroughShortExchangesAndStandsStillWhenIdle) {
    const PictureCase& c = GetParam();
    ASSERT_GT(FrameDelayMs(), 0);
    {
        const TPictureWatch watch(m);
        c.Run(m, sim, answers, watch);
        EXPECT_GE(watch.FramesInShortExchanges, c.frames)
            << watch.ShortExchanges << " of " << watch.Exchanges << " exchanges shorter than "
            << watch.ShortMs() << " ms";
    }
    // Idle again: the run ends when the event loop runs with no hold.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !TExchangeGuard::Held() && m->Image1Movie->state() != QMovie::Running; },
        kGenerousWaitMs))
        << "the busy picture still plays once the program is idle";
    EXPECT_EQ(m->Image1Movie->state(), QMovie::Paused);
}

INSTANTIATE_TEST_SUITE_P(Busy, BusyPicture,
                         ::testing::Values(PictureCase{"ReadSeries", ReadSeries, 3},
                                           PictureCase{"Download", Download, 2}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
