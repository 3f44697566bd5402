// Recognising presets, the checks of a new name, and saving new presets into
// the settings file (cases as folders: before.ini, then after-1.ini and
// after-2.ini after saving the presets "First" and "Second").
#include "RulesFixture.h"

#include <QDir>
#include <QFileInfo>

#include "editor/Presets.core.h"
#include "editor/Settings.core.h"
#include "platform/Errors.core.h"

namespace {

const char* const kPresetsIni = "[Configurations]\r\n"
                                "Plain=1\r\n"
                                "Sorter=1\r\n"
                                "Plain twin=1\r\n"
                                "[Plain]\r\n"
                                "Output1=0000FFFFFFFF1414\r\n"
                                "Output2=0201FFFFFFFF1414\r\n"
                                "Output3=FFFFFFFFFFFFFFFF\r\n"
                                "Output4=0100FFFFFFFF1414\r\n"
                                "Output5=FFFFFFFFFFFFFFFF\r\n"
                                "Output6=FFFFFFFFFFFFFFFF\r\n"
                                "In2Out7=FFFFFFFFFFFFFFFF\r\n"
                                "Input1=8000FFFFFFFF0AFF\r\n"
                                "[Sorter]\r\n"
                                "Output1=0000FFFFFFFF1414\r\n"
                                "Output2=0201FFFFFFFF1414\r\n"
                                "Output3=FFFFFFFFFFFFFFFF\r\n"
                                "Output4=0103030000000A00\r\n"
                                "Output5=0103040000000A00\r\n"
                                "Output6=FFFFFFFFFFFFFFFF\r\n"
                                "In2Out7=FFFFFFFFFFFFFFFF\r\n"
                                "Input1=8000FFFFFFFF0AFF\r\n"
                                "[Plain twin]\r\n"
                                "Output1=0000AAAAAAAAAAAA\r\n"
                                "Output2=0201FFFFFFFF1414\r\n"
                                "Output3=FFFFFFFFFFFFFFFF\r\n"
                                "Output4=0100FFFFFFFF1414\r\n"
                                "Output5=FFFFFFFFFFFFFFFF\r\n"
                                "Output6=FFFFFFFFFFFFFFFF\r\n"
                                "In2Out7=FFFFFFFFFFFFFFFF\r\n"
                                "Input1=8000FFFFFFFF0AFF\r\n";

class Presets : public RulesFiles {
protected:
    void SetUp() override {
        RulesFiles::SetUp();
        WriteAll(SettingsPath(), kPresetsIni);
    }
    TLineRecords PlainRecords() const {
        TSettingsFile s(SettingsPath());
        TLineRecords r = s.PresetLineRecords("Plain");
        for (QString& t : r)
            t += "NNNN";
        return r;
    }
    const QStringList items{"Plain", "Sorter", "Plain twin"};
};

TEST_F(Presets, IdentifyComparesTheFirstFourCharacters) {
    const TSettingsFile s(SettingsPath());
    TLineRecords r = PlainRecords();
    // Two presets match: the earlier one wins; digits behind the fourth do not count.
    r[0] = "0000123456789ABCYYYN";
    EXPECT_EQ(IdentifyPresetIndex(s, items, r), 0);
    EXPECT_EQ(IdentifyPresetIndex(s, {"Plain twin", "Plain"}, r), 0);
    // Another type on a line: no match, "Custom".
    r[1] = "0202FFFFFFFF1414YYNN";
    EXPECT_EQ(IdentifyPresetIndex(s, items, r), -1);
}

TEST_F(Presets, SorterLinesOnFourToSixMatchTheFirstPresetWhoseOtherLinesMatch) {
    const TSettingsFile s(SettingsPath());
    TLineRecords r = PlainRecords();
    r[3] = "0103010000000A00YNNY";
    r[4] = "0103020000000A00YNNY";
    r[5] = "0183040000000A00YNNY"; // a type 83 line is compared
    EXPECT_EQ(IdentifyPresetIndex(s, items, r), -1);
    r[5] = "0103040000000A00YNNY";
    // "Plain" holds no sorter on 4 to 6, yet it is the first whose other lines match.
    EXPECT_EQ(IdentifyPresetIndex(s, items, r), 0);
    // A "Custom" item has no section: it matches only empty records.
    EXPECT_EQ(IdentifyPresetIndex(s, {CustomPresetName}, r), -1);
}

// The name checks against the list and a settings file with catalogs.
TEST_F(Presets, NewNameChecks) {
    WriteAll(SettingsPath(), QByteArray(kPresetsIni) +
                                 "[SETTINGS]\r\nTime base=0096\r\n"
                                 "[Displays]\r\nNo display=1\r\nLED=1\r\n[LED]\r\ndsp_opt=00\r\n"
                                 "[Separators]\r\nTwo ways=02\r\n"
                                 "[Warnings]\r\nNone=00\r\n[OUTPUTS]\r\nFree=FF\r\n");
    const TSettingsFile s(SettingsPath());
    const struct {
        const char* name;
        QStringList items;
        int refusal;
    } cases[] = {{"", {"Plain"}, 279},
                 {"plain", {"Plain"}, 278},
                 {"PLAIN", {"Plain"}, 278},
                 {"custom", {"Plain", "Custom"}, 278},
                 {"custom", {"Plain"}, 0},
                 // The same section as a preset of the list: that preset.
                 {" Plain ", {"Plain"}, 278},
                 {"Plain\t", items, 278},
                 {"plain twin ", items, 278},
                 {"Mine", {" Mine "}, 278},
                 // Sections of the catalogs, present in the file or not.
                 {"Warnings", items, 328},
                 {" warnings ", items, 328},
                 {"SETTINGS", items, 328},
                 {"LED", items, 328},
                 {"No display", items, 328},
                 {"Two ways", items, 328},
                 {"OUTPUTS", items, 328},
                 {"Country Codes", items, 328},
                 {"configurations", items, 328},
                 {"COIN PROG", items, 328},
                 {"base_1", items, 328},
                 {"BASE_12", items, 0},
                 // Names the file cannot hold as a key and a section.
                 {"   ", items, 328},
                 {"a=b", items, 328},
                 {"a]b", items, 328},
                 {";note", items, 328},
                 {"[x", items, 328},
                 {" New ", items, 0},
                 {"New", {}, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PresetNameRefusal(c.name, c.items, s), c.refusal) << c.name;
}

// Each case folder holds before.ini and the expected files after saving the
// presets "First" and then "Second".
TEST(PresetSave, CaseFolders) {
    const QDir cases(QStringLiteral(QV_SOURCE_DIR "/tests/editor/save-cases"));
    const QStringList names = cases.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        QTemporaryDir dir;
        const QString path = dir.filePath("qv36.ini");
        WriteAll(path, ReadAll(cases.filePath(name + "/before.ini")));
        TLineRecords first, second;
        for (int i = 0; i < 8; ++i) {
            first[size_t(i)] = QStringLiteral("0%1000000000000000YYNN").arg(i);
            second[size_t(i)] = QStringLiteral("FFFFFFFFFFFFFFF%1").arg(i);
        }
        QString params1, params2;
        for (int k = 0; k < 18; ++k) {
            params1 += QStringLiteral("%1").arg(k, 2, 16, QLatin1Char('0')).toUpper();
            params2 += QStringLiteral("%1").arg(255 - k, 2, 16, QLatin1Char('0')).toUpper();
        }
        SavePresetToFile(path, "First", first, params1 + QString(18, 'Y'));
        EXPECT_EQ(ReadAll(path), ReadAll(cases.filePath(name + "/after-1.ini")))
            << name.toStdString();
        SavePresetToFile(path, "Second", second, params2 + QString(18, 'N'));
        EXPECT_EQ(ReadAll(path), ReadAll(cases.filePath(name + "/after-2.ini")))
            << name.toStdString();
        // The saved presets read back as they were given.
        const TSettingsFile s(path);
        EXPECT_EQ(s.PresetNames().mid(s.PresetNames().size() - 2),
                  QStringList({"First", "Second"}));
        EXPECT_EQ(s.PresetParameters("First"), params1);
        EXPECT_EQ(s.PresetLineRecords("Second")[7], "FFFFFFFFFFFFFFF7");
    }
}

// A name with blanks around it is saved into one section of the name without
// them, and loading the name with or without its blanks gives the preset back.
TEST_F(Presets, NameWithBlanksSavesOneSectionThatLoadsBack) {
    TLineRecords r;
    for (int i = 0; i < 8; ++i)
        r[size_t(i)] = QStringLiteral("0%1000000000000000YYNN").arg(i);
    const QString params = SampleParameters();
    for (const char* name : {" Mine ", "\tOther"}) {
        SavePresetToFile(SettingsPath(), name, r, params);
        const QString bare = QString::fromLatin1(name).trimmed();
        const QByteArray file = ReadAll(SettingsPath());
        EXPECT_EQ(file.count("[" + bare.toUtf8() + "]"), 1) << name;
        EXPECT_TRUE(file.contains("Plain twin=1\r\nMine=1\r\n")) << name;
        const TSettingsFile s(SettingsPath());
        for (const QString& asked : {QString::fromLatin1(name), bare}) {
            const TLineRecords back = s.PresetLineRecords(asked);
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(back[size_t(i)], r[size_t(i)].left(16)) << name << i;
            EXPECT_EQ(s.PresetParameters(asked), params.left(36)) << name;
        }
    }
    EXPECT_EQ(TSettingsFile(SettingsPath()).PresetNames(),
              (QStringList{"Plain", "Sorter", "Plain twin", "Mine", "Other"}));
}

TEST(PresetSave, FailureLeavesTheFileAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("qv36.ini");
    TLineRecords r;
    r.fill("FFFFFFFFFFFFFFFF");
    // A missing file is not created.
    EXPECT_THROW(SavePresetToFile(path, "New", r, QString(54, 'F')), EFileError);
    EXPECT_FALSE(QFileInfo::exists(path));
    // A name the settings file cannot hold: nothing written, not even the blank lines.
    const QByteArray before = "[Configurations]\r\nPlain=1\r\n";
    WriteAll(path, before);
    EXPECT_THROW(SavePresetToFile(path, "a=b", r, QString(54, 'F')), EFileError);
    EXPECT_EQ(ReadAll(path), before);
}

} // namespace
