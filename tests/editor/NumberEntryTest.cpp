// The number entries of the Configuration page typed with the keys: what a
// new preset saves, and what the image holds, is what the page shows, also
// when the save comes while an edit still holds what was typed.
#include "EditPageFixture.h"

#include "platform/IniFile.core.h"
#include "tests/support/UserInput.h"

namespace {

class NumberEntry : public EditPage {
protected:
    void SetUp() override {
        EditPage::SetUp();
        // The stop time's minimum comes from the settings at start-up.
        QByteArray settings(kEditSettings);
        settings.replace("[SETTINGS]\r\n",
                         "[SETTINGS]\r\nStop time min=06\r\nComPort=/dev/nonexistent-qv36\r\n");
        Write(QStringLiteral("qv36.ini"), settings);
        FillLists();
        m->StartupLinkSettings();
        LoadFirstPreset();
    }

    QString Saved(const QString& preset, const QString& key) const {
        return TIniFile(dir.filePath(QStringLiteral("qv36.ini")))
            .ReadString(preset, key, QStringLiteral("<none>"));
    }
};

TEST_F(NumberEntry, ANewPresetSavesWhatTheEditsShow) {
    ASSERT_EQ(Spin(8)->MinValue(), 6);
    const struct {
        int edit;
        const char* typed;
        const char* shownTyped; // the edit after the keys
        const char* shownSaved; // the edit once saved
        const char* key;
        const char* saved;
    } cases[] = {
        {1, "0", "0", "1", "Credit", "01"},
        {1, "300", "30", "30", "Credit", "1E"},
        {1, "abc", "", "1", "Credit", "01"},
        {1, "1O", "1", "1", "Credit", "01"},
        {8, "4", "4", "6", "Stop time", "06"},
        {8, "40", "40", "40", "Stop time", "28"},
        {13, "2", "", "0", "Multiprice mode", "00"},
        {13, "1", "1", "1", "Multiprice mode", "01"},
        {36, "9", "", "0", "Disp data", "10"},
        {36, "3", "3", "3", "Disp data", "13"},
        {10, "0", "0", "1", "Time multiplyer", "01"},
        {10, "200", "20", "20", "Time multiplyer", "14"},
        {17, "256", "25", "25", "Inhibit time", "19"},
        {3, "-3", "3", "3", "Bonus1val", "03"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "SpinEdit" << c.edit << " typed \"" << c.typed << "\"");
        LoadFirstPreset();
        Combo(93)->setCurrentIndex(1); // the value multiplier "1": Disp data 1x
        Retype(Spin(c.edit), QString::fromLatin1(c.typed));
        EXPECT_EQ(Spin(c.edit)->Text().toStdString(), c.shownTyped);
        const QString name = QStringLiteral("Typed %1").arg(++n);
        SaveAs(name);
        ASSERT_EQ(Combo(65)->currentText(), name);
        EXPECT_EQ(Spin(c.edit)->Text().toStdString(), c.shownSaved);
        EXPECT_EQ(Saved(name, c.key).toStdString(), c.saved);
    }
}

} // namespace
