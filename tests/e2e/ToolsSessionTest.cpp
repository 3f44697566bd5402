// The service tools of the real program, driven as a technician drives them:
// coin programming of one channel, a firmware upgrade and an erase, each
// checked on the screen and in what reached the simulated selector.
#include <QThread>

#include "ToolsDriver.h"

namespace e2e {
namespace {

using ToolsSession = ToolsTest;

const QString kCoinsTitle = QStringLiteral("^Coins programming$");
const QString kUpgradeTitle = QStringLiteral("^Firmware upgrade$");
const QString kEraseTitle = QStringLiteral("^Erasing$");
const QString kFinished = QStringLiteral("Operation finished");

// Places in the coin programming window.
const QPoint kChannelList(32, 70);
const QPoint kSelBox(468, 69);
const QPoint kSaveChannel(604, 380);
const QPoint kCoinsClose(732, 380);
const QRect kSampleList(8, 122, 372, 272);

TEST_F(ToolsSession, CoinProgrammingTeachesOneChannelFromSampleCoins) {
    // Channel 3 holds an older coin that is taught again; the others are free.
    QByteArray memory = BlankSimMemory();
    PutSimMemory(memory, 0x0620, QByteArray::fromHex("5028A014400803030303030370021405"));
    const QString image = MemoryImage(memory);
    ASSERT_FALSE(image.isEmpty());
    ASSERT_NO_FATAL_FAILURE(StartFound({QStringLiteral("--memory"), image}));
    ASSERT_FALSE(HasFatalFailure());
    // Three samples are enough for this session: the list turns green at the third.
    TIniFile(Path(QStringLiteral("qv36.ini")))
        .WriteString(QStringLiteral("COIN PROG"), QStringLiteral("MIN_INSERTION"),
                     QStringLiteral("3"));

    const int opened = int(Frames().size());
    const QString coins =
        ClickForWindow(main, ToolButton(Tool::CoinsProg), kCoinsTitle, kFrameSent);
    ASSERT_FALSE(coins.isEmpty()) << "the coin programming window did not open";
    // The launcher read all sixteen channels first; the window inhibits coins.
    ASSERT_TRUE(WaitFor([&] { return !FramesWithHeader(Frames().mid(opened), "226").isEmpty(); },
                        kGenerousWaitMs))
        << "the window did not poll the coin counter";
    EXPECT_EQ(FramesWithHeader(Frames().mid(opened), "228").value(0).mid(8, 2),
              QStringLiteral("00"));
    Step(QStringLiteral("coins-opened"));

    // Channel 3 from the drop-down list: the window says it is programmed.
    auto boxShown = [&] { return !user->Windows(kBoxTitle).isEmpty(); };
    bool chosen = false;
    for (int attempt = 0; attempt < 4 && !chosen; ++attempt) {
        ChooseFromList(coins, kChannelList, {QStringLiteral("Down"), QStringLiteral("Down")});
        ASSERT_FALSE(HasFatalFailure());
        chosen = WaitFor(boxShown, 10000);
    }
    ASSERT_TRUE(chosen) << "choosing channel 3 showed nothing";
    Step(QStringLiteral("coins-channel-3"));
    ASSERT_NO_FATAL_FAILURE(Answer(QStringLiteral("Channel 3 is allready programmed!")));

    // Three sample coins; each measurement is fetched once the counter moved.
    const QStringList samples = {QStringLiteral("6432C81E500A"), QStringLiteral("6532CA1E500C"),
                                 QStringLiteral("6632CC1E500E")};
    for (int i = 0; i < samples.size(); ++i) {
        const qsizetype before = FramesWithHeader(Frames(), "255/5").size();
        SimSays(QStringLiteral("coin 0 ") + samples[i]);
        ASSERT_TRUE(WaitFor([&] { return FramesWithHeader(Frames(), "255/5").size() > before; },
                            kGenerousWaitMs))
            << "sample " << i + 1 << " was not fetched";
        QThread::msleep(600);
        const QImage shown = Picture(coins, QStringLiteral("coins-sample-%1").arg(i + 1));
        if (shown.isNull()) continue;
        // Red while fewer samples than required, green from then on.
        const int red = PixelsOf(shown, kSampleList, QColor(255, 0, 0));
        const int green = PixelsOf(shown, kSampleList, QColor(0, 128, 0));
        if (i < 2) {
            EXPECT_GT(red, 0) << "sample " << i + 1;
            EXPECT_EQ(green, 0) << "sample " << i + 1;
        } else {
            EXPECT_GT(green, 0);
            EXPECT_EQ(red, 0);
        }
    }
    // "Sel." ticked by hand on top of the options preset for a free channel.
    ClickAt(coins, kSelBox);
    Step(QStringLiteral("coins-computed"));

    // Save channel: confirmed, written, and the window moves on to channel 4.
    const qsizetype writesBefore = FramesWithHeader(Frames(), "255/3").size();
    ASSERT_TRUE(ClickUntil(coins, kSaveChannel, boxShown)) << "Save channel asked nothing";
    ASSERT_NO_FATAL_FAILURE(Answer(QStringLiteral("Press OK to save channel 3")));
    ASSERT_TRUE(WaitFor([&] { return FramesWithHeader(Frames(), "255/3").size() > writesBefore; },
                        kGenerousWaitMs))
        << "the channel was not written";
    QThread::msleep(800);
    Step(QStringLiteral("coins-saved"));

    // Close: Yes to storing the saved channels.
    ASSERT_TRUE(ClickUntil(coins, kCoinsClose, boxShown)) << "Close asked nothing";
    ASSERT_NO_FATAL_FAILURE(Answer(QStringLiteral("Save data to NV memory?")));
    ASSERT_TRUE(user->WaitGone(kCoinsTitle)) << "the coin programming window stayed open";
    ASSERT_TRUE(WaitFor([&] { return !FramesWithHeader(Frames().mid(opened), "1").isEmpty(); },
                        kGenerousWaitMs))
        << "no reset after the store";
    ASSERT_TRUE(WaitFor([&] { return StoredMemory().size() == SimMemorySize; }, kGenerousWaitMs));
    Step(QStringLiteral("coins-closed"));

    // Means 101 50 202 30 80 12; spreads 1, 0, 2, 0, 0, 2 times 1.96 for
    // "Middle", rounded, plus the addends of BASE_1 (2 2 1 1 3 0); flags:
    // ccTalk, Sel. and En. ticked (0x74); sorter path, codes and value as
    // the older record had them.
    const QByteArray stored = StoredMemory();
    EXPECT_EQ(SimMemoryAt(stored, 0x0620, 16).toHex().toUpper(),
              QByteArray("6532CA1E500C04020501030474021405"));
    for (int channel : {1, 2, 4})
        EXPECT_EQ(SimMemoryAt(stored, 0x0600 + 16 * (channel - 1), 16), QByteArray(16, char(0xFF)))
            << "channel " << channel;
    // The selector accepts coins again once the window is closed.
    EXPECT_EQ(FramesWithHeader(Frames(), "228").last().mid(8, 2), QStringLiteral("01"));
    EXPECT_EQ(program.state(), QProcess::Running);
}

// Places in the firmware upgrade window.
const QPoint kOpenFile(62, 26);
const QPoint kStart(62, 66);

// A firmware file for the simulated boot loader: the header record with its
// identification, two data records and the end record.
const QStringList kFirmware = {QStringLiteral("S00C000051563336424C313030C4"),
                               QStringLiteral("S107100001020304DE"),
                               QStringLiteral("S1071004A0B0C0D004"), QStringLiteral("S9030000FC")};

TEST_F(ToolsSession, FirmwareUpgradeSendsTheFileAndTheSelectorAnswersAgain) {
    ASSERT_NO_FATAL_FAILURE(StartFound());
    ASSERT_FALSE(HasFatalFailure());
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString firmware = files.filePath(QStringLiteral("new firmware.u19"));
    {
        QFile f(firmware);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((kFirmware.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }

    const QString upgrade =
        ClickForWindow(main, ToolButton(Tool::Upgrade), kUpgradeTitle, kFrameSent);
    ASSERT_FALSE(upgrade.isEmpty()) << "the firmware upgrade window did not open";
    Step(QStringLiteral("upgrade-opened"));

    // Open file: the dialog takes the typed path.
    ChooseFile(upgrade, kOpenFile, firmware, QStringLiteral("upgrade-file-dialog"));
    ASSERT_FALSE(HasFatalFailure());
    Step(QStringLiteral("upgrade-file-chosen"));

    // Start: the selector goes into its boot loader and takes the records.
    const int framesBefore = int(Frames().size());
    ClickAt(upgrade, kStart);
    ASSERT_FALSE(user->WaitWindow(kBoxTitle, kGenerousWaitMs).isEmpty())
        << "the transfer reported nothing";
    Step(QStringLiteral("upgrade-finished"));
    ASSERT_NO_FATAL_FAILURE(Answer(kFinished));
    // Success closes the window; a failure would leave it open.
    ASSERT_TRUE(user->WaitGone(kUpgradeTitle)) << "the transfer did not succeed";

    const QStringList during = Frames().mid(framesBefore);
    EXPECT_EQ(FramesWithHeader(during, "255/6").size(), 1) << "no switch to the boot loader";
    QStringList records;
    for (const QString& f : during)
        if (f.startsWith(QStringLiteral("BL ")) && f != QStringLiteral("BL 56"))
            records << f.mid(3);
    QStringList expected;
    for (int i = 0; i < kFirmware.size(); ++i)
        expected
            << QStringLiteral("55") +
                   QString::number(i == 0 ? 0x30 : kFirmware[i].at(1).unicode(), 16).toUpper() +
                   kFirmware[i].mid(2);
    EXPECT_EQ(records, expected);
    EXPECT_TRUE(during.contains(QStringLiteral("BL 56"))) << "the boot loader was not identified";

    // The port is back at 9600 baud: a Search finds the selector again.
    // The window's clean-up (a wait, then the port back at 9600 baud) runs
    // after it has gone; until then the main window takes no clicks.
    const int afterUpgrade = int(Frames().size());
    ASSERT_FALSE(ClickForWindow(main, ToolButton(Tool::Search), kBoxTitle, kFrameSent).isEmpty())
        << "the Search showed no box";
    ASSERT_NO_FATAL_FAILURE(Answer(FoundText()));
    Step(QStringLiteral("upgrade-search-again"));
    const QStringList later = Frames().mid(afterUpgrade);
    EXPECT_FALSE(FramesWithHeader(later, "246").isEmpty())
        << later.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
}

// Places in the erase window (inside its two groups).
const QPoint kChannel2Box(28, 67);
const QPoint kSlot2Box(196, 61);
const QPoint kEraseButton(254, 304);

TEST_F(ToolsSession, EraseWipesTheTickedChannelAndCounterThenStores) {
    // A selector with channels 1 and 2 programmed and counters in slots 1 and 2.
    QByteArray memory = BlankSimMemory();
    const QByteArray channel1 = QByteArray::fromHex("6432C81E500A04020501030470010001");
    const QByteArray channel2 = QByteArray::fromHex("7040B0205A0E03030303030370020102");
    PutSimMemory(memory, 0x0600, channel1);
    PutSimMemory(memory, 0x0610, channel2);
    PutSimMemory(memory, 0x0800, QByteArray::fromHex("090000"));
    PutSimMemory(memory, 0x0803, QByteArray::fromHex("073412"));
    const QString image = MemoryImage(memory);
    ASSERT_FALSE(image.isEmpty());
    ASSERT_NO_FATAL_FAILURE(StartFound({QStringLiteral("--memory"), image}));
    ASSERT_FALSE(HasFatalFailure());

    const QString erase = ClickForWindow(main, ToolButton(Tool::Erase), kEraseTitle, kFrameSent);
    ASSERT_FALSE(erase.isEmpty()) << "the erase window did not open";
    Step(QStringLiteral("erase-opened"));

    ClickAt(erase, kChannel2Box);
    ClickAt(erase, kSlot2Box);
    Step(QStringLiteral("erase-ticked"));
    const int before = int(Frames().size());
    ClickAt(erase, kEraseButton);
    ASSERT_NO_FATAL_FAILURE(Answer(QStringLiteral("Erase selection?"))); // Yes
    ASSERT_NO_FATAL_FAILURE(Answer(kFinished))
        << "the erase; frames since it began: "
        << Frames().mid(before).join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(user->WaitGone(kEraseTitle)) << "the erase window stayed open";
    ASSERT_TRUE(WaitFor([&] { return !FramesWithHeader(Frames().mid(before), "1").isEmpty(); },
                        kGenerousWaitMs))
        << "no reset after the erase";
    Step(QStringLiteral("erase-done"));

    const QStringList during = Frames().mid(before);
    const QStringList writes = FramesWithHeader(during, "255/3");
    ASSERT_FALSE(writes.isEmpty());
    // The last write is the store alone (sub-command only).
    EXPECT_EQ(QByteArray::fromHex(writes.last().toLatin1()).at(1), 1);
    ASSERT_TRUE(WaitFor([&] { return StoredMemory().size() == SimMemorySize; }, kGenerousWaitMs));
    const QByteArray stored = StoredMemory();
    EXPECT_EQ(SimMemoryAt(stored, 0x0610, 16), QByteArray(16, char(0xFF)));
    EXPECT_EQ(SimMemoryAt(stored, 0x0600, 16), channel1);
    EXPECT_EQ(SimMemoryAt(stored, 0x0803, 3), QByteArray::fromHex("013412"));
    EXPECT_EQ(SimMemoryAt(stored, 0x0800, 3), QByteArray::fromHex("090000"));
    EXPECT_EQ(program.state(), QProcess::Running);
}

} // namespace
} // namespace e2e
