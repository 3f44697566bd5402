/*
 * Gives the editing-rule tests a line-function catalog written as io.ini into a temporary folder,
 * the catalog's output names in file order, a record set in which every line is free, and a sample
 * common-parameter text. SetUp runs before each test: it sets LanguageBase to 1000, stops the test
 * if the folder could not be made, and writes the catalog. IoPath and SettingsPath name files
 * inside that folder. qv36.ini is only named and never written here, so a test that needs it
 * writes it itself.
 */
#pragma once
// Small catalogs for the editing rules: an io.ini and a qv36.ini written into
// a temporary folder, and the records of a configuration with free lines.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "editor/LineRules.core.h"
#include "support/TestFiles.h"
#include "widgets/ResourceLocalizer.core.h"

// A line-function catalog that has one function for each rule.
inline const char* const kRulesIoIni = R"([OUTPUTS]
Not used=FFFFFFFFFFFFFFFFNNNY
Solo out=0A00FFFFFFFF1414YYYN
Solo Y=0A01FFFFFFFF1414YYYN
No solo key=0A02FFFFFFFF1414YYYN
Solo and conflict=0B00FFFFFFFF1414YYYN
Conflicting=0500FFFFFFFF1414YYNN
Needs 81=0200FFFFFFFF1414YYNN
Needs 818=0201FFFFFFFF1414YYNN
Needs 81 and 82=0202FFFFFFFF1414YYNN
Uses input=0300FFFFFFFF1414YYNN
Presets=0600FFFFFFFF1414YYNN
Broken=06ZZ
[INPUTS]
Not used=FFFFFFFFFFFFFFFFNNNN
Credit in=8101FFFFFFFF0AFFYNNN
Reset in=8200FFFFFFFF0AFFYNNN
[Not used]
Must have=FF
Note=
[Solo out]
Solo=1
Note=Only one
[Solo Y]
Solo=Y
[No solo key]
Note=
[Solo and conflict]
Solo=1
Conflict=0B0C
[Conflicting]
Conflict=0102
[Needs 81]
Must have=81
[Needs 818]
Must have=818
[Needs 81 and 82]
Must have=8182
[Uses input]
Must have=81
Note=Needs the credit input
[Presets]
Credit=05N
Bonus1lev=FFY
Bonus1val=0AY
Stop time=
Sorter num=03Y
[Credit in]
Note=Credit
[Reset in]
Note=Reset
)";

// Lists the [OUTPUTS] keys of kRulesIoIni in the same order, including "Broken", whose value has
// only four characters instead of a full twenty-character record.
inline QStringList RulesOutputNames() {
    return {"Not used",          "Solo out",    "Solo Y",   "No solo key",
            "Solo and conflict", "Conflicting", "Needs 81", "Needs 818",
            "Needs 81 and 82",   "Uses input",  "Presets",  "Broken"};
}

// Every record starts as the unused-output value of the catalog. Index 7 gets the value of
// [INPUTS] "Not used" instead, which differs only in its last flag (N rather than Y).
inline TLineRecords FreeLines() {
    TLineRecords r;
    r.fill(QStringLiteral("FFFFFFFFFFFFFFFFNNNY"));
    r[7] = QStringLiteral("FFFFFFFFFFFFFFFFNNNN");
    return r;
}

// 18 parameters 01..12 (hex) and their used-flags.
inline QString SampleParameters() {
    // Example: k = 0 gives "01" and k = 17 gives "12". The result is 36 upper-case hex characters
    // followed by 18 N flags, 54 characters in all.
    QString p;
    for (int k = 0; k < 18; ++k)
        p += QStringLiteral("%1").arg(k + 1, 2, 16, QLatin1Char('0')).toUpper();
    return p + QString(18, QLatin1Char('N'));
}

class RulesFiles : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageBase = 1000;
        ASSERT_TRUE(dir.isValid());
        WriteAll(IoPath(), kRulesIoIni);
    }
    QString IoPath() const { return dir.filePath(QStringLiteral("io.ini")); }
    QString SettingsPath() const { return dir.filePath(QStringLiteral("qv36.ini")); }
    QTemporaryDir dir;
};
