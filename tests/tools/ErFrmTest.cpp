// The erase window against the simulated selector.
#include <QCheckBox>

#include "ToolsFixture.h"

class ErTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        f = ErFrm;
        for (int i = 1; i <= 38; ++i)
            f->CheckBox[size_t(i)]->setChecked(false);
        for (int n = 1; n <= 16; ++n)
            sim.SetMemory(quint16(0x0600 + 16 * (n - 1)), QByteArray(16, char(n)));
        sim.SetMemory(0x0800, QByteArray(60, char(0x22)));
        sim.ClearRecords();
    }
    // The 255/3 frames' address and data in hex, "store" for the store alone.
    QStringList Writes() const {
        QStringList out;
        for (const QByteArray& fr : sim.Frames()) {
            if (quint8(fr[3]) == 1) out << QStringLiteral("reset");
            if (quint8(fr[3]) != 255 || fr.size() < 6 || fr[4] != char(3)) continue;
            const QByteArray data = fr.mid(5, quint8(fr[1]) - 1);
            out << (data.isEmpty() ? QStringLiteral("store")
                                   : QString::fromLatin1(data.toHex().toUpper()));
        }
        return out;
    }
    TErFrm* f = nullptr;
};

TEST_F(ErTest, NothingTickedOnlyStoresAndResets) {
    MessageScript::Push(QMessageBox::Yes);
    f->Button1Click();
    EXPECT_EQ(Writes(), (QStringList{"store", "reset"}));
    EXPECT_EQ(MessageScript::Shown(), (QStringList{"Erase selection?", "Operation finished"}));
}

TEST_F(ErTest, ChannelsTwoAndFiveAndSlotTwenty) {
    f->CheckBox[2]->setChecked(true);
    f->CheckBox[5]->setChecked(true);
    f->CheckBox[37]->setChecked(true);
    MessageScript::Push(QMessageBox::Yes);
    f->Button1Click();
    const QString ff = QString(32, QLatin1Char('F'));
    EXPECT_EQ(Writes(), (QStringList{"0610" + ff, "0640" + ff, "083901", "store", "reset"}));
    EXPECT_EQ(sim.StoredMemory().mid(0x10, 16), QByteArray(16, char(0xFF)));
    EXPECT_EQ(sim.StoredMemory().mid(0x239, 3), QByteArray::fromHex("012222"));
    EXPECT_EQ(m->ChannelToString(2), QByteArray(16, char(0xFF)));
    EXPECT_EQ(MessageScript::Last(), QStringLiteral("Operation finished"));
}

TEST_F(ErTest, AFailureOnChannelTwoStopsEverything) {
    f->CheckBox[2]->setChecked(true);
    f->CheckBox[5]->setChecked(true);
    f->CheckBox[20]->setChecked(true);
    sim.InjectFault(SimFault::Nak, false, 255, 3);
    bool closed = false;
    f->installEventFilter(new TCloseSpy(f, &closed));
    MessageScript::Push(QMessageBox::Yes);
    f->Button1Click();
    EXPECT_EQ(Writes().size(), 1); // channel 2 only, no store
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
    EXPECT_EQ(Writes(), QStringList{"080001"});

    MessageScript::Clear();
    sim.ClearRecords();
    f->CheckBox[18]->setChecked(false);
    sim.InjectFault(SimFault::NoAnswer, false, 255, 3);
    MessageScript::Push(QMessageBox::Yes);
    MessageScript::Push(QMessageBox::Ok);
    f->Button1Click();
    EXPECT_EQ(MessageScript::Last(), QStringLiteral("Error write to NV memory"));
    EXPECT_EQ(Count("1"), 0);
}

TEST_F(ErTest, NoMeansNothingHappens) {
    f->CheckBox[3]->setChecked(true);
    MessageScript::Push(QMessageBox::No);
    f->Button1Click();
    EXPECT_TRUE(sim.Frames().isEmpty());
}

TEST_F(ErTest, AllThenOneClearedLeavesThatChannel) {
    f->CheckBox[17]->setChecked(true);
    f->CheckBox17Click();
    f->CheckBox[38]->setChecked(true);
    f->CheckBox38Click();
    f->CheckBox[7]->setChecked(false);
    f->CheckBox[18 + 4]->setChecked(false);
    MessageScript::Push(QMessageBox::Yes);
    f->Button1Click();
    const QStringList w = Writes();
    EXPECT_EQ(w.size(), 15 + 19 + 2);
    EXPECT_FALSE(w.contains("0660" + QString(32, QLatin1Char('F'))));
    EXPECT_FALSE(w.contains(QStringLiteral("080C01")));
    EXPECT_EQ(sim.StoredMemory().mid(0x60, 16), QByteArray(16, char(7)));
    f->CheckBox[17]->setChecked(false);
    f->CheckBox17Click();
    for (int n = 1; n <= 16; ++n)
        EXPECT_FALSE(f->CheckBox[size_t(n)]->isChecked());
}

TEST_F(ErTest, ARefusedWriteStopsWithoutAMessageOfItsOwn) {
    m->AccessMasks = {0xFF, 0xFF, 0xFF, 0xFE}; // channels need the PIN
    TPasswordDlg::ScriptAnswers({QString()});
    f->CheckBox[1]->setChecked(true);
    MessageScript::Push(QMessageBox::Yes);
    f->Button1Click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Erase selection?"});
    EXPECT_TRUE(sim.Frames().isEmpty());
}
