// The erase window against the simulated selector.
#include <QCheckBox>
#include <QPushButton>
#include <vector>

#include "ToolsFixture.h"
#include "tests/support/TestPictures.h"
#include "tests/support/UserInput.h"

class ErTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        f = ErFrm;
        // Boxes 1 to 38 are all cleared so that each test ticks only what it names. Box 0 is not
        // used. Boxes 1 to 16 are the channels, 17 is the channel "All", 18 to 37 are statistic
        // slots 1 to 20, and 38 is the statistics "All".
        for (int i = 1; i <= 38; ++i)
            f->CheckBox[size_t(i)]->setChecked(false);
        // Channel n gets 16 bytes of the value n at 0x0600 + 16 * (n - 1). For example, channel 5
        // at 0x0640 holds 05 bytes, so a channel left unerased can be recognised afterwards.
        for (int n = 1; n <= 16; ++n)
            sim.SetMemory(quint16(0x0600 + 16 * (n - 1)), QByteArray(16, char(n)));
        // This fills 20 statistic slots of 3 bytes each with 0x22. A slot erase then shows as 01
        // 2222, because only its first byte is written.
        sim.SetMemory(0x0800, QByteArray(60, char(0x22)));
        // The frame record is cleared so that Writes() and Count() see only the frames the test
        // itself causes.
        sim.ClearRecords();
    }
    // The 255/3 frames' address and data in hex, "store" for the store alone.
    QStringList Writes() const {
        QStringList out;
        for (const QByteArray& fr : sim.Frames()) {
            // A frame whose byte 3 is 1 is listed as "reset", so the tests can check where the
            // reset falls among the writes.
            if (quint8(fr[3]) == 1) out << QStringLiteral("reset");
            if (quint8(fr[3]) != 255 || fr.size() < 6 || fr[4] != char(3)) continue;
            // Byte 1 minus one bytes are taken from byte 5. A channel write of address 0x0610 plus
            // 16 data bytes carries byte 1 = 19 and gives "0610FFFF…". A 255/3 frame with no
            // payload is the store.
            const QByteArray data = fr.mid(5, quint8(fr[1]) - 1);
            out << (data.isEmpty() ? QStringLiteral("store")
                                   : QString::fromLatin1(data.toHex().toUpper()));
        }
        return out;
    }
    TErFrm* f = nullptr;
};

TEST_F(ErTest, NothingTickedOnlyStoresAndResets) {
    // The queued Yes answers the "Erase selection?" question that Button1Click asks first.
    MessageScript::Push(QMessageBox::Yes);
    f->Button1Click();
    EXPECT_EQ(Writes(), (QStringList{"store", "reset"}));
    EXPECT_EQ(MessageScript::Shown(), (QStringList{"Erase selection?", "Operation finished"}));
}

// Box 2 is channel 2 at 0x0610 and box 5 is channel 5 at 0x0640. Box 37 is slot 20 at 0x0800 + 3 *
// 19 = 0x0839. The writes come in the order channels, slots, store, reset.
TEST_F(ErTest, ChannelsTwoAndFiveAndSlotTwenty) {
    f->CheckBox[2]->setChecked(true);
    f->CheckBox[5]->setChecked(true);
    f->CheckBox[37]->setChecked(true);
    MessageScript::Push(QMessageBox::Yes);
    f->Button1Click();
    const QString ff = QString(32, QLatin1Char('F'));
    EXPECT_EQ(Writes(), (QStringList{"0610" + ff, "0640" + ff, "083901", "store", "reset"}));
    // StoredMemory starts at 0x0600, so offset 0x10 is channel 2 and offset 0x239 is slot 20 at
    // 0x0839.
    EXPECT_EQ(sim.StoredMemory().mid(0x10, 16), QByteArray(16, char(0xFF)));
    EXPECT_EQ(sim.StoredMemory().mid(0x239, 3), QByteArray::fromHex("012222"));
    // The main window's copy of channel 2 must follow the erase as well, not only the selector's
    // memory.
    EXPECT_EQ(m->ChannelToString(2), QByteArray(16, char(0xFF)));
    EXPECT_EQ(MessageScript::Last(), QStringLiteral("Operation finished"));
}

TEST_F(ErTest, AFailureOnChannelTwoStopsEverything) {
    f->CheckBox[2]->setChecked(true);
    f->CheckBox[5]->setChecked(true);
    f->CheckBox[20]->setChecked(true);
    // The first 255/3 write is refused. The assertions show that the erase stops there: channel 5,
    // the slot and the store are never written.
    sim.InjectFault(SimFault::Nak, false, 255, 3);
    bool closed = false;
    // TCloseSpy sets closed if the window closes. An error must leave the erase window open.
    f->installEventFilter(new TCloseSpy(f, &closed));
    MessageScript::Push(QMessageBox::Yes);
    f->Button1Click();
    EXPECT_EQ(Writes().size(), 1); // channel 2 only, no store
    // Channel 5 at offset 0x40 still holds its 05 bytes, so nothing after channel 2 reached the
    // selector.
    EXPECT_EQ(sim.Memory().mid(0x40, 16), QByteArray(16, char(5)));
    EXPECT_EQ(MessageScript::Shown(), (QStringList{"Erase selection?", "Error erase channels"}));
    EXPECT_FALSE(closed);
}

TEST_F(ErTest, AStatisticFailureAndAFailedStore) {
    f->CheckBox[18]->setChecked(true);
    sim.InjectFault(SimFault::Nak, false, 255, 3);
    MessageScript::Push(QMessageBox::Yes);
    f->Button1Click();
    EXPECT_EQ(MessageScript::Last(), QStringLiteral("Error erase statistic "));
    // Only slot 1's write at 0x0800 was sent before the error message. No store follows it.
    EXPECT_EQ(Writes(), QStringList{"080001"});

    MessageScript::Clear();
    sim.ClearRecords();
    f->CheckBox[18]->setChecked(false);
    // In the second run nothing is ticked, so the first 255/3 frame is the store itself, and it
    // gets no answer.
    sim.InjectFault(SimFault::NoAnswer, false, 255, 3);
    MessageScript::Push(QMessageBox::Yes);
    // The Ok is queued for the error box that follows the failed store.
    MessageScript::Push(QMessageBox::Ok);
    f->Button1Click();
    EXPECT_EQ(MessageScript::Last(), QStringLiteral("Error write to NV memory"));
    // No frame with command 1 (the one Writes() lists as "reset") goes out after the store fails.
    EXPECT_EQ(Count("1"), 0);
}

TEST_F(ErTest, NoMeansNothingHappens) {
    f->CheckBox[3]->setChecked(true);
    MessageScript::Push(QMessageBox::No);
    f->Button1Click();
    // Answering No sends no frame at all, not even the store.
    EXPECT_TRUE(sim.Frames().isEmpty());
}

TEST_F(ErTest, AllThenOneClearedLeavesThatChannel) {
    f->CheckBox[17]->setChecked(true);
    // After each setChecked the click handler is called by hand, so that the "All" boxes tick
    // their groups. Boxes 7 and 22 are then unticked one by one.
    f->CheckBox17Click();
    f->CheckBox[38]->setChecked(true);
    f->CheckBox38Click();
    f->CheckBox[7]->setChecked(false);
    f->CheckBox[18 + 4]->setChecked(false);
    MessageScript::Push(QMessageBox::Yes);
    f->Button1Click();
    const QStringList w = Writes();
    // This is 15 channels plus 19 slots plus the store and the reset.
    EXPECT_EQ(w.size(), 15 + 19 + 2);
    EXPECT_FALSE(w.contains("0660" + QString(32, QLatin1Char('F'))));
    // 080C01 is the write to slot 5, box 22, at 0x0800 + 3 * 4.
    EXPECT_FALSE(w.contains(QStringLiteral("080C01")));
    // Channel 7 at offset 0x60 keeps its 07 bytes.
    EXPECT_EQ(sim.StoredMemory().mid(0x60, 16), QByteArray(16, char(7)));
    f->CheckBox[17]->setChecked(false);
    // Unticking the channel "All" must clear every channel box, 1 to 16.
    f->CheckBox17Click();
    for (int n = 1; n <= 16; ++n)
        EXPECT_FALSE(f->CheckBox[size_t(n)]->isChecked());
}

TEST_F(ErTest, ARefusedWriteStopsWithoutAMessageOfItsOwn) {
    // A final mask of 0xFE makes channel writes ask for the PIN. The empty scripted answer cancels
    // the dialog. The erase then stops with no frame sent and no message beyond the question.
    m->AccessMasks = {0xFF, 0xFF, 0xFF, 0xFE}; // channels need the PIN
    TPasswordDlg::ScriptAnswers({QString()});
    f->CheckBox[1]->setChecked(true);
    MessageScript::Push(QMessageBox::Yes);
    f->Button1Click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Erase selection?"});
    EXPECT_TRUE(sim.Frames().isEmpty());
}

namespace {

struct InputCase {
    const char* name;
    std::vector<int> ticked; // the boxes ticked when Erase is clicked
    int target;              // the box the user reaches during the writes
    bool key;                // the space bar on it instead of a click
    int channels;            // channels 1..channels are written
    QStringList counters;    // then these counter writes
    // Google Test prints a case by its name in failure output.
    friend void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }
};

class ErInputTest : public ErTest, public ::testing::WithParamInterface<InputCase> {};

// Both ends are included: Range(1, 6) gives 1, 2, 3, 4, 5, 6.
std::vector<int> Range(int from, int to) {
    std::vector<int> boxes;
    for (int i = from; i <= to; ++i)
        boxes.push_back(i);
    return boxes;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// What is erased is what was ticked when the user answered Yes. The reply to
// channel 3's write is held back until the user has clicked a box (or pressed
// the space bar on it) in the Erase window; the box stays as it was, and
// every box has its state of before the Erase afterwards.
TEST_P(ErInputTest, TheBoxesDoNotChangeWhileTheEraseWrites) {
    const InputCase& c = GetParam();
    for (int i : c.ticked)
        f->CheckBox[size_t(i)]->setChecked(true);
    // There are 39 entries so that an index is a box number (1 to 38). Entry 0 stays unused.
    std::array<bool, 39> before{};
    for (size_t i = 1; i < before.size(); ++i)
        before[i] = f->CheckBox[i]->isChecked();

    // The long delay holds a reply until ReleasePendingOutput is called from the poll observer.
    sim.SetFaultDelayMs(60000); // released by the test
    bool held = false, reached = false;
    // This reacts to the 255/3 write addressed to 0x0620, which is channel 3. It injects a Delay,
    // so that channel 3's reply waits. The flag held keeps it from firing again.
    QObject::connect(&sim, &SimSelector::FrameReceived, &sim, [&](const QByteArray& fr) {
        if (held || fr.size() < 8 || quint8(fr[3]) != 255 || fr[4] != char(3) ||
            quint8(fr[5]) != 0x06 || quint8(fr[6]) != 0x20)
            return;
        held = true;
        sim.InjectFault(SimFault::Delay, false, 255, 3);
    });
    // While the window polls for the held reply, this runs only once. It saves a picture of the
    // window, clicks the target box or presses space on it, and then lets the reply go.
    ccTfrm->PollObserver = [&](int) {
        if (!held || reached) return;
        reached = true;
        // The window as the user sees it while it writes, for a look by eye.
        EXPECT_TRUE(f->grab().save(PicturePath(
            QStringLiteral("qv36_TErFrm_erasing_%1.png").arg(QString::fromLatin1(c.name)))));
        QCheckBox* box = f->CheckBox[size_t(c.target)];
        if (c.key)
            PressKey(box, Qt::Key_Space, QStringLiteral(" "));
        else
            ClickBox(box);
        sim.ReleasePendingOutput();
    };
    f->show();
    MessageScript::Push(QMessageBox::Yes);
    Click(f->Button1);
    // The hooks are detached and the window is closed, so that the shared sim and ErFrm carry
    // nothing into later tests.
    ccTfrm->PollObserver = nullptr;
    QObject::disconnect(&sim, &SimSelector::FrameReceived, nullptr, nullptr);
    if (f->isVisible()) f->CloseForm();

    ASSERT_TRUE(reached) << "channel 3's write never came";
    QStringList expected;
    // Each channel's address is written as 4 upper-case hex digits, for example n = 3 gives
    // "0620", followed by 32 F's for its 16 erased bytes.
    for (int n = 1; n <= c.channels; ++n)
        expected
            << QStringLiteral("%1").arg(0x0600 + 16 * (n - 1), 4, 16, QLatin1Char('0')).toUpper() +
                   QString(32, QLatin1Char('F'));
    expected << c.counters << QStringLiteral("store") << QStringLiteral("reset");
    EXPECT_EQ(Writes().join(' ').toStdString(), expected.join(' ').toStdString());
    EXPECT_EQ(MessageScript::Shown(), (QStringList{"Erase selection?", "Operation finished"}));
    // Every box must be back in its state from before the erase, and enabled again.
    for (size_t i = 1; i < before.size(); ++i) {
        EXPECT_EQ(f->CheckBox[i]->isChecked(), before[i]) << "CheckBox" << i;
        EXPECT_TRUE(f->CheckBox[i]->isEnabled()) << "CheckBox" << i;
    }
}

// Every case still writes the channels and counters that were ticked when Yes was answered,
// whatever box the user touched meanwhile.
INSTANTIATE_TEST_SUITE_P(
    Er, ErInputTest,
    ::testing::Values(
        // Channels 1-16 and slot 1; statistics "All" clicked.
        InputCase{"StatisticsAll", Join(Range(1, 16), {18}), 38, false, 16, {"080001"}},
        // Channels 1-6; channel "All" clicked.
        InputCase{"ChannelsAll", Range(1, 6), 17, false, 6, {}},
        // Channels 1-16; channel 16 cleared by a click.
        InputCase{"ChannelCleared", Range(1, 16), 16, false, 16, {}},
        // Channels 1-6; slot 3 ticked with the space bar.
        InputCase{"SlotKeyed", Range(1, 6), 20, true, 6, {}}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });
