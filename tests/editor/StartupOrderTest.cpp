// The order of the start-up steps, seen from the line: when the Search sends
// its first request the captions, catalogs, line functions and first preset
// are in place, and the caption wrap, the File Open filter and the section
// chooser's template come only after the Search.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <memory>

#include "editor/MainFrm.h"
#include "exchange/ParsFrm.h"
#include "platform/Globals.core.h"
#include "platform/IniFile.core.h"
#include "platform/Messages.h"
#include "support/ProgramFolder.h"
#include "support/SimSelector.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

const QString kPort = QStringLiteral("SIM-STARTUP");

// What the main window holds when the first request goes out.
struct AtFirstRequest {
    bool seen = false;
    int languageBase = 0;
    QString searchCaption;
    QString editCaption;
    bool factoryButtonHidden = false;
    int presets = -1, presetIndex = -1, warnings = -1, outputFunctions = -1, inputFunctions = -1;
    int sectionsMask = -1;
    bool button18MultiLine = true;
    QStringList openFilters;
    int chooserNodes = -1;
};

class StartupOrder : public ::testing::Test {
protected:
    void SetUp() override {
        sim = std::make_unique<SimSelector>();
        sim->AttachToPort(kPort);
        ASSERT_NO_FATAL_FAILURE(program.Begin(QStringList{kPort}));
        m = MainFrm;
        QObject::connect(sim.get(), &SimSelector::FrameReceived, sim.get(),
                         [this](const QByteArray&) { Snapshot(); });
    }
    void TearDown() override {
        program.End();
        sim.reset();
    }
    void Snapshot() {
        if (first.seen) return;
        first.seen = true;
        first.languageBase = LanguageBase;
        first.searchCaption = m->SpeedButton11->text();
        first.editCaption = m->CheckBox163->text();
        first.factoryButtonHidden = m->SpeedButton7->isHidden();
        first.presets = m->ComboBox[65]->count();
        first.presetIndex = m->ComboBox[65]->currentIndex();
        first.warnings = m->ComboBox[94]->count();
        first.outputFunctions = m->ComboBox[100]->count();
        first.inputFunctions = m->ComboBox[107]->count();
        first.sectionsMask = m->SectionsMask;
        first.button18MultiLine = m->Button18->property("multiLineStyle").toBool();
        first.openFilters = m->OpenDialog1->nameFilters();
        first.chooserNodes = ParsFrm->NodeCount();
    }

    TProgramFolder program;
    std::unique_ptr<SimSelector> sim;
    TMainFrm* m = nullptr;
    AtFirstRequest first;
};

} // namespace

TEST_F(StartupOrder, SearchRunsBetweenThePresetAndTheTemplate) {
    // Whatever language a previous run left, the start-up chooses English first.
    LanguageBase = 3000;
    m->FormActivate();
    ASSERT_TRUE(first.seen) << "the start-up sent nothing";
    ASSERT_FALSE(sim->Frames().isEmpty());

    const TIniFile settings(program.dir.filePath(QStringLiteral("qv36.ini")));
    const TIniFile io(program.dir.filePath(QStringLiteral("io.ini")));
    // Steps 1 to 10 before the first request; the resolution hint, when the
    // screen is small, is the first box and already in English.
    if (ResolutionHintDue(m->screen()->size())) {
        ASSERT_FALSE(MessageScript::Shown().isEmpty());
        EXPECT_EQ(MessageScript::Shown().first(), TResourceLocalizer::LoadLocalizedString(1179));
    }
    EXPECT_EQ(first.languageBase, 1000);
    EXPECT_EQ(first.searchCaption, TResourceLocalizer::LoadLocalizedString(1232));
    EXPECT_EQ(first.editCaption, TResourceLocalizer::LoadLocalizedString(1105));
    EXPECT_TRUE(first.factoryButtonHidden);
    EXPECT_EQ(first.presets, settings.ReadSection(QStringLiteral("Configurations")).size());
    EXPECT_EQ(first.presetIndex, 0);
    EXPECT_EQ(first.warnings, settings.ReadSection(QStringLiteral("Warnings")).size());
    EXPECT_EQ(first.outputFunctions, io.ReadSection(QStringLiteral("OUTPUTS")).size());
    EXPECT_EQ(first.inputFunctions, io.ReadSection(QStringLiteral("INPUTS")).size());
    EXPECT_EQ(first.sectionsMask, 0); // the preset's marks are cleared before the Search
    // Steps 11 to 13 after it.
    EXPECT_FALSE(first.button18MultiLine);
    EXPECT_FALSE(first.openFilters.join(QLatin1Char(';')).contains(QLatin1String("*.xml")));
    EXPECT_EQ(first.chooserNodes, 0);

    EXPECT_TRUE(m->Button18->property("multiLineStyle").toBool());
    EXPECT_EQ(m->Button18->text(), TResourceLocalizer::LoadLocalizedString(1318));
    EXPECT_EQ(m->OpenDialog1->nameFilters(),
              QStringList{QStringLiteral("Corvanti coin selector xml files (*.xml)")});
    EXPECT_GT(ParsFrm->NodeCount(), 0);
    EXPECT_TRUE(m->EnteredPin.isEmpty());
    EXPECT_EQ(m->SkipPinCheck, 0);
    EXPECT_EQ(LanguageBase, 1000);
}
