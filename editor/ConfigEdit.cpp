// Editing the configuration on the Configuration page: the line functions,
// the presets, the level and impulse toggles, the parameter panels, the
// sorter and the warnings. The rules live in the *Rules.core and
// Presets.core files; these methods collect the controls, call the rules and
// apply the result.
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <optional>

#include "editor/ConfFrm.h"
#include "editor/LineRules.core.h"
#include "editor/MainFrm.h"
#include "editor/ParameterRules.core.h"
#include "editor/Presets.core.h"
#include "editor/Settings.core.h"
#include "editor/SorterRules.core.h"
#include "platform/Application.h"
#include "platform/IniFile.core.h"
#include "platform/ListItems.h"
#include "platform/Messages.h"
#include "platform/SpinEdit.h"
#include "widgets/Bitmaps.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

// Closed line lists are narrow; they widen to 220 pixels only while their drop-down is open, so
// the popup has room for the function names.
constexpr int kLineListWidth = 21;
constexpr int kLineListOpenWidth = 220;

// Calls Open when a list is about to drop down (a click on it or the keys
// that open it, before the list is laid out) and Close when its list has
// closed again, with or without a choice.
class TDropDownWatcher : public QObject {
public:
    // The watcher is a child of the combo box and is deleted with it; callers create it with new
    // and keep no pointer.
    TDropDownWatcher(QComboBox* combo, std::function<void()> open, std::function<void()> close)
        : QObject(combo), m_combo(combo), m_open(std::move(open)), m_close(std::move(close)) {
        combo->installEventFilter(this);
        // The container of the list view is the popup window.
        if (QWidget* popup = combo->view()->parentWidget()) popup->installEventFilter(this);
    }

protected:
    // Every event is passed on by returning false, so the watcher only observes. The popup's Show
    // also counts as opening, so both a click and showPopup from code call Open.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_combo) {
            if (OpensList(event)) Opening();
        } else if (event->type() == QEvent::Show) {
            Opening(); // opened from code (showPopup) without a click
        } else if (event->type() == QEvent::Hide && m_isOpen) {
            m_isOpen = false;
            Guarded(m_close)();
        }
        return false;
    }

private:
    bool OpensList(QEvent* event) const {
        if (!m_combo->isEnabled()) return false;
        if (event->type() == QEvent::MouseButtonPress)
            return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        return key->key() == Qt::Key_F4 || key->key() == Qt::Key_Space ||
               ((key->modifiers() & Qt::AltModifier) &&
                (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up));
    }
    // m_isOpen makes Open run once per opening even when both a click and the popup's Show arrive,
    // and lets Close run only after an Open.
    void Opening() {
        if (m_isOpen) return;
        m_isOpen = true;
        Guarded(m_open)();
    }

    QComboBox* m_combo;
    std::function<void()> m_open;
    std::function<void()> m_close;
    bool m_isOpen = false;
};

} // namespace

// ------------------------------------------------------------------ wiring

void TMainFrm::ConnectConfigurationEditing() {
    for (int line = 1; line <= 8; ++line) {
        QComboBox* list = ComboBox[size_t(99 + line)];
        list->resize(kLineListWidth, list->height());
        connect(list, &QComboBox::activated, this,
                Guarded([this, line] { LineFunctionClick(line); }));
        new TDropDownWatcher(
            list, [this, line] { LineFunctionDropDown(line); },
            [this, line] { LineFunctionCloseUp(line); });
    }
    // The preset list needs no close action; its drop-down only takes the Custom entry out.
    QComboBox* presets = ComboBox[65];
    connect(presets, &QComboBox::activated, this, Guarded([this] { ComboBox65Click(); }));
    new TDropDownWatcher(
        presets, [this] { ComboBox65DropDown(); }, [] {});
    connect(Button18, &QPushButton::clicked, this, Guarded([this] { Button18Click(); }));

    // The three bonus level edits share one handler, which checks all three together.
    for (int n : {1, 2, 4})
        connect(SpinEdit[size_t(n)], &TSpinEdit::Change, this,
                Guarded([this] { SpinEdit1Change(); }));
    connect(SpinEdit[8], &TSpinEdit::Change, this, Guarded([this] { SpinEdit8Change(); }));
    connect(SpinEdit[9], &TSpinEdit::Change, this, Guarded([this] { SpinEdit9Change(); }));
    connect(SpinEdit[10], &TSpinEdit::Change, this, Guarded([this] { SpinEdit10Change(); }));
    connect(SpinEdit[17], &TSpinEdit::Change, this, Guarded([this] { SpinEdit17Change(); }));
    // Impulse count edits 11 and 14 pass themselves, so the handler reads the value that changed.
    for (int n : {11, 14}) {
        TSpinEdit* edit = SpinEdit[size_t(n)];
        connect(edit, &TSpinEdit::Change, this,
                Guarded([this, edit] { ImpulseCountChange(edit); }));
    }
    for (int line = 1; line <= 7; ++line) {
        connect(SpinEdit[size_t(18 + line)], &TSpinEdit::Change, this,
                Guarded([this, line] { TimeOnChange(line); }));
        // The value edits of outputs 1 to 6 share the handlers of their lines.
        if (line <= 6)
            connect(SpinEdit[size_t(40 + line)], &TSpinEdit::Change, this,
                    Guarded([this, line] { TimeOnChange(line); }));
    }
    connect(ComboBox[67], &QComboBox::activated, this, Guarded([this] { ComboBox67Change(); }));
    connect(ComboBox[68], &QComboBox::activated, this, Guarded([this] { ComboBox68Click(); }));
    connect(ComboBox[69], &QComboBox::activated, this, Guarded([this] { ComboBox69Change(); }));

    for (int line = 1; line <= 8; ++line)
        connect(SpeedButton[size_t(12 + line)], &QToolButton::clicked, this,
                Guarded([this, line] { LevelButtonClick(line); }));
    connect(SpeedButton[5], &QToolButton::clicked, this,
            Guarded([this] { ImpulseButtonClick(7); }));
    connect(SpeedButton[21], &QToolButton::clicked, this,
            Guarded([this] { ImpulseButtonClick(8); }));

    connect(Button3, &QPushButton::clicked, this, Guarded([this] { Button3Click(); }));
    connect(Button7, &QPushButton::clicked, this, Guarded([this] { Button7Click(); }));
    // Warning lists ComboBox[94] to [99] belong to outputs 1 to 6.
    for (int output = 1; output <= 6; ++output)
        connect(ComboBox[size_t(93 + output)], &QComboBox::activated, this,
                Guarded([this, output] { WarningChange(output); }));
}

// ------------------------------------------------------------ line functions

void TMainFrm::AssignLineFunction(int Line, const QString& Section, const QString& FunctionName,
                                  QString& Msg) {
    // All eight records go to the rules, but only the assigned line's record is taken back below.
    TLineRecords records;
    for (int l = 1; l <= 8; ++l)
        records[size_t(l - 1)] = LineRecord(l);
    const TLineAssignment a =
        AssignLineFunctionRules(LineFunctionCatalogPath(), Line, Section, FunctionName, records,
                                CommonParametersText(), ItemsOf(ComboBox[100]));
    // A refusal only sets Msg; records, parameters and labels stay as they were.
    if (a.RefusalText != 0) {
        Msg = LoadText(a.RefusalText);
        return;
    }
    SetCommonParametersText(a.CommonParameters);
    SetLineRecord(Line, a.Records[size_t(Line - 1)]);
    SectionsMask |= 2;
    ShowSorterLines();
    ApplyLineFunctions();
    ImageToScreen();
    Label[size_t(125 + Line)]->setText(a.Note);
    // Callers compare Msg with "OK" to tell success from a refusal text.
    Msg = QStringLiteral("OK");
}

void TMainFrm::LineFunctionClick(int line) {
    QComboBox* list = ComboBox[size_t(99 + line)];
    QString section = QStringLiteral("OUTPUTS");
    if (line == 8 || (line == 7 && list->currentIndex() > FirstInputIndex))
        section = QStringLiteral("INPUTS");
    QString msg;
    AssignLineFunction(line, section, list->currentText(), msg);
    if (msg != QLatin1String("OK")) MessageDlg(msg, TMsgDlgType::Error, TMsgButtons::OK);
}

// Widening here, before the popup is laid out, makes the popup take the wide width;
// LineFunctionCloseUp narrows the list again.
void TMainFrm::LineFunctionDropDown(int line) {
    QComboBox* list = ComboBox[size_t(99 + line)];
    list->resize(kLineListOpenWidth, list->height());
}

void TMainFrm::LineFunctionCloseUp(int line) {
    QComboBox* list = ComboBox[size_t(99 + line)];
    list->resize(kLineListWidth, list->height());
}

// ------------------------------------------------------------------ presets

namespace {

// GroupBox 1 to 4 are always shown or hidden together.
void ShowConfigurationGroups(TMainFrm* f, bool visible) {
    for (int n = 1; n <= 4; ++n)
        f->GroupBox[size_t(n)]->setVisible(visible);
}

} // namespace

void TMainFrm::LoadPreset() {
    QComboBox* presets = ComboBox[65];
    // With no preset chosen, the groups are hidden, bit 1 of SectionsMask is cleared and no preset
    // is marked as on screen.
    if (presets->currentIndex() < 0) {
        ShowConfigurationGroups(this, false);
        SectionsMask &= quint8(~2);
        PresetOnScreen.clear();
        return;
    }
    const QString name = presets->currentText();
    const TSettingsFile settings(SettingsPath);
    // Values are read only when the settings file exists; otherwise the preset is marked as shown
    // but the page keeps its values.
    const bool values = presets->count() > 0 && settings.Exists();
    // The preset is read whole and shown as read before anything changes:
    // the settings file and the line-function catalog are read now and stay
    // as read while the preset is shown, and every value of theirs and of the
    // preset that the showing converts is converted first. A file that
    // cannot be read, or a value that cannot be taken, leaves the page, the
    // image and the marks as they were.
    std::optional<TIniHeldReadings> held;
    QString timeBase, parameters;
    TLineRecords records;
    if (values) {
        held.emplace(QStringList{SettingsPath, LineFunctionCatalogPath()});
        timeBase = QString::number(settings.TimeBaseFactor());
        records = settings.PresetLineRecords(name);
        parameters = settings.PresetParameters(name);
        CheckShownImage(records, parameters);
    }
    ShowConfigurationGroups(this, true);
    // Bit 1 of SectionsMask and PresetOnScreen are set even when no values are read.
    SectionsMask |= 2;
    PresetOnScreen = name;
    if (!values) return;
    Label109->setText(timeBase);
    for (int l = 1; l <= 8; ++l)
        SetLineRecord(l, records[size_t(l - 1)]);
    SetCommonParametersText(parameters);
    ApplyLineFunctions();
    ImageToScreen();
}

void TMainFrm::IdentifyPreset() {
    for (int n = 126; n <= 133; ++n)
        Label[size_t(n)]->clear();
    TLineRecords records;
    for (int l = 1; l <= 8; ++l)
        records[size_t(l - 1)] = LineRecord(l);
    QComboBox* presets = ComboBox[65];
    // IdentifyPresetIndex compares the current line records with the stored presets; -1 means none
    // matches.
    const int match = IdentifyPresetIndex(TSettingsFile(SettingsPath), ItemsOf(presets), records);
    if (match >= 0) {
        presets->setCurrentIndex(match);
        ShowConfigurationGroups(this, true);
    } else {
        // With no match a Custom entry is added and selected, and the groups are not shown on this
        // path.
        presets->addItem(CustomPresetName);
        presets->setCurrentIndex(presets->count() - 1);
    }
    PresetOnScreen = presets->currentText();
    ApplyLineFunctions();
    // Label 86, Label 92 and SpinEdit 8 are shown unless Label 156 holds resource text 38.
    if (Label[156]->text() != LoadText(38)) {
        Label[86]->show();
        Label[92]->show();
        SpinEdit[8]->show();
    }
}

void TMainFrm::ComboBox65Click() {
    try {
        LoadPreset();
    } catch (...) {
        // A pick that was refused: the list shows the preset whose values
        // are on the screen again.
        ShowPresetOnScreen();
        // Rethrowing after the list is restored lets Guarded report the error.
        throw;
    }
}

void TMainFrm::ShowPresetOnScreen() {
    QComboBox* presets = ComboBox[65];
    // An empty PresetOnScreen gives no selection. Example: Custom is on screen, the user opens the
    // list, which removes Custom, and then makes a refused pick; Custom is added back and
    // selected.
    int index = PresetOnScreen.isEmpty() ? -1 : presets->findText(PresetOnScreen);
    // The drop-down takes "Custom" out of the list; its values are still shown.
    if (index < 0 && PresetOnScreen == CustomPresetName) {
        presets->addItem(CustomPresetName);
        index = presets->count() - 1;
    }
    presets->setCurrentIndex(index);
}

void TMainFrm::ComboBox65DropDown() {
    QComboBox* presets = ComboBox[65];
    // A "Custom" entry that is selected leaves the list without a selection.
    const bool customChosen = presets->currentText() == CustomPresetName;
    // The index moves on only when nothing was removed, because removeItem shifts the later items
    // down.
    for (int i = 0; i < presets->count();) {
        if (presets->itemText(i) == CustomPresetName)
            presets->removeItem(i);
        else
            ++i;
    }
    if (customChosen) presets->setCurrentIndex(-1);
}

void TMainFrm::Button18Click() {
    // Saving needs a Yes to text 144 and then an accepted name dialog; TConfFrm itself refuses
    // empty and used names.
    if (MessageDlg(LoadText(144), TMsgDlgType::Confirmation, TMsgButtons::YesNo) !=
        QMessageBox::Yes)
        return;
    ConfFrm->setWindowTitle(LoadText(276));
    ConfFrm->Label1->setText(LoadText(276));
    if (ConfFrm->exec() != QDialog::Accepted) return;
    const QString name = ConfFrm->Edit1->text();
    // The screen is taken into the image first; then the eight line records and the common
    // parameters are written under the new name.
    ScreenToImage();
    TLineRecords records;
    for (int l = 1; l <= 8; ++l)
        records[size_t(l - 1)] = LineRecord(l);
    SavePresetToFile(SettingsPath, name, records, CommonParametersText());
    // The new name is appended and selected, and PresetOnScreen follows, so a later refused pick
    // returns to it.
    ComboBox[65]->addItem(name);
    ComboBox[65]->setCurrentIndex(ComboBox[65]->count() - 1);
    PresetOnScreen = name;
}

void TMainFrm::StartupFirstPreset() {
    // An empty preset list leaves no selection, and LoadPreset then hides the groups.
    if (ComboBox[65]->count() > 0) ComboBox[65]->setCurrentIndex(0);
    LoadPreset();
}

// ----------------------------------------------------- level and impulse toggles

void TMainFrm::LevelButtonClick(int line) {
    // Whether the line is an input is decided from the record before the toggle.
    const QString record = LineRecord(line);
    // In 2/Out 7 is an input line while its function byte has bit 7 set;
    // Input 1 always is.
    const bool input = line == 8 || (line == 7 && IsInputFunction(record));
    const QString toggled = ToggledLevel(record);
    SetLineRecord(line, toggled);
    if (!input) {
        // Output lines show the new level bit on their button; input lines redraw their whole line
        // display instead.
        SetGlyph(SpeedButton[size_t(12 + line)],
                 LevelBitSet(toggled) ? QStringLiteral("B1I") : QStringLiteral("B0I"));
    } else if (line == 7) {
        ShowLine7Input();
    } else {
        ShowInput1Line();
    }
}

void TMainFrm::ImpulseButtonClick(int line) {
    SetLineRecord(line, ToggledImpulse(LineRecord(line)));
    if (line == 7)
        ShowLine7Input();
    else
        ShowInput1Line();
}

// ------------------------------------------- parameter, display and DIP switch panels

void TMainFrm::SpinEdit1Change() {
    // Setting a level raises this handler again; the second pass changes nothing.
    const auto [bonus1, bonus2] =
        RaisedBonusLevels(SpinEdit[1]->Value(), SpinEdit[2]->Value(), SpinEdit[4]->Value());
    // Values are set only when they differ, which ends the chain of Change signals that SetValue
    // starts.
    if (bonus1 != SpinEdit[2]->Value()) SpinEdit[2]->SetValue(bonus1);
    if (bonus2 != SpinEdit[4]->Value()) SpinEdit[4]->SetValue(bonus2);
    // The timeout warning is checked only while some output is timed.
    if (HasTimedOutputs()) CheckTimeoutWarning();
}

void TMainFrm::SpinEdit8Change() {
    Label[92]->setText(StopTimeUnit(SpinEdit[8]->Value()));
}

void TMainFrm::SpinEdit9Change() {
    CheckTimeoutWarning();
}

void TMainFrm::SpinEdit10Change() {
    // Nothing happens while the edit is hidden. Otherwise the value is taken into the image and
    // the screen is rebuilt from it before the warning check.
    if (SpinEdit[10]->isHidden()) return;
    ScreenToImage();
    ImageToScreen();
    CheckTimeoutWarning();
}

void TMainFrm::ImpulseCountChange(TSpinEdit* edit) {
    TLineRecords records;
    for (int l = 1; l <= 8; ++l)
        records[size_t(l - 1)] = LineRecord(l);
    // Text 166 is shown as information when the rules say the new count needs a hint for the
    // current line records.
    if (ImpulseHintNeeded(edit->Value(), records))
        MessageDlg(LoadText(166), TMsgDlgType::Information, TMsgButtons::OK);
}

void TMainFrm::SpinEdit17Change() {
    Label[93]->setText(FraudInhibitUnit(SpinEdit[17]->Value()));
}

void TMainFrm::TimeOnChange(int line) {
    CheckTimeoutWarning();
    // For value edits 41 to 46, the edit capped here is still the line's Time On edit, SpinEdit[18
    // + line].
    TSpinEdit* timeOn = SpinEdit[size_t(18 + line)];
    const std::optional<int> capped =
        CappedTimeOn(LineRecord(line), timeOn->Value(), SpinEdit[10]->Value());
    // A cap that CappedTimeOn computes from the line record and SpinEdit[10] replaces the value;
    // SetValue raises Change, so this handler runs again.
    if (capped) timeOn->SetValue(*capped);
}

void TMainFrm::ComboBox67Change() {
    // A display type that the display data mask cannot serve is refused with text 170; the type
    // goes back to the first item and the show option loses its selection.
    if (DisplayTypeRefused(ComboBox[67]->currentIndex(), DisplayDataMask)) {
        MessageDlg(LoadText(170), TMsgDlgType::Error, TMsgButtons::OK);
        ComboBox[67]->setCurrentIndex(0);
        ComboBox[68]->setCurrentIndex(-1);
        return;
    }
    LoadDisplayShowList();
}

void TMainFrm::ComboBox68Click() {
    const TSettingsFile settings(SettingsPath);
    const QString display = ComboBox[67]->currentText();
    const QString option = ComboBox[68]->currentText();
    // Only the low four bits give the data needed. The option's value is "0F" when the settings
    // have none, which asks for all four.
    const int need = settings.ShowOptionValue(display, option, QStringLiteral("0F")) & 0x0F;
    const QList<int> missing = MissingDisplayData(need, DisplayDataMask);
    QWidget* valueControls[] = {ComboBox[93], SpinEdit[36], Label[157], Label[158]};
    // The value controls are hidden first, then shown again only for an option with bit 1 set once
    // the data check passes. For example, a value of 0x12 needs data bit 2 and, if that is
    // present, shows them with list 93 at index 1 and SpinEdit 36 at 0.
    for (QWidget* w : valueControls)
        w->hide();
    if (!missing.isEmpty()) {
        MessageDlg(MissingDisplayDataText(missing), TMsgDlgType::Error, TMsgButtons::OK);
        ComboBox[68]->setCurrentIndex(-1);
        return;
    }
    if (settings.ShowOptionValue(display, option, QStringLiteral("0F")) & 0x02) {
        ComboBox[93]->setCurrentIndex(1);
        SpinEdit[36]->SetValue(0);
        for (QWidget* w : valueControls)
            w->show();
    }
}

void TMainFrm::ComboBox69Change() {
    // Without a preset name the list goes back to the first item and DipSwitchMode keeps its
    // value.
    if (ComboBox[65]->currentText().isEmpty()) {
        ComboBox[69]->setCurrentIndex(0);
        return;
    }
    const QString code = TSettingsFile(SettingsPath)
                             .DipSwitchModeValue(ComboBox[69]->currentText(), QStringLiteral("00"));
    // A code that AllowedDipModes does not allow resets both the list and DipSwitchMode to 0; an
    // allowed code is stored as its low byte.
    if (!DipModeAllowed(code, AllowedDipModes)) {
        MessageDlg(LoadText(171), TMsgDlgType::Error, TMsgButtons::OK);
        ComboBox[69]->setCurrentIndex(0);
        DipSwitchMode = 0;
        return;
    }
    DipSwitchMode = quint8(SettingsHex(code) & 0xFF);
}

// ---------------------------------------------------------- sorter and warnings

void TMainFrm::ReleaseSorterOutputs() {
    TSorterOutputs outputs;
    for (int n = 0; n < 3; ++n)
        outputs[size_t(n)] = LineRecord(4 + n);
    const std::array<bool, 3> released = ReleaseSorterRecords(outputs);
    // Time On and Time Off unit labels of outputs 4, 5 and 6.
    const int timeOnUnit[3] = {113, 114, 115};
    // Time Off unit labels run backwards, 122, 121 and 120 for outputs 4, 5 and 6, matching
    // Label[122 - n] in Button3Click.
    const int timeOffUnit[3] = {122, 121, 120};
    for (int n = 0; n < 3; ++n) {
        // Only released outputs get their record written back, their note and unit labels cleared
        // and their SpinEdit[22 + n] and SpinEdit[30 + n] hidden.
        if (!released[size_t(n)]) continue;
        SetLineRecord(4 + n, outputs[size_t(n)]);
        Label[size_t(129 + n)]->clear();
        Label[size_t(timeOnUnit[n])]->clear();
        Label[size_t(timeOffUnit[n])]->clear();
        SpinEdit[size_t(22 + n)]->hide();
        SpinEdit[size_t(30 + n)]->hide();
    }
}

void TMainFrm::Button3Click() {
    QComboBox* separators = ComboBox[66];
    // With no selection nothing happens; the chosen index is kept so it can be selected again at
    // the end.
    if (separators->currentIndex() < 0) return;
    const int chosen = separators->currentIndex();
    const QString preset = separators->currentText();
    const TSettingsFile settings(SettingsPath);
    TSorterOutputs outputs;
    for (int n = 0; n < 3; ++n)
        outputs[size_t(n)] = LineRecord(4 + n);
    // A refused separator shows text 240 and sets the list back to its first item before anything
    // changes.
    if (SeparatorRefused(settings, preset, outputs)) {
        MessageDlg(LoadText(240), TMsgDlgType::Error, TMsgButtons::OK);
        separators->setCurrentIndex(0);
        return;
    }
    // The sorter number is checked before anything changes.
    const QString sorterNumber = CheckedSorterNumber(settings.SeparatorSorterNum(preset));
    // Outputs 4 to 6 are released and the screen is taken into the image before the separator's
    // records are written, so an output the separator leaves empty stays released.
    ReleaseSorterOutputs();
    ScreenToImage();
    for (int n = 0; n < 3; ++n) {
        const QString v = settings.SeparatorOutput(preset, n + 4, QString());
        if (v.isEmpty()) continue;
        SetLineRecord(4 + n, v);
        // Only records starting with "0103" get the sorter note, a Time On edit that steps by 5
        // and is set from the record, and hidden value edit, Time Off unit and channel 9 to 16
        // panel.
        if (!v.startsWith(QLatin1String("0103"))) continue;
        Label[size_t(129 + n)]->setText(LoadText(248));
        TSpinEdit* timeOn = SpinEdit[size_t(22 + n)];
        timeOn->SetIncrement(5);
        timeOn->SetValue(SorterTimeOn(v));
        timeOn->show();
        SpinEdit[size_t(44 + n)]->hide(); // value edit
        Label[size_t(122 - n)]->hide();   // Time Off unit
        Panel[size_t(125 + n)]->hide();   // channels 9 to 16
    }
    // The checked sorter number goes into the common parameters before the screen is rebuilt; text
    // 239 then confirms the change.
    SetCommonParametersText(WithSorterNumber(CommonParametersText(), sorterNumber));
    ImageToScreen();
    separators->setCurrentIndex(chosen);
    MessageDlg(LoadText(239), TMsgDlgType::Information, TMsgButtons::OK);
}

void TMainFrm::WarningChange(int output) {
    // A warning name without a stored value gives "FF"; only the warning byte of the output's
    // record is replaced.
    const QString warning =
        TSettingsFile(SettingsPath)
            .WarningValue(ComboBox[size_t(93 + output)]->currentText(), QStringLiteral("FF"));
    SetLineRecord(output, WithWarningByte(LineRecord(output), warning));
    ApplyLineFunctions();
    ImageToScreen();
}
