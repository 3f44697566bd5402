// Showing an image and collecting it again gives the same image, for the
// presets of the example files and for generated images; and a picture of
// the page after the first preset, for a look by eye.
#include "ConfigPageFixture.h"

#include <QTabWidget>
#include <random>

#include "editor/ConfigImage.core.h"
#include "editor/Settings.core.h"
#include "platform/IniFile.core.h"
#include "tests/support/TestPictures.h"

namespace {

struct Image {
    std::array<QString, 8> lines;
    QString common;
    bool operator==(const Image&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Image& i) {
    for (const QString& l : i.lines)
        os << l.toStdString() << " ";
    return os << i.common.toStdString();
}

class RoundTrip : public ConfigPage {
protected:
    void SetUp() override {
        ConfigPage::SetUp();
        // The example files that ship with the program.
        const QDir data(QStringLiteral(QV_SOURCE_DIR "/data"));
        for (const char* name : {"qv36.ini", "io.ini"}) {
            QFile::remove(dir.filePath(name));
            ASSERT_TRUE(QFile::copy(data.filePath(name), dir.filePath(name))) << name;
        }
        FillLists();
    }

    Image Snapshot() const {
        Image i;
        for (int line = 1; line <= 8; ++line)
            i.lines[size_t(line - 1)] = Rec(line);
        i.common = Common();
        return i;
    }
    void Put(const Image& i) { SetImage(i.lines, i.common); }

    // What loading a preset does to the image: its records and parameters,
    // the time base, the matching pass and the display.
    void LoadPreset(const QString& name) {
        const TSettingsFile s(dir.filePath(QStringLiteral("qv36.ini")));
        m->Label109->setText(QString::number(s.TimeBaseFactor()));
        SetImage(s.PresetLineRecords(name), s.PresetParameters(name));
        m->ApplyLineFunctions();
        m->ImageToScreen();
    }
};

TEST_F(RoundTrip, PresetsOfTheExampleFilesComeBackAsTheyWereSaved) {
    const TSettingsFile s(dir.filePath(QStringLiteral("qv36.ini")));
    const QStringList presets = s.PresetNames();
    ASSERT_GE(presets.size(), 4);
    for (const QString& name : presets) {
        MessageScript::Clear();
        LoadPreset(name);
        const Image shown = Snapshot();
        m->ScreenToImage();
        EXPECT_EQ(Snapshot(), shown) << name.toStdString();
        // The file holds what the program itself would save.
        const std::array<QString, 8> saved = s.PresetLineRecords(name);
        for (int line = 1; line <= 8; ++line)
            EXPECT_EQ(Rec(line).left(16), saved[size_t(line - 1)])
                << name.toStdString() << " line " << line;
        EXPECT_EQ(Common().left(36), s.PresetParameters(name)) << name.toStdString();
        EXPECT_TRUE(MessageScript::Shown().isEmpty()) << name.toStdString();
        // Every line has its function from the catalog.
        for (int line = 1; line <= 7; ++line)
            EXPECT_GE(Combo(99 + line)->currentIndex(), 0) << name.toStdString() << " " << line;
    }
}

TEST_F(RoundTrip, GeneratedImagesComeBackAfterTheProgramHasShownThemOnce) {
    const TIniFile io(dir.filePath(QStringLiteral("io.ini")));
    QStringList outputs, inputs;
    for (const QString& n : io.ReadSection(QStringLiteral("OUTPUTS")))
        outputs << io.ReadString(QStringLiteral("OUTPUTS"), n, QString());
    for (const QString& n : io.ReadSection(QStringLiteral("INPUTS")))
        inputs << io.ReadString(QStringLiteral("INPUTS"), n, QString());
    ASSERT_FALSE(outputs.isEmpty());
    ASSERT_FALSE(inputs.isEmpty());

    const TSettingsFile settings(dir.filePath(QStringLiteral("qv36.ini")));
    std::mt19937 rng(20091022);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto hex = [&](int digits) {
        QString t;
        for (int i = 0; i < digits; ++i)
            t += QStringLiteral("0123456789ABCDEF")[pick(16)];
        return t;
    };
    auto line = [&](const QStringList& catalog) {
        if (pick(4) == 0) return hex(16) + (pick(2) ? QStringLiteral("YYYN") : QString());
        QString t = catalog[pick(int(catalog.size()))];
        // Level and impulse variants, other masks, times and hidden bytes.
        if (pick(2))
            t = Hex2(SettingsHex(t.mid(0, 2))) + Hex2(SettingsHex(t.mid(2, 2)) ^ 0x80) + t.mid(4);
        return t.left(4) + hex(12) + t.mid(16);
    };

    for (int round = 0; round < 300; ++round) {
        Image g;
        for (int l = 0; l < 8; ++l)
            g.lines[size_t(l)] = line(l < 6    ? outputs
                                      : l == 6 ? (pick(2) ? outputs : inputs)
                                               : inputs);
        g.common = hex(36);
        m->Label109->setText(QString::number(1 + pick(3)));
        Put(g);
        m->ApplyLineFunctions();
        // The display as the user can choose it: a type, and a show option
        // whose data the line functions provide, or none.
        const QStringList types = settings.DisplayTypes();
        const int type = pick(int(types.size()));
        int display = 0xFF;
        if (type > 0) {
            QList<int> offered{0};
            for (const QString& o : settings.DisplayShowOptions(types[type])) {
                const int v = settings.ShowOptionValue(types[type], o, QStringLiteral("0F"));
                if ((v & 0x07 & ~m->DisplayDataMask) == 0) offered << v;
            }
            display = DisplayByte(type, offered[pick(int(offered.size()))], m->DisplayDataMask);
        }
        m->SetCommonParametersText(ReplaceAt(Common(), 27, Hex2(display)));
        m->ImageToScreen();
        m->ScreenToImage();
        const Image produced = Snapshot();
        m->ImageToScreen();
        m->ScreenToImage();
        ASSERT_EQ(Snapshot(), produced) << "round " << round << " from " << g;
    }
}

TEST_F(RoundTrip, PictureOfThePageAfterTheFirstPreset) {
    const TSettingsFile s(dir.filePath(QStringLiteral("qv36.ini")));
    m->init_language();
    Combo(65)->setCurrentIndex(0);
    LoadPreset(s.PresetNames().value(0));
    m->TabbedNotebook1->setCurrentIndex(0);
    const QPixmap picture = m->grab();
    ASSERT_FALSE(picture.isNull());
    const QString path = PicturePath(QStringLiteral("qv36_configuration_page.png"));
    EXPECT_TRUE(picture.save(path));
}

} // namespace
