// The Statistics page against the in-process simulated selector.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "StatsFixture.h"
#include "WorkbookReader.h"
#include "platform/Errors.core.h"
#include "tests/support/BusyIndication.h"

using namespace stats;

namespace {

// Slot 1 "Coins channel 1", slot 2 0A (only "0a" in the settings file),
// slot 3 7E (no item), slot 4 "Total coins", the rest "Not used".
const QByteArray Options = Hex("010A7E20FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
// Slot 1 00 01 00 = 256, slot 2 FF FF FF, slot 3 70000, slot 4 5.
const QByteArray CountersBytes = Hex("000100FFFFFF011170000005") + QByteArray(48, char(0));

class StatisticsPage : public StatsTest {};

TEST_F(StatisticsPage, StartUpFillsTheTwentyListsAndBuildsTheSlots) {
    const QStringList names = {"Not used",        "Coins channel 1", "Coins channel 2",
                               "Coins channel 3", "Lower case",      "Total coins",
                               "Total value"};
    QWidget* page = m->NotebookPage[3];
    for (int slot = 1; slot <= 20; ++slot) {
        QComboBox* list = List(slot);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->objectName(), QStringLiteral("ComboBox%1").arg(69 + slot));
        QStringList items;
        for (int k = 0; k < list->count(); ++k)
            items << list->itemText(k);
        EXPECT_EQ(items, names);
        EXPECT_EQ(list->currentIndex(), 0);
        TumNumberEdit* e = Counter(slot);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->objectName(), QStringLiteral("umNumberEdit%1").arg(208 + slot));
        EXPECT_EQ(e->Alignment(), taRightJustify);
        EXPECT_EQ(e->MaxValue(), 0);
        EXPECT_TRUE(page->isAncestorOf(list));
        EXPECT_TRUE(page->isAncestorOf(e));
        EXPECT_NE(page->findChild<QLabel*>(QStringLiteral("StatSlotLabel%1").arg(slot)), nullptr);
    }
    // A count that a word cannot hold can be typed in.
    Counter(1)->setText(QStringLiteral("123456789"));
    EXPECT_EQ(Counter(1)->Value(), 123456789);

    m->init_language_statistics();
    EXPECT_EQ(m->Button4->text(), LoadText(139));
    EXPECT_EQ(m->Button5->text(), LoadText(219));
    EXPECT_EQ(m->Button6->text(), LoadText(320));
    EXPECT_EQ(m->Label[152]->text(), LoadText(243));
    EXPECT_EQ(m->Label[153]->text(), LoadText(313));
    EXPECT_EQ(m->Label[154]->text(), LoadText(313));
    EXPECT_EQ(m->Label[155]->text(), LoadText(243));
    EXPECT_EQ(m->TabbedNotebook1->indexOf(page), 3);
}

TEST_F(StatisticsPage, ReadShowsOptionsAndCounters) {
    SetSelectorSlots(Options, CountersBytes);
    LetBusyIndicationEnd();
    m->Button5->click();

    EXPECT_TRUE(MessageScript::Shown().isEmpty()) << MessageScript::Last().toStdString();
    const QList<TNvFrame> f = NvFrames();
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0].Sub, 2);
    EXPECT_EQ(f[0].Addr, 0x07EA);
    EXPECT_EQ(f[0].Data, QByteArray(1, char(20)));
    EXPECT_EQ(f[1].Sub, 2);
    EXPECT_EQ(f[1].Addr, 0x0800);
    EXPECT_EQ(f[1].Data, QByteArray(1, char(60)));

    EXPECT_EQ(m->Edit[12]->text(), QString::fromLatin1(Options.toHex().toUpper()));
    EXPECT_EQ(m->Edit[13]->text(), QString::fromLatin1(CountersBytes.toHex().toUpper()));
    EXPECT_TRUE(m->SectionsMask & 8);

    EXPECT_EQ(List(1)->currentText(), QStringLiteral("Coins channel 1"));
    EXPECT_EQ(List(2)->currentIndex(), 0); // 0A never matches the settings' "0a"
    EXPECT_EQ(List(3)->currentIndex(), 0); // a byte no item carries
    EXPECT_EQ(List(4)->currentText(), QStringLiteral("Total coins"));
    EXPECT_EQ(Counter(1)->Value(), 256);
    EXPECT_EQ(Counter(1)->text(), QStringLiteral("256"));
    EXPECT_EQ(Counter(2)->Value(), 16777215);
    EXPECT_EQ(Counter(2)->text(), QStringLiteral("16777215"));
    EXPECT_EQ(Counter(3)->Value(), 70000);
    EXPECT_EQ(Counter(4)->Value(), 5);
    EXPECT_EQ(Counter(20)->Value(), 0);
}

TEST_F(StatisticsPage, ReadFailures) {
    SetSelectorSlots(Options, CountersBytes);
    // The option block brings no data: "Reading error", the holders stay.
    m->Edit[12]->setText(QStringLiteral("keep"));
    sim.InjectFault(SimFault::Nak, false, 255, 2);
    m->ReadStatistics();
    EXPECT_EQ(MessageScript::Shown(), QStringList{LoadText(220)});
    EXPECT_EQ(m->Edit[12]->text(), QStringLiteral("keep"));
    EXPECT_EQ(NvFrames().size(), 1);
    EXPECT_FALSE(m->SectionsMask & 8);

    // The counter block is refused by the selector: a read that is not
    // whole changes no holder, and the screen stays.
    MessageScript::Clear();
    MessageScript::SetAutoAnswer(true);
    sim.SetMasks(0xFF, 0xFF, 0xFF & ~0x20, 0xFF);
    m->Edit[13]->setText(QStringLiteral("old"));
    m->ReadStatistics();
    EXPECT_EQ(MessageScript::Shown(), QStringList{LoadText(220)});
    EXPECT_EQ(m->Edit[12]->text(), QStringLiteral("keep"));
    EXPECT_EQ(m->Edit[13]->text(), QStringLiteral("old"));
    EXPECT_EQ(List(1)->currentIndex(), 0);
    EXPECT_FALSE(m->SectionsMask & 8);
}

TEST_F(StatisticsPage, WriteRightAfterStartUpErasesNothing) {
    SetSelectorSlots(Options, CountersBytes);
    List(3)->setCurrentIndex(3); // "Coins channel 3"
    emit List(3)->activated(3);
    EXPECT_TRUE(m->SectionsMask & 8);
    LetBusyIndicationEnd();
    m->Button6->click();

    const QList<TNvFrame> f = NvFrames();
    ASSERT_GE(f.size(), 3);
    EXPECT_EQ(f[0].Sub, 3);
    EXPECT_EQ(f[0].Addr, 0x07EA);
    EXPECT_EQ(f[0].Data, Hex("FFFF03FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"));
    for (const TNvFrame& nv : f)
        EXPECT_FALSE(nv.Sub == 3 && nv.Addr >= 0x0800) << "erase at " << nv.Addr;
    EXPECT_EQ(f[1].Sub, 3); // store
    EXPECT_EQ(f[1].Addr, -1);
    EXPECT_EQ(f[2].Sub, -1); // reset
    EXPECT_EQ(sim.ReadMemory(0x0800, 60), CountersBytes);
    EXPECT_EQ(MessageScript::Last(), LoadText(192));
}

TEST_F(StatisticsPage, ChangingSlot3WritesAllOptionsErasesSlot3StoresResetsAndReadsBack) {
    const QByteArray read = Hex("01020320FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF21");
    SetSelectorSlots(read, CountersBytes);
    m->ReadStatistics();
    ASSERT_EQ(List(3)->currentText(), QStringLiteral("Coins channel 3"));
    ClearRecords();

    // The user picks "Total value" (21) for slot 3.
    List(3)->setCurrentIndex(6);
    emit List(3)->activated(6);
    LetBusyIndicationEnd();
    m->Button6->click();

    const QList<TNvFrame> f = NvFrames();
    ASSERT_EQ(f.size(), 6);
    EXPECT_EQ(f[0].Sub, 3); // all 20 option bytes
    EXPECT_EQ(f[0].Addr, 0x07EA);
    EXPECT_EQ(f[0].Data, Hex("01022120FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF21"));
    EXPECT_EQ(f[1].Sub, 3); // the erase of slot 3's counter only
    EXPECT_EQ(f[1].Addr, 0x0806);
    EXPECT_EQ(f[1].Data, QByteArray(1, char(0x01)));
    EXPECT_EQ(f[2].Sub, 3); // store
    EXPECT_EQ(f[2].Addr, -1);
    EXPECT_EQ(f[3].Sub, -1); // reset
    EXPECT_EQ(f[4].Sub, 2);  // both blocks read again
    EXPECT_EQ(f[4].Addr, 0x07EA);
    EXPECT_EQ(f[5].Sub, 2);
    EXPECT_EQ(f[5].Addr, 0x0800);
    // The wait between the reset and the read-back.
    EXPECT_GE(f[4].AtMs - f[3].AtMs, 120);
    EXPECT_EQ(m->StatChangedMask, 1 << 2);
    EXPECT_EQ(sim.StoreCount(), 1);
    EXPECT_EQ(sim.ResetCount(), 1);
    EXPECT_EQ(MessageScript::Shown(), QStringList{LoadText(192)});
    // The holder now holds what was read back.
    EXPECT_EQ(m->Edit[12]->text(), QStringLiteral("01022120FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF21"));
    EXPECT_EQ(List(3)->currentText(), QStringLiteral("Total value"));
}

// "0a" in the settings file never equals the "0A" read from the selector:
// the slot shows item 0 and, written back, counts as changed.
TEST_F(StatisticsPage, LowerCaseSettingsValueCountsAsChanged) {
    const QByteArray read = Hex("0A020320FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF21");
    SetSelectorSlots(read, CountersBytes);
    m->ReadStatistics();
    EXPECT_EQ(List(1)->currentIndex(), 0);
    List(1)->setCurrentIndex(4); // "Lower case" = 0a
    ClearRecords();
    ASSERT_TRUE(m->WriteStatisticSettings());
    EXPECT_EQ(m->StatChangedMask, 1);
    const QList<TNvFrame> f = NvFrames();
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(quint8(f[0].Data[0]), 0x0A);
    EXPECT_EQ(f[1].Addr, 0x0800);
    EXPECT_EQ(m->Edit[12]->text().left(2), QStringLiteral("0a"));
}

TEST_F(StatisticsPage, WriteFailures) {
    const QByteArray read = Hex("01020320FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF21");
    SetSelectorSlots(read, CountersBytes);
    m->ReadStatistics();
    List(3)->setCurrentIndex(6);
    List(5)->setCurrentIndex(1);
    const QString holder = m->Edit[12]->text();

    // The option block is not acknowledged: no message, nothing further.
    ClearRecords();
    sim.InjectFault(SimFault::Nak, false, 255, 3);
    LetBusyIndicationEnd();
    m->Button6->click();
    EXPECT_TRUE(MessageScript::Shown().isEmpty());
    EXPECT_EQ(NvFrames().size(), 1);
    EXPECT_EQ(sim.StoreCount(), 0);

    // The erase of slot 3 fails: "Error erase statistic 3", slot 5 is not
    // erased, no store. The holder was rebuilt already, so put it back.
    m->Edit[12]->setText(holder);
    ClearRecords();
    sim.SetMasks(0xFF, 0xFF, 0xFF, 0xFF & ~0x20); // the selector refuses counter writes
    LetBusyIndicationEnd();
    m->Button6->click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{LoadText(122) + QStringLiteral("3")});
    EXPECT_EQ(NvFrames().size(), 2);
    EXPECT_EQ(sim.StoreCount(), 0);

    // Store and reset not acknowledged: "Error write to NV memory".
    sim.SetMasks(0xFF, 0xFF, 0xFF, 0xFF);
    m->Edit[12]->setText(holder);
    MessageScript::Clear();
    MessageScript::SetAutoAnswer(true);
    ClearRecords();
    sim.InjectFault(SimFault::Nak, false, 1);
    LetBusyIndicationEnd();
    m->Button6->click();
    EXPECT_EQ(MessageScript::Shown(), QStringList{LoadText(136)});
    EXPECT_EQ(NvFrames().size(), 5); // options, erase 3, erase 5, store, reset
    EXPECT_EQ(NvFrames()[2].Addr, 0x080C);
}

// A settings value that is not exactly two hex digits stops the write
// before anything is sent.
TEST_F(StatisticsPage, SettingsValueOfOtherLengthSendsNothing) {
    WriteAll(dir.filePath(QStringLiteral("qv36.ini")), SettingsText + "Odd=123\r\n");
    m->StartupCatalogs();
    List(7)->setCurrentIndex(List(7)->count() - 1);
    EXPECT_THROW(m->WriteStatisticSettings(), EConvertError);
    EXPECT_TRUE(NvFrames().isEmpty());
}

TEST_F(StatisticsPage, ListChoiceMarksStatisticsButShowingDoesNot) {
    SetSelectorSlots(Options, CountersBytes);
    m->Edit[12]->setText(QString::fromLatin1(Options.toHex().toUpper()));
    m->Edit[13]->setText(QString::fromLatin1(CountersBytes.toHex().toUpper()));
    m->ShowStatistics();
    EXPECT_EQ(m->SectionsMask, 0);
    EXPECT_EQ(Counter(3)->Value(), 70000);
    emit List(8)->activated(2);
    EXPECT_EQ(m->SectionsMask, 8);

    // A counter holder that is no hex text: the conversion error, the
    // counters unchanged.
    m->Edit[13]->setText(QStringLiteral("00000Z"));
    EXPECT_THROW(m->ShowStatistics(), EConvertError);
    EXPECT_EQ(Counter(3)->Value(), 70000);
}

} // namespace

namespace {
// A picture of the page after a read, for looking at it (off by default):
// build/statistics-page.png.
TEST_F(StatisticsPage, DISABLED_PictureOfThePage) {
    SetSelectorSlots(Options, CountersBytes);
    m->ReadStatistics();
    m->TabbedNotebook1->setCurrentIndex(3);
    m->show();
    QApplication::processEvents();
    EXPECT_TRUE(
        m->NotebookPage[3]->grab().save(QStringLiteral(QV_BINARY_DIR "/statistics-page.png")));
}
} // namespace
