// The settings file: conversions, defaults, key lists and the two writers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "editor/Settings.core.h"
#include "platform/Errors.core.h"
#include "platform/IniFile.core.h"
#include "support/FileSizeLimit.h"

namespace {

// Each test gets its own temporary folder, with the settings file at qv36.ini inside it. Write and
// Read go straight to disk, so the tests can check byte for byte what TSettingsFile read or wrote.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Path() const { return dir.filePath(QStringLiteral("qv36.ini")); }

    // Truncates before writing, so each call replaces the whole file; several tests rely on this
    // to change the file under a TSettingsFile that already exists.
    void Write(const QByteArray& text) {
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // Returns an empty array when the file cannot be opened, so a missing file and an empty one
    // compare the same.
    QByteArray Read() const {
        QFile f(Path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The text of the conversion error that fn raises, empty when none.
    template <class Fn> static QString ErrorOf(Fn fn) {
        // Only EConvertError is caught; any other exception escapes and fails the test.
        try {
            fn();
        } catch (const EConvertError& e) {
            return e.Text();
        }
        return QString();
    }

    // Number of empty lines of a CR LF text.
    static int EmptyLines(const QByteArray& text) {
        // Splitting on LF leaves the CR at the end of each line, so an empty line is exactly "\r".
        // Example: "a\r\n\r\n" splits into "a\r", "\r" and "", and after the last piece is dropped
        // the count is 1.
        QList<QByteArray> lines = text.split('\n');
        lines.removeLast(); // behind the last line end
        int n = 0;
        for (const QByteArray& l : lines)
            n += (l == "\r") ? 1 : 0;
        return n;
    }

    QTemporaryDir dir;
};

} // namespace

// Case is ignored and up to eight significant hex digits fit: "FFFFFFFF" wraps to -1 in qint32.
// Leading zeros beyond eight digits are allowed, so the twelve-character "00000000000C" is 12.
TEST(SettingsConversion, HexValues) {
    const struct {
        const char* text;
        qint32 value;
    } cases[] = {{"05", 5},        {"0A", 10},          {"0a", 10},
                 {"ff", 255},      {"0096", 150},       {"7FFFFFFF", 0x7FFFFFFF},
                 {"FFFFFFFF", -1}, {"00000000000C", 12}};
    for (const auto& c : cases)
        EXPECT_EQ(SettingsHex(QString::fromLatin1(c.text)), c.value) << c.text;
}

// Every message puts $ before the text, so the empty text reads '$'. "100000000" has nine
// significant digits and is refused, unlike the padded "00000000000C" above. A minus sign, a 0x
// prefix and an inner space are also refused.
TEST(SettingsConversion, HexErrorsQuoteTheTextWithItsDollar) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {{"", "'$' is not a valid integer value"},
                 {"G1", "'$G1' is not a valid integer value"},
                 {"0x10", "'$0x10' is not a valid integer value"},
                 {"1 2", "'$1 2' is not a valid integer value"},
                 {"-1", "'$-1' is not a valid integer value"},
                 {"100000000", "'$100000000' is not a valid integer value"}};
    for (const auto& c : cases) {
        QString message;
        try {
            SettingsHex(QString::fromLatin1(c.text));
        } catch (const EConvertError& e) {
            message = e.Text();
        }
        EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.text;
    }
}

// Unlike the hex messages, these quote the text without a $. A leading minus is accepted here.
// "99999999999", which lies outside the 32-bit range, is refused, as are a lone "+" and hex
// digits.
TEST(SettingsConversion, Decimal) {
    EXPECT_EQ(SettingsDecimal(QStringLiteral("0")), 0);
    EXPECT_EQ(SettingsDecimal(QStringLiteral("300")), 300);
    EXPECT_EQ(SettingsDecimal(QStringLiteral("-4")), -4);
    for (const char* bad : {"", "0A", "1.5", "+", "99999999999"}) {
        QString message;
        try {
            SettingsDecimal(QString::fromLatin1(bad));
        } catch (const EConvertError& e) {
            message = e.Text();
        }
        EXPECT_EQ(message, QStringLiteral("'%1' is not a valid integer value").arg(bad)) << bad;
    }
}

// The factor is timeBase / 150, rounded to the nearest whole number with halves going to even, and
// kept in 16 bits. Examples: 75 gives 0.5 and rounds to 0; 0x00E1 = 225 gives 1.5 and rounds to 2;
// 0x0177 = 375 gives 2.5 and rounds to 2; 525 gives 3.5 and rounds to 4; 675 gives 4.5 and rounds
// to 4. Negative values round the same way and then wrap: -225 gives -1.5, which rounds to -2,
// stored as 65534.
TEST(SettingsConversion, TimeBaseFactorRoundsHalvesToEven) {
    const struct {
        qint32 timeBase;
        quint16 factor;
    } cases[] = {{0x0096, 1},
                 {0x00E1, 2},
                 {0x0177, 2},
                 {75, 0},
                 {76, 1},
                 {224, 1},
                 {525, 4},
                 {675, 4},
                 {0, 0},
                 {-1, 0},
                 {-75, 0},
                 {-225, 65534},
                 // 150 * 65537 wraps to 1 in 16 bits
                 {9830550, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(TimeBaseFactorOf(c.timeBase), c.factor) << c.timeBase;
}

// With no file every list is empty, and every scalar reader returns its own fixed default: stop
// time 5, address 2, port COM3, factor 1, minimum insertion 15, display options 0xFF, and 36 zeros
// of preset parameters.
TEST_F(SettingsFileTest, MissingFileGivesEmptyListsAndDefaults) {
    const TSettingsFile s(Path());
    EXPECT_FALSE(s.Exists());
    EXPECT_TRUE(s.PresetNames().isEmpty());
    EXPECT_TRUE(s.SeparatorNames().isEmpty());
    EXPECT_TRUE(s.DisplayTypes().isEmpty());
    EXPECT_TRUE(s.CountryNames().isEmpty());
    EXPECT_TRUE(s.DipSwitchModes().isEmpty());
    EXPECT_TRUE(s.StatisticOptions().isEmpty());
    EXPECT_TRUE(s.Warnings().isEmpty());
    EXPECT_TRUE(s.SupportedTypes().isEmpty());
    EXPECT_EQ(s.StopTimeMin(), 5);
    EXPECT_EQ(s.ccTalkAddr(), 2);
    EXPECT_EQ(s.ComPort(), QStringLiteral("COM3"));
    EXPECT_EQ(s.TimeBaseFactor(), 1);
    EXPECT_EQ(s.MinInsertion(), 15);
    EXPECT_EQ(s.SeparatorSorterNum(QStringLiteral("any")), QStringLiteral("08"));
    EXPECT_EQ(s.DisplayOptions(QStringLiteral("any")), 0xFF);
    EXPECT_EQ(s.PresetParameters(QStringLiteral("any")), QString(36, QLatin1Char('0')));
    for (const QString& line : s.PresetLineRecords(QStringLiteral("any")))
        EXPECT_TRUE(line.isEmpty());
    EXPECT_EQ(s.BaseAdditions(1), (std::array<quint8, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(QFile::exists(Path())); // reading creates nothing
}

// Section and key names are matched without regard to case, but the key list returns the names as
// they are written in the file.
TEST_F(SettingsFileTest, NamesAreFoundWithoutRegardToCase) {
    Write("[settings]\r\nCOMPORT=COM7\r\ncctalkaddr=0a\r\n[DISPLAYS]\r\nNone=1\r\nLCD=1\r\n");
    const TSettingsFile s(Path());
    EXPECT_EQ(s.ComPort(), QStringLiteral("COM7"));
    EXPECT_EQ(s.ccTalkAddr(), 10);
    EXPECT_EQ(s.DisplayTypes(), (QStringList{"None", "LCD"}));
}

// A key that is present with an empty value returns empty, not the default. The numeric readers
// therefore pass "" to the hex conversion, which throws its '$' message. The country code also
// comes back empty rather than the ".." given as the default.
TEST_F(SettingsFileTest, PresentEmptyValueIsEmptyNotTheDefault) {
    Write("[SETTINGS]\r\nComPort=\r\nccTalkAddr=\r\nStop time min=\r\nTime base=\r\n"
          "[Country Codes]\r\nNowhere=\r\n");
    const TSettingsFile s(Path());
    EXPECT_EQ(s.ComPort(), QString());
    EXPECT_EQ(s.CountryCode(QStringLiteral("Nowhere"), QStringLiteral("..")), QString());
    EXPECT_EQ(ErrorOf([&] { s.ccTalkAddr(); }), QStringLiteral("'$' is not a valid integer value"));
    EXPECT_EQ(ErrorOf([&] { s.StopTimeMin(); }),
              QStringLiteral("'$' is not a valid integer value"));
    EXPECT_EQ(ErrorOf([&] { s.TimeBaseFactor(); }),
              QStringLiteral("'$' is not a valid integer value"));
}

// Double and single quotes around a value are both removed, and this happens before the hex
// conversion as well.
TEST_F(SettingsFileTest, QuotedValuesReadWithoutTheirQuotes) {
    Write("[SETTINGS]\r\nComPort=\"/dev/pts/7\"\r\nccTalkAddr='0A'\r\n");
    TSettingsFile s(Path());
    EXPECT_EQ(s.ComPort(), QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(s.ccTalkAddr(), 10);
}

// 0x1FE converts to 510, and only its low byte, 0xFE, is kept.
TEST_F(SettingsFileTest, AddressTakesTheLowEightBits) {
    Write("[SETTINGS]\r\nccTalkAddr=1FE\r\n");
    EXPECT_EQ(TSettingsFile(Path()).ccTalkAddr(), 0xFE);
}

// Values read from the file go through the same rounding as TimeBaseFactorOf. 0x012C = 300 gives
// exactly 2, and 0x02EE = 750 gives exactly 5.
TEST_F(SettingsFileTest, TimeBaseFromTheFile) {
    const struct {
        const char* value;
        quint16 factor;
    } cases[] = {{"0096", 1}, {"00E1", 2}, {"0177", 2}, {"012C", 2}, {"02EE", 5}};
    for (const auto& c : cases) {
        Write(QByteArray("[SETTINGS]\r\nTime base=") + c.value + "\r\n");
        EXPECT_EQ(TSettingsFile(Path()).TimeBaseFactor(), c.factor) << c.value;
    }
}

// In LCD, dsp_opt sits in the middle of the section. In LED, dsp_opt is the last key and has extra
// characters after its two digits.
TEST_F(SettingsFileTest, DisplaySectionWithoutDspOptLast) {
    Write("[LCD]\r\nCredit=01\r\ndsp_opt=03\r\nValue=02\r\nTime=04\r\n"
          "[LED]\r\nCredit=01\r\nTime=04\r\ndsp_opt=01xyz\r\n");
    const TSettingsFile s(Path());
    // The last key is taken for the options key: "Time" is lost, "dsp_opt" listed.
    EXPECT_EQ(s.DisplayShowOptions(QStringLiteral("LCD")),
              (QStringList{"Credit", "dsp_opt", "Value"}));
    // The options value is still found by the name dsp_opt, even though dsp_opt was not taken as
    // the options key in LCD.
    EXPECT_EQ(s.DisplayOptions(QStringLiteral("LCD")), 0x03);
    EXPECT_EQ(s.DisplayShowOptions(QStringLiteral("LED")), (QStringList{"Credit", "Time"}));
    EXPECT_EQ(s.DisplayOptions(QStringLiteral("LED")), 0x01); // first 2 characters count
    // A listed show option returns its hex value. A name that is not listed returns the given
    // default, 0xFF here.
    EXPECT_EQ(s.ShowOptionValue(QStringLiteral("LED"), QStringLiteral("Time"), "FF"), 4);
    EXPECT_EQ(s.ShowOptionValue(QStringLiteral("LED"), QStringLiteral("Not programmed"), "FF"),
              0xFF);
}

// Unlike the other lookups, this check compares names exactly: both case and full length must
// match.
TEST_F(SettingsFileTest, SupportedTypeIsCaseSensitive) {
    Write("[SUPPORTED TYPES]\r\nQV24=1\r\nQV36=1\r\n");
    const TSettingsFile s(Path());
    EXPECT_TRUE(s.IsSupportedType(QStringLiteral("QV36")));
    EXPECT_FALSE(s.IsSupportedType(QStringLiteral("qv36")));
    EXPECT_FALSE(s.IsSupportedType(QStringLiteral("QV3")));
}

// Preset values are taken with no length check. An output record keeps its extra characters, a
// record with no key is empty, and Input1 is read into index 7.
TEST_F(SettingsFileTest, PresetValuesLoadAsTheyStand) {
    Write("[Configurations]\r\nLong=1\r\n[Long]\r\nOutput1=0000FFFFFFFF1414EXTRA\r\n"
          "Input1=8000FFFFFFFF0AFF\r\nCredit=01\r\nBonus1lev=ABC\r\n");
    const TSettingsFile s(Path());
    const auto lines = s.PresetLineRecords(QStringLiteral("Long"));
    EXPECT_EQ(lines[0], QStringLiteral("0000FFFFFFFF1414EXTRA"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[7], QStringLiteral("8000FFFFFFFF0AFF"));
    // A value of another length shifts the parameters behind it.
    EXPECT_EQ(s.PresetParameters(QStringLiteral("Long")),
              QStringLiteral("01ABC") + QString(32, QLatin1Char('0')));
}

// A separator output falls back to the default only when its key is missing. Out5 exists with an
// empty value and returns empty even though "x" is given; Out6 is missing and returns the 20
// zeros.
TEST_F(SettingsFileTest, NameListsWithValues) {
    Write("[Separators]\r\nNone=08\r\nTwo=02\r\n[Two]\r\nOut4=0403FFFFFFFF1400YNYN\r\nOut5=\r\n"
          "[Dip switch modes]\r\nA=00\r\nB=01\r\n[Statistic options]\r\nOff=FF\r\n"
          "[Warnings]\r\nNone=00\r\nJam=01\r\n[COIN PROG]\r\nMIN_INSERTION=0A\r\n"
          "[BASE_1]\r\nAM1_ADD=2\r\nPH1_ADD=300\r\nDIM_ADD=-1\r\n");
    const TSettingsFile s(Path());
    EXPECT_EQ(s.SeparatorNames(), (QStringList{"None", "Two"}));
    EXPECT_EQ(s.SeparatorSorterNum(QStringLiteral("Two")), QStringLiteral("02"));
    EXPECT_EQ(s.SeparatorOutput(QStringLiteral("Two"), 4, QString()),
              QStringLiteral("0403FFFFFFFF1400YNYN"));
    EXPECT_EQ(s.SeparatorOutput(QStringLiteral("Two"), 5, QStringLiteral("x")), QString());
    EXPECT_EQ(s.SeparatorOutput(QStringLiteral("Two"), 6, QString(20, QLatin1Char('0'))),
              QString(20, QLatin1Char('0')));
    // Each value lookup returns the key's value, or the default when the name is unknown, as
    // "Gone" shows.
    EXPECT_EQ(s.DipSwitchModeValue(QStringLiteral("B"), QStringLiteral("00")), "01");
    EXPECT_EQ(s.StatisticOptionValue(QStringLiteral("Gone"), QStringLiteral("FF")), "FF");
    EXPECT_EQ(s.WarningValue(QStringLiteral("Jam"), QStringLiteral("FF")), "01");
    EXPECT_EQ(s.MinInsertion(), 10);
    // These cases fit the number being added to the character '0' in eight bits: '0' + 1 is '1',
    // and 0x30 + 0xD0 = 0x100 wraps to 0, a NUL character.
    EXPECT_EQ(TSettingsFile::BaseSectionName(1), QStringLiteral("BASE_1"));
    EXPECT_EQ(TSettingsFile::BaseSectionName(0xD0), QStringLiteral("BASE_") + QChar(0));
    // Decimal, low 8 bits; missing keys are 0.
    EXPECT_EQ(s.BaseAdditions(1), (std::array<quint8, 6>{2, 44, 0, 0, 0, 255}));
    EXPECT_EQ(s.BaseAdditions(2), (std::array<quint8, 6>{0, 0, 0, 0, 0, 0}));
}

// No value is cached. Each getter reads the file again, so a change on disk shows at the next call
// on the same object.
TEST_F(SettingsFileTest, EditsTakeEffectAtTheNextRead) {
    Write("[SETTINGS]\r\nComPort=COM1\r\n");
    const TSettingsFile s(Path());
    EXPECT_EQ(s.ComPort(), QStringLiteral("COM1"));
    Write("[SETTINGS]\r\nComPort=COM9\r\n");
    EXPECT_EQ(s.ComPort(), QStringLiteral("COM9"));
}

// The address is written as two upper-case hex digits and the port as given. The second call
// replaces both keys rather than adding new ones, so the section ends with exactly these two keys,
// in this order.
TEST_F(SettingsFileTest, LinkSettingsWriterCreatesAndReplaces) {
    TSettingsFile s(Path());
    s.WriteLinkSettings(10, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(TIniFile(Path()).ReadString("SETTINGS", "ccTalkAddr", ""), QStringLiteral("0A"));
    EXPECT_EQ(s.ComPort(), QStringLiteral("/dev/ttyUSB0"));
    s.WriteLinkSettings(0xFE, QStringLiteral("COM4"));
    EXPECT_EQ(TIniFile(Path()).ReadString("SETTINGS", "ccTalkAddr", ""), QStringLiteral("FE"));
    EXPECT_EQ(s.ccTalkAddr(), 0xFE);
    EXPECT_EQ(TIniFile(Path()).ReadSection("SETTINGS"), (QStringList{"ccTalkAddr", "ComPort"}));
}

// Each save adds the name to [Configurations] with the value 1 and appends a section for it. The
// blank lines count seven per save, so two saves give 14.
TEST_F(SettingsFileTest, SavingPresetsAppendsSevenBlankLinesEachTime) {
    Write("[Configurations]\r\nFirst=1\r\n");
    TSettingsFile s(Path());
    std::array<QString, 8> lines;
    for (int i = 0; i < 8; ++i)
        lines[size_t(i)] = QStringLiteral("0%100FFFFFFFF1414YYYN").arg(i);
    QString common;
    for (int k = 0; k < 18; ++k)
        common += QStringLiteral("%1").arg(k, 2, 16, QLatin1Char('0')).toUpper();
    common += QString(18, QLatin1Char('N'));

    s.SavePreset(QStringLiteral("Mine"), lines, common);
    const QByteArray once = Read();
    EXPECT_TRUE(once.startsWith("[Configurations]\r\nFirst=1\r\n"));
    EXPECT_EQ(EmptyLines(once), 7);
    EXPECT_EQ(s.PresetNames(), (QStringList{"First", "Mine"}));
    EXPECT_EQ(s.Value("Configurations", "Mine", ""), QStringLiteral("1"));
    const auto back = s.PresetLineRecords(QStringLiteral("Mine"));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(back[size_t(i)], lines[size_t(i)].left(16));
    EXPECT_EQ(s.PresetParameters(QStringLiteral("Mine")), common.left(36));
    // The last pair, 0x11, is stored under "sorter num". The section's 26 keys match 8 line
    // records plus 18 parameters.
    EXPECT_EQ(s.Value("Mine", "sorter num", ""), QStringLiteral("11"));
    EXPECT_EQ(TIniFile(Path()).ReadSection("Mine").size(), 26);

    s.SavePreset(QStringLiteral("Second"), lines, common);
    const QByteArray twice = Read();
    EXPECT_EQ(EmptyLines(twice), 14);
    EXPECT_EQ(s.PresetNames(), (QStringList{"First", "Mine", "Second"}));
}

// The writer does not create a missing file. It throws EFileError, and the path still does not
// exist afterwards.
TEST_F(SettingsFileTest, SavingIntoAMissingFileFailsAndWritesNothing) {
    TSettingsFile s(Path());
    std::array<QString, 8> lines;
    bool failed = false;
    try {
        s.SavePreset(QStringLiteral("Mine"), lines, QString(54, QLatin1Char('0')));
    } catch (const EFileError&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(QFile::exists(Path()));
}

// Both writers on a disk that fills up part-way: the file stays as it was.
TEST_F(SettingsFileTest, WritersThatFailLeaveTheFileAsItWas) {
    // Both writers start from this content, and the final check compares every byte of it, the
    // 2000-byte pad included.
    const QByteArray old = "[Configurations]\r\nFirst=1\r\n[SETTINGS]\r\nccTalkAddr=02\r\n"
                           "ComPort=COM1\r\n[Pad]\r\nx=" +
                           QByteArray(2000, 'p') + "\r\n";
    Write(old);
    TSettingsFile s(Path());
    {
        // Room for the old bytes and a few more: the seven blank lines, or a
        // longer port name, would not fit.
        TFileSizeLimit limit(old.size() + 4);
        // When the limit could not be set, the throws below would prove nothing, so the test
        // stops.
        ASSERT_TRUE(limit.Active());
        EXPECT_THROW(s.SavePreset(QStringLiteral("Mine"), {}, QString(36, QLatin1Char('0'))),
                     EFileError);
        EXPECT_THROW(s.WriteLinkSettings(5, QStringLiteral("/dev/serial/by-id/usb-selector")),
                     EFileError);
    }
    // Neither failed writer left a single byte of the file changed.
    EXPECT_EQ(Read(), old);
}
