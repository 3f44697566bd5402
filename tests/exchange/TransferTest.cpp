// Upload and Download against the simulated selector.
#include <QCursor>

#include "platform/Messages.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/BusyIndication.h"

namespace {

// True when a received frame is a 255 request with the sub-command at Addr.
bool IsBlock(const QByteArray& f, quint8 sub, quint16 addr) {
    return f.size() >= 8 && quint8(f[3]) == 255 && quint8(f[4]) == sub &&
           quint16((quint8(f[5]) << 8) | quint8(f[6])) == addr;
}

bool IsStore(const QByteArray& f) {
    return f.size() == 6 && quint8(f[3]) == 255 && quint8(f[4]) == 3;
}

} // namespace

class Transfer : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        ASSERT_TRUE(sim.SetMemory(SimSelector::MemoryStart, ExampleMemory()));
    }
    // Upload with every section chosen.
    void UploadAll() {
        answers.Then(ChooserOk());
        m->SpeedButton10Click();
        ASSERT_EQ(MessageScript::Last(), Text(192));
    }
};

TEST_F(Transfer, UploadOfOneChannelReadsOnlyItsBlock) {
    const QList<QByteArray> rows = ChannelRows();
    const QStringList image = ImageTexts();
    // Unchoose everything at the root, then choose channel 5.
    answers.Then(ChooserOk({QString(), QStringLiteral("0x0640")}));
    m->SpeedButton10Click();

    EXPECT_EQ(answers.Titles, QStringList{Text(310)});
    EXPECT_EQ(Count(QStringLiteral("255/9")), 1);
    const auto reads = Blocks(2);
    ASSERT_EQ(reads.size(), 1);
    EXPECT_EQ(reads[0].first, 0x0640);
    EXPECT_EQ(reads[0].second, QByteArray(1, char(16)));
    EXPECT_EQ(m->SectionsMask, 0x01);
    const QList<QByteArray> after = ChannelRows();
    for (int n = 1; n <= 16; ++n) {
        if (n == 5)
            EXPECT_EQ(after[4], Mem(sim, 0x0640, 16));
        else
            EXPECT_EQ(after[n - 1], rows[n - 1]) << n;
    }
    EXPECT_EQ(ImageTexts(), image);
    EXPECT_EQ(MessageScript::Last(), Text(192));
}

TEST_F(Transfer, UploadWithThePinDialogCancelledChangesNothing) {
    sim.SetMasks(0xFF, 0xFF, quint8(~AreaIoLines), 0xFF); // lines PIN-protected for reading
    TPasswordDlg::ScriptAnswers({QString()});             // Cancel
    const QList<QByteArray> rows = ChannelRows();
    const QStringList image = ImageTexts();
    answers.Then(ChooserOk());
    m->SpeedButton10Click();

    EXPECT_EQ(TPasswordDlg::ShownCount(), 1);
    EXPECT_EQ(MessageScript::Shown(), QStringList{Text(125)});
    const auto reads = Blocks(2);
    ASSERT_FALSE(reads.isEmpty());
    EXPECT_EQ(reads.last().first, 0x06F0); // the walk stopped at the first line record
    EXPECT_EQ(ChannelRows(), rows);
    EXPECT_EQ(ImageTexts(), image);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// An Upload that stopped loads nothing: no section counts as loaded and no
// block it read is offered, so the Download after it finds every buffer
// empty and writes nothing. The walk stops at the line records.
TEST_F(Transfer, DownloadAfterAFailedUploadWritesNothing) {
    const struct {
        const char* name;
        bool pinCancelled; // else the reply of the first line record is lost
        quint16 lastRead;  // the PIN box comes before the line record's read
    } cases[] = {{"PinCancelled", true, 0x06F0}, {"ReplyLost", false, 0x0700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QObject faults;
        if (c.pinCancelled) {
            sim.SetMasks(0xFF, 0xFF, quint8(~AreaIoLines), 0xFF);
            TPasswordDlg::ScriptAnswers({QString()});
        } else {
            sim.SetMasks(0xFF, 0xFF, 0xFF, 0xFF);
            QObject::connect(&sim, &SimSelector::FrameReceived, &faults,
                             [this](const QByteArray& f) {
                                 if (IsBlock(f, 2, 0x0700))
                                     sim.InjectFault(SimFault::NoAnswer, false);
                             });
        }
        sim.ClearRecords();
        MessageScript::Clear();
        answers.Then(ChooserOk());
        m->SpeedButton10Click();
        ASSERT_EQ(MessageScript::Shown(), QStringList{Text(125)});
        EXPECT_EQ(Blocks(2).last().first, c.lastRead);
        EXPECT_EQ(m->SectionsMask, 0);
        QObject::disconnect(&sim, nullptr, &faults, nullptr);

        MessageScript::Clear();
        m->SpeedButton9Click(); // no chooser: an unexpected one fails the test
        EXPECT_EQ(MessageScript::Shown(), QStringList{Text(29)});
        EXPECT_TRUE(Blocks(3).isEmpty());
        EXPECT_EQ(sim.StoreCount(), 0);
    }
}

TEST_F(Transfer, DownloadWithNothingMarkedShowsAllBuffersEmpty) {
    m->SectionsMask = 0;
    m->SpeedButton9Click(); // no chooser: an unexpected one fails the test
    EXPECT_EQ(MessageScript::Last(), Text(29));
    EXPECT_TRUE(Blocks(3).isEmpty());
    EXPECT_TRUE(answers.Titles.isEmpty());
}

TEST_F(Transfer, DownloadThatFailsAfterTheOptionsReadsTheStatisticsBack) {
    UploadAll();
    sim.ClearRecords();
    QObject::connect(&sim, &SimSelector::FrameReceived, &sim, [this](const QByteArray& f) {
        if (IsBlock(f, 3, 0x0800)) sim.InjectFault(SimFault::Nak, false, 255, 3);
    });
    MessageScript::Clear();
    answers.Then(ChooserOk());
    m->SpeedButton9Click();

    EXPECT_EQ(answers.Titles.last(), Text(113));
    const auto writes = Blocks(3);
    ASSERT_FALSE(writes.isEmpty());
    EXPECT_EQ(writes.last().first, 0x0800);
    int options = 0;
    for (const auto& w : writes)
        options += w.first >= 0x07EA && w.first <= 0x07FD;
    EXPECT_EQ(options, 20);
    // Both statistics blocks are read after the failed write.
    const auto reads = Blocks(2);
    ASSERT_GE(reads.size(), 2);
    EXPECT_EQ(reads[reads.size() - 2].first, 0x07EA);
    EXPECT_EQ(reads.last().first, 0x0800);
    EXPECT_EQ(MessageScript::Shown(), QStringList{Text(131)});
    EXPECT_EQ(sim.StoreCount(), 0);
    EXPECT_EQ(Count(QStringLiteral("1")), 0);
}

TEST_F(Transfer, DownloadWhoseStoreIsNotAcknowledged) {
    for (int n = 1; n <= 16; ++n)
        m->StringToChannel(quint8(n), Mem(sim, ChannelAddress(n), 16));
    m->SectionsMask = 0x01;
    QObject::connect(&sim, &SimSelector::FrameReceived, &sim, [this](const QByteArray& f) {
        if (IsStore(f)) sim.InjectFault(SimFault::Nak, false, 255, 3);
    });
    answers.Then(ChooserOk());
    m->SpeedButton9Click();

    EXPECT_EQ(Blocks(3).size(), 16);
    EXPECT_EQ(MessageScript::Shown(), QStringList{Text(136)});
    EXPECT_EQ(Count(QStringLiteral("1")), 0); // no reset after a refused store
}

TEST_F(Transfer, SelectorThatDisappearsDuringUploadLeavesTheScreen) {
    const QList<QByteArray> rows = ChannelRows();
    const QStringList image = ImageTexts();
    QObject::connect(&sim, &SimSelector::FrameReceived, &sim, [this](const QByteArray& f) {
        if (IsBlock(f, 2, 0x0700)) sim.InjectFault(SimFault::NoAnswer, true);
    });
    answers.Then(ChooserOk());
    m->SpeedButton10Click();

    EXPECT_EQ(MessageScript::Shown(), QStringList{Text(125)});
    EXPECT_EQ(Blocks(2).last().first, 0x0700);
    EXPECT_EQ(ChannelRows(), rows);
    EXPECT_EQ(ImageTexts(), image);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Transfer, SelectorThatDisappearsDuringDownloadIsNotStored) {
    UploadAll();
    sim.ClearRecords();
    MessageScript::Clear();
    QObject::connect(&sim, &SimSelector::FrameReceived, &sim, [this](const QByteArray& f) {
        if (IsBlock(f, 3, 0x0700)) sim.InjectFault(SimFault::NoAnswer, true);
    });
    answers.Then(ChooserOk());
    m->SpeedButton9Click();

    EXPECT_EQ(MessageScript::Shown(), QStringList{Text(131)});
    EXPECT_EQ(Blocks(3).last().first, 0x0700);
    EXPECT_EQ(sim.StoreCount(), 0);
}

// Memory bytes that differ, as "address: before -> after" lines.
QStringList Differences(const QByteArray& before, const QByteArray& after, quint16 from,
                        quint16 to) {
    QStringList out;
    for (int a = from; a <= to; ++a) {
        const int i = a - SimSelector::MemoryStart;
        if (before[i] != after[i])
            out << QStringLiteral("%1: %2 -> %3")
                       .arg(a, 4, 16, QLatin1Char('0'))
                       .arg(quint8(before[i]), 2, 16, QLatin1Char('0'))
                       .arg(quint8(after[i]), 2, 16, QLatin1Char('0'));
    }
    return out;
}

TEST_F(Transfer, UploadThenDownloadLeavesTheMemoryByteForByte) {
    const QByteArray before = sim.Memory();
    bool waitCursor = true;
    QObject::connect(&sim, &SimSelector::FrameReceived, &sim, [&](const QByteArray& f) {
        // The identification's own read of the access masks comes before the transfer.
        if (IsBlock(f, 2, 0x0774) && f[7] == 4) return;
        if (f.size() > 4 && quint8(f[3]) == 255 && (quint8(f[4]) == 2 || quint8(f[4]) == 3)) {
            const QCursor* c = QApplication::overrideCursor();
            waitCursor = waitCursor && c && c->shape() == Qt::WaitCursor;
        }
    });
    UploadAll();
    EXPECT_EQ(m->SectionsMask, 0x0F);
    answers.Then(ChooserOk());
    m->SpeedButton9Click();

    EXPECT_EQ(MessageScript::Shown(), (QStringList{Text(192), Text(192)}));
    EXPECT_EQ(sim.StoreCount(), 1);
    EXPECT_EQ(sim.ResetCount(), 1);
    EXPECT_EQ(sim.StoredMemory(), sim.Memory());
    EXPECT_TRUE(waitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    LetBusyIndicationEnd();
    EXPECT_TRUE(m->ScrewPanel3->isEnabled());

    // Channels, factory area and statistics travel as they are.
    const QByteArray after = sim.Memory();
    EXPECT_EQ(Differences(before, after, 0x0600, 0x06FF), QStringList());
    EXPECT_EQ(Differences(before, after, 0x0740, 0x079F), QStringList());
    EXPECT_EQ(Differences(before, after, 0x07EA, 0x083F), QStringList());
    // The country codes come back through the three country lists.
    EXPECT_EQ(Differences(before, after, 0x07B2, 0x07B9), QStringList());
    // The rest of the configuration goes through the Configuration page,
    // which shows some fields of the example only in its own form.
    const QStringList config =
        Differences(before, after, 0x0700, 0x073F) + Differences(before, after, 0x07A0, 0x07B1);
    RecordProperty("configuration_normalised", config.join(QStringLiteral(", ")).toStdString());

    // What the page shows goes out unchanged: a second round trip changes
    // no byte at all.
    MessageScript::Clear();
    UploadAll();
    answers.Then(ChooserOk());
    m->SpeedButton9Click();
    EXPECT_EQ(MessageScript::Last(), Text(192));
    EXPECT_EQ(Differences(after, sim.Memory(), 0x0600, 0x083F), QStringList());
}
