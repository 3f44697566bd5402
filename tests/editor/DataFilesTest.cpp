// The example data files that ship with the program read as the program reads them.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "editor/Settings.core.h"
#include "platform/IniFile.core.h"

namespace {

// Joins the source tree's data directory with the file name. QV_SOURCE_DIR is pasted next to the
// literal at compile time, so "qv36.ini" becomes ".../data/qv36.ini".
QString DataPath(const char* name) {
    return QStringLiteral(QV_SOURCE_DIR "/data/") + name;
}

// True only for text of exactly `digits` characters, all of them upper-case hex. For example, "0A"
// with 2 passes, while "0a" and "00A" fail. The pattern also accepts an empty string, so the
// length check alone decides that case.
bool IsHex(const QString& text, int digits) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]*$"));
    return text.size() == digits && hex.match(text).hasMatch();
}

// A line record template: 16 upper-case hex digits and four Y/N flags.
bool IsTemplate(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[0-9A-F]{16}[YN]{4}$"));
    return re.match(text).hasMatch();
}

// A failed ASSERT here returns from this helper only, so the calling test goes on with its later
// checks.
void ExpectWindowsLineEnds(const char* name) {
    QFile f(DataPath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    const QByteArray bytes = f.readAll();
    // Every LF must belong to a CRLF pair. For example, ten LFs with one of them bare give 10
    // against 9 and fail.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << name;
    // The last line must also be terminated, so a file ending without a line break fails even when
    // all inner breaks are CRLF.
    EXPECT_TRUE(bytes.endsWith("\r\n")) << name;
}

} // namespace

// One section per preset: no section header is repeated, and no preset shares
// its name with a catalog section (a separator preset, a display type, ...).
TEST(DataFiles, SettingsFileHasOneSectionPerName) {
    QFile f(DataPath("qv36.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    int headers = 0;
    // Splitting on LF leaves a trailing CR on each line, which does not affect the check for a
    // leading '['.
    for (const QByteArray& line : f.readAll().split('\n'))
        headers += line.startsWith('[') ? 1 : 0;
    // Raw header lines are counted here, so a header that appears twice adds two. The test passes
    // only when that count equals the number of sections the INI reader reports.
    EXPECT_EQ(TIniFile(DataPath("qv36.ini")).ReadSections().size(), headers);
    const TSettingsFile s(DataPath("qv36.ini"));
    for (const QString& p : s.PresetNames())
        EXPECT_FALSE(s.IsCatalogSection(p)) << p.toStdString();
}

TEST(DataFiles, SettingsFileHoldsEverySection) {
    ExpectWindowsLineEnds("qv36.ini");
    const TSettingsFile s(DataPath("qv36.ini"));
    ASSERT_TRUE(s.Exists());
    EXPECT_EQ(s.ComPort(), QStringLiteral("COM3"));
    EXPECT_EQ(s.ccTalkAddr(), 2);
    EXPECT_EQ(s.StopTimeMin(), 5);
    EXPECT_EQ(s.TimeBaseFactor(), 1);
    EXPECT_EQ(s.SupportedTypes(), (QStringList{"QV24", "QV36"}));
    EXPECT_EQ(s.MinInsertion(), 15);

    const QStringList presets = s.PresetNames();
    ASSERT_GE(presets.size(), 2);
    for (const QString& p : presets) {
        for (const QString& line : s.PresetLineRecords(p))
            EXPECT_TRUE(IsHex(line, 16)) << p.toStdString() << " " << line.toStdString();
        const QString params = s.PresetParameters(p);
        EXPECT_TRUE(IsHex(params, 36)) << p.toStdString();
    }

    const QStringList separators = s.SeparatorNames();
    ASSERT_GE(separators.size(), 2);
    for (const QString& sep : separators) {
        EXPECT_TRUE(IsHex(s.SeparatorSorterNum(sep), 2)) << sep.toStdString();
        // Only sorter outputs 4 to 6 are checked. An absent value reads as empty and passes; a
        // present one must be a full template whose second byte is 03, as in "0103...".
        for (int out = 4; out <= 6; ++out) {
            const QString v = s.SeparatorOutput(sep, out, QString());
            EXPECT_TRUE(v.isEmpty() || (IsTemplate(v) && v.mid(2, 2) == "03"))
                << sep.toStdString() << out;
        }
    }

    const QStringList displays = s.DisplayTypes();
    ASSERT_GE(displays.size(), 2);
    for (const QString& d : displays) {
        const QStringList keys = s.KeyList(d);
        ASSERT_FALSE(keys.isEmpty()) << d.toStdString();
        // Each display section must end with its dsp_opt key, after all its show options.
        EXPECT_EQ(keys.last(), QStringLiteral("dsp_opt")) << d.toStdString();
        for (const QString& option : s.DisplayShowOptions(d))
            EXPECT_TRUE(IsHex(s.Value(d, option, QString()), 2)) << option.toStdString();
    }

    ASSERT_GE(s.CountryNames().size(), 3);
    for (const QString& c : s.CountryNames())
        EXPECT_EQ(s.CountryCode(c, QString()).size(), 2) << c.toStdString();
    // Pairs each catalog's names with the section that holds their values, so one loop checks all
    // three catalogs.
    const struct {
        QStringList names;
        QString section;
    } lists[] = {{s.DipSwitchModes(), "Dip switch modes"},
                 {s.StatisticOptions(), "Statistic options"},
                 {s.Warnings(), "Warnings"}};
    for (const auto& l : lists) {
        ASSERT_GE(l.names.size(), 3) << l.section.toStdString();
        for (const QString& n : l.names)
            EXPECT_TRUE(IsHex(s.Value(l.section, n, QString()), 2)) << n.toStdString();
    }
    EXPECT_TRUE(TIniFile(DataPath("qv36.ini")).SectionExists(TSettingsFile::BaseSectionName(1)));
    // The base section 1 must give six additions that are not all zero.
    EXPECT_NE(s.BaseAdditions(1), (std::array<quint8, 6>{0, 0, 0, 0, 0, 0}));
}

TEST(DataFiles, LineFunctionCatalog) {
    ExpectWindowsLineEnds("io.ini");
    const TIniFile io(DataPath("io.ini"));
    for (const char* section : {"OUTPUTS", "INPUTS"}) {
        const QStringList names = io.ReadSection(section);
        ASSERT_GE(names.size(), 3) << section;
        for (const QString& n : names) {
            const QString t = io.ReadString(section, n, QString());
            EXPECT_TRUE(IsTemplate(t)) << n.toStdString() << " " << t.toStdString();
            // The high bit of the first byte marks an input. For example, "81" gives 0x81 & 0x80,
            // which is non-zero, so it is an input. "FF" is excluded below because its high bit is
            // set whatever list it sits in.
            const bool input = (SettingsHex(t.left(2)) & 0x80) != 0;
            if (t.left(2) != "FF") {
                EXPECT_EQ(input, QLatin1String(section) == "INPUTS") << n.toStdString();
            }
            EXPECT_TRUE(io.SectionExists(n)) << n.toStdString();
            for (const QString& key : io.ReadSection(n)) {
                const QString v = io.ReadString(n, key, QString());
                static const QRegularExpression param(QStringLiteral("^[0-9A-F]{2}[YN]$"));
                // Solo and Note hold free text, so they are not checked against any format.
                if (key == "Solo" || key == "Note") continue;
                // These keys hold runs of two-character codes, such as "0102", so their length
                // must be even.
                if (key == "Conflict" || key == "Must have" || key == "dip switches")
                    EXPECT_EQ(v.size() % 2, 0) << n.toStdString() << " " << key.toStdString();
                else if (key == "display mask")
                    EXPECT_TRUE(IsHex(v, 2)) << n.toStdString();
                else
                    EXPECT_TRUE(param.match(v).hasMatch())
                        << n.toStdString() << " " << key.toStdString();
            }
        }
    }
}

TEST(DataFiles, FactoryTestLimits) {
    ExpectWindowsLineEnds("Production.ini");
    const TIniFile p(DataPath("Production.ini"));
    // The comparison is on an ordered list, so QV36 must come before QV24.
    EXPECT_EQ(p.ReadSections(), (QStringList{"QV36", "QV24"}));
    for (const QString& type : p.ReadSections()) {
        for (const char* key :
             {"AM1",         "PH1",         "AM2",           "PH2",         "PI3",
              "DIM",         "MAX_ERROR",   "MIN_INSERTION", "SW1",         "SW2",
              "TPM1C3V_MIN", "TPM1C3V_MAX", "TPM1C4V_MIN",   "TPM1C4V_MAX", "AM1_MIN",
              "AM1_MAX",     "V_MIN",       "V_MAX",         "T_MIN",       "T_MAX"}) {
            ASSERT_TRUE(p.ValueExists(type, key)) << type.toStdString() << " " << key;
            SettingsHex(p.ReadString(type, key, QString())); // converts
        }
        // A missing key reads as "0". For each type, the TPM1C3V range must not be reversed.
        EXPECT_LE(SettingsHex(p.ReadString(type, "TPM1C3V_MIN", "0")),
                  SettingsHex(p.ReadString(type, "TPM1C3V_MAX", "0")));
    }
}
