// The configuration image on the Configuration page: collecting it from the
// controls, showing it on them, matching the line records against the
// line-function catalog, the sorter lines, the line glyphs, the time units and
// the timeout warning check. The layout and the arithmetic live in
// ConfigImage.core; the routines here walk its control tables.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "editor/ConfigImage.core.h"
#include "editor/MainFrm.h"
#include "editor/Settings.core.h"
#include "editor/SorterRules.core.h"
#include "platform/IniFile.core.h"
#include "platform/ListItems.h"
#include "platform/Messages.h"
#include "platform/SpinEdit.h"
#include "widgets/Bitmaps.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

// Hands TimeSteps the edit's shown value together with its increment, so the count follows
// whatever step ImageToScreen last set on that edit; both time edits of a line are collected this
// way.
int StepsOf(const TSpinEdit* e) {
    return TimeSteps(e->Value(), e->Increment());
}

// The parameter rows of the control table with k in [lo, hi].
template <class F> void ForParameters(int lo, int hi, F f) {
    // Calls f for each row in table order, not in k order; rows outside [lo, hi] are skipped, so a
    // range that no row falls in calls nothing.
    for (const ParameterControl& p : ParameterControlTable)
        if (p.k >= lo && p.k <= hi) f(p);
}

} // namespace

// ------------------------------------------------------------ holders

QString TMainFrm::LineRecord(int line) const {
    return Edit[size_t(line + 1)]->text();
}

void TMainFrm::SetLineRecord(int line, const QString& rec) {
    // The holder's text-change rule on the page turns the new text to upper case, so a record
    // written in lower case is read back in upper case.
    Edit[size_t(line + 1)]->setText(rec);
}

QString TMainFrm::CommonParametersText() const {
    // The common parameters have their own holder, Edit10, apart from the line-record holders in
    // Edit.
    return Edit10->text();
}

void TMainFrm::SetCommonParametersText(const QString& text) {
    Edit10->setText(text);
}

int TMainFrm::TimeBaseFactorValue() const {
    // The factor is taken from the text of Label109, read as a decimal number each time it is
    // asked for.
    return SettingsDecimal(Label109->text());
}

// The glyph name is also kept in the button's "glyph" property, so the name of the bitmap on a
// button can be read back later.
void TMainFrm::SetGlyph(QToolButton* button, const QString& name) {
    button->setIcon(QIcon(LoadBitmapResource(name)));
    button->setProperty("glyph", name);
}

// ------------------------------------------------------------ collection

void TMainFrm::ScreenToImage() {
    // Every writer of the configuration (Download, File Save, a new preset)
    // collects it here, perhaps while an edit still holds what was typed: the
    // edits first show the values they read as, their change rules run, and
    // the image takes what the page shows.
    for (TSpinEdit* e : SpinEdit)
        if (e) e->Correct();
    const TSettingsFile settings(SettingsPath);

    // Only the six outputs carry a mask; which controls feed it depends on the output field that
    // the record's function code selects.
    for (int line = 1; line <= 6; ++line) {
        const LineControls& c = LineControlTable[size_t(line - 1)];
        const QString rec = LineRecord(line);
        quint16 mask = 0;
        switch (OutputFieldOf(FunctionCode(rec))) {
        case OutputField::Value:
            mask = ValueMaskOf(SpinEdit[size_t(c.valueEdit)]->Value());
            break;
        case OutputField::Channels: {
            // Box firstBox+k is channel bit k: boxes 0 to 7 are the low byte and 8 to 15 the high
            // byte, matching how ImageToScreen ticks them.
            std::array<bool, 16> ticked{};
            for (int k = 0; k < 16; ++k)
                ticked[size_t(k)] = CheckBox[size_t(c.firstBox + k)]->isChecked();
            mask = ChannelMaskOf(ticked);
            break;
        }
        case OutputField::Warning: {
            // A list without a selection names no warning: the default.
            const QComboBox* list = ComboBox[size_t(c.warningList)];
            // A warning name that the settings file does not list falls back to "FF" as well.
            const QString name = list->currentIndex() >= 0 ? list->currentText() : QString();
            const QString value =
                name.isEmpty() ? QStringLiteral("FF") : settings.WarningValue(name, "FF");
            mask = WarningMaskOf(SettingsHex(value));
            break;
        }
        // A zero field leaves the mask at 0.
        case OutputField::Zero:
            break;
        }
        // The record is rebuilt from its current text, so fields that the page does not edit are
        // carried over unchanged.
        SetLineRecord(line, CollectOutputLine(rec, mask, StepsOf(SpinEdit[size_t(c.timeOn)]),
                                              StepsOf(SpinEdit[size_t(c.timeOff)])));
    }
    const LineControls& l7 = LineControlTable[6];
    SetLineRecord(7, CollectLine7(LineRecord(7), SpinEdit[size_t(l7.impulseCount)]->Value(),
                                  StepsOf(SpinEdit[size_t(l7.timeOn)]),
                                  StepsOf(SpinEdit[size_t(l7.timeOff)])));
    // Input 1 has an impulse count and a Time On only.
    const LineControls& l8 = LineControlTable[7];
    SetLineRecord(8, CollectInput1(LineRecord(8), SpinEdit[size_t(l8.impulseCount)]->Value(),
                                   StepsOf(SpinEdit[size_t(l8.timeOn)])));

    // The display byte.
    const int typeItem = ComboBox[67]->currentIndex();
    // 0xFF stands when the type list is on item 0 or has no selection.
    int displayByte = 0xFF;
    if (typeItem >= 1) {
        // A view list with no selection is looked up as "Not programmed".
        const QString show = ComboBox[68]->currentIndex() >= 0 ? ComboBox[68]->currentText()
                                                               : QStringLiteral("Not programmed");
        const qint32 v = settings.ShowOptionValue(ComboBox[67]->currentText(), show, "FF");
        displayByte = DisplayByte(typeItem, v, DisplayDataMask);
    }

    // Entries start at 0; the table fills in its rows, then the four writes below overwrite
    // theirs, so any value a table row gave those k is replaced.
    std::array<int, ParameterCount> bytes{};
    ForParameters(0, ParameterCount - 1, [&](const ParameterControl& p) {
        bytes[size_t(p.k)] = SpinEdit[size_t(p.spinEdit)]->Value();
    });
    // ImageToScreen reads this byte back as bit 0x80 for RadioButton1 and the low seven bits for
    // SpinEdit[10].
    bytes[ParamTimeMultiplier] =
        TimeMultiplierByte(SpinEdit[10]->Value(), RadioButton1->isChecked());
    bytes[ParamDipMode] = DipSwitchMode;
    bytes[ParamDisplayType] = displayByte;
    // ImageToScreen reads this byte back as the high nibble for the ComboBox[93] item and the low
    // nibble for SpinEdit[36].
    bytes[ParamDispData] = DispDataByte(ComboBox[93]->currentIndex(), SpinEdit[36]->Value());
    // The previous text is passed along, so JoinCommonParameters can build the new text from it
    // and the new bytes.
    SetCommonParametersText(JoinCommonParameters(bytes, CommonParametersText()));
}

// ------------------------------------------------------------ display

void TMainFrm::ImageToScreen() {
    // The records and the common text are read once here; every step below works on these copies,
    // even after ShowSorterLines rewrites records at the end.
    const TSettingsFile settings(SettingsPath);
    const QString common = CommonParametersText();
    std::array<QString, LineCount> rec;
    for (int line = 1; line <= LineCount; ++line)
        rec[size_t(line - 1)] = LineRecord(line);
    auto spin = [this](int n) { return SpinEdit[size_t(n)]; };
    auto label = [this](int n) { return Label[size_t(n)]; };

    // 1. Hide everything that the image may show.
    ForParameters(0, ParameterCount - 1, [&](const ParameterControl& p) {
        // Rows not marked shownByFlag keep their visibility throughout.
        if (!p.shownByFlag) return;
        spin(p.spinEdit)->hide();
        if (p.caption) label(p.caption)->hide();
        if (p.unit) label(p.unit)->hide();
    });
    spin(10)->hide();
    label(88)->hide();
    ComboBox[68]->hide();
    // A zero control number in a row means the line has no such control, so it is skipped.
    for (const LineControls& c : LineControlTable) {
        spin(c.timeOn)->hide();
        label(c.timeOnUnit)->hide();
        if (c.timeOff) {
            spin(c.timeOff)->hide();
            label(c.timeOffUnit)->hide();
        }
        if (c.firstBox) {
            Panel[size_t(c.lowPanel)]->hide();
            Panel[size_t(c.highPanel)]->hide();
        }
        if (c.valueEdit) spin(c.valueEdit)->hide();
        if (c.warningList) ComboBox[size_t(c.warningList)]->hide();
        if (c.impulseCount) {
            spin(c.impulseCount)->hide();
            label(c.impulseLabel)->hide();
        }
        SpeedButton[size_t(c.levelButton)]->hide();
        if (c.impulseButton) SpeedButton[size_t(c.impulseButton)]->hide();
    }
    for (int n : {97, 98, 99, 100, 101, 102, 103, 104, 91})
        label(n)->hide();

    // 2. Parameters 0 to 9; the Time multiplyer before the steps that use it.
    ForParameters(0, ParamTimeoutWarning, [&](const ParameterControl& p) {
        // The multiplier itself (parameter 10) is read separately below, because its byte packs
        // two settings.
        spin(p.spinEdit)->SetValue(ParameterAt(common, p.k));
    });
    const int multiplier = ParameterAt(common, ParamTimeMultiplier);
    // For example, 0x85 shows 5 in SpinEdit[10] and ticks RadioButton1 (minutes); 0x05 shows 5 and
    // ticks RadioButton2.
    spin(10)->SetValue(multiplier & 0x7F);
    if (multiplier & 0x80)
        RadioButton1->setChecked(true);
    else
        RadioButton2->setChecked(true);

    // 3. DIP switch mode.
    QComboBox* dip = ComboBox[69];
    // When no item's value matches, the first item is chosen.
    int dipItem = 0;
    for (int i = 0; i < dip->count(); ++i) {
        // Each item name is looked up in the settings file and compared with characters 21 to 22
        // of the common text.
        if (settings.DipSwitchModeValue(dip->itemText(i), QString()) == Chars(common, 21, 22)) {
            dipItem = i;
            break;
        }
    }
    dip->setCurrentIndex(dip->count() > 0 ? dipItem : -1);
    // The raw byte is kept so ScreenToImage can write it back unchanged as the DIP mode parameter.
    DipSwitchMode = quint8(ParameterAt(common, ParamDipMode));

    // 4. Parameters 11 and 12.
    ForParameters(11, 12, [&](const ParameterControl& p) {
        spin(p.spinEdit)->SetValue(ParameterAt(common, p.k));
    });

    // 5. Display.
    QComboBox* types = ComboBox[67];
    const TShownDisplay shown =
        ShownDisplay(settings, ItemsOf(types), ParameterAt(common, ParamDisplayType));
    types->setCurrentIndex(types->count() > 0 ? 0 : -1);
    types->setCurrentIndex(shown.TypeItem);
    // ShowDisplayList refills the view list and hides the multiplier and decimal controls; only
    // the branch below shows them again.
    ShowDisplayList(shown.ShowOptions, shown.DisplayOptions);
    QComboBox* shows = ComboBox[68];
    shows->setCurrentIndex(-1);
    if (shown.ShowItem >= 0) {
        shows->setCurrentIndex(shown.ShowItem);
        // Bit 0x02 of the shown value decides whether the multiplier and decimals controls take
        // part.
        const bool value = (shown.ShowValue & 0x02) != 0;
        for (QWidget* w :
             std::initializer_list<QWidget*>{ComboBox[93], spin(36), label(157), label(158)})
            w->setVisible(value);
    }
    const int dispData = ParameterAt(common, ParamDispData);
    // For example, 0x52 selects item 5 ("10") and shows 2 decimals.
    ComboBox[93]->setCurrentIndex(dispData >> 4);
    spin(36)->SetValue(dispData & 0x0F);
    ForParameters(15, 15, [&](const ParameterControl& p) {
        spin(p.spinEdit)->SetValue(ParameterAt(common, p.k));
    });

    // 6. Parameters 16 and 17.
    ForParameters(16, 17, [&](const ParameterControl& p) {
        spin(p.spinEdit)->SetValue(ParameterAt(common, p.k));
    });

    // 7. Time On steps and limits of lines 1 to 7, before their values.
    const int timeBase = TimeBaseFactorValue();
    for (int line = 1; line <= 7; ++line) {
        const LineControls& c = LineControlTable[size_t(line - 1)];
        // Step and maximum come from the line type, the time base factor and the multiplier just
        // shown; the minimum is one step, so a shown Time On never goes below that step.
        const TimeOnScale scale =
            TimeOnScaleOf(LineType(rec[size_t(line - 1)]), timeBase, spin(10)->Value());
        TSpinEdit* on = spin(c.timeOn);
        on->SetIncrement(scale.step);
        on->SetMinValue(scale.step);
        on->SetMaxValue(scale.maximum);
    }
    // 8. Time On units of lines 1 to 7.
    for (int line = 1; line <= 7; ++line) {
        const LineControls& c = LineControlTable[size_t(line - 1)];
        // Factors of 1 are passed here only to learn whether the line's type counts in seconds.
        const bool seconds = TimeOnScaleOf(LineType(rec[size_t(line - 1)]), 1, 1).seconds;
        label(c.timeOnUnit)->setText(seconds ? QStringLiteral("s") : QStringLiteral("ms"));
    }
    // For lines that can count minutes, this replaces the unit just written with m or s, following
    // the radio buttons.
    ShowTimeUnits();

    // 9. Time values.
    for (int line = 1; line <= LineCount; ++line) {
        TSpinEdit* on = spin(LineControlTable[size_t(line - 1)].timeOn);
        // The stored byte is a step count: a byte of 10 with an increment of 50 shows 500, subject
        // to the limits set in step 7.
        on->SetValue(ByteAt(rec[size_t(line - 1)], 13) * on->Increment());
    }
    for (int line = 1; line <= 7; ++line) {
        TSpinEdit* off = spin(LineControlTable[size_t(line - 1)].timeOff);
        off->SetValue(ByteAt(rec[size_t(line - 1)], 15) * off->Increment());
    }

    // 10. Values, channel boxes and warnings of outputs 1 to 6.
    for (int line = 1; line <= 6; ++line) {
        const LineControls& c = LineControlTable[size_t(line - 1)];
        const QString& r = rec[size_t(line - 1)];
        // A value line takes byte 5 as its value; every other output reads bytes 5 and 7 as
        // channel bits and byte 5 as its warning.
        if (OutputFieldOf(FunctionCode(r)) == OutputField::Value) {
            spin(c.valueEdit)->SetValue(ByteAt(r, 5));
            continue;
        }
        const int low = ByteAt(r, 5), high = ByteAt(r, 7);
        for (int k = 0; k < 8; ++k) {
            // Bit k of the low byte ticks box firstBox+k, for example low = 0x05 ticks boxes
            // firstBox and firstBox+2.
            CheckBox[size_t(c.firstBox + k)]->setChecked((low >> k) & 1);
            CheckBox[size_t(c.firstBox + 8 + k)]->setChecked((high >> k) & 1);
        }
        // WarningIndex gives -1 when no warning matches, which leaves the list without a
        // selection.
        ComboBox[size_t(c.warningList)]->setCurrentIndex(WarningIndex(Chars(r, 5, 6)));
    }

    // 11. Visibility.
    ForParameters(0, ParameterCount - 1, [&](const ParameterControl& p) {
        if (!p.shownByFlag) return;
        // The common text decides, parameter by parameter, whether an edit and its unit take part.
        const bool used = ParameterUsed(common, p.k);
        spin(p.spinEdit)->setVisible(used);
        if (p.unit) label(p.unit)->setVisible(used);
    });
    spin(10)->setVisible(ParameterUsed(common, ParamTimeMultiplier));
    // The view list appears only for a display type other than item 0.
    ComboBox[68]->setVisible(types->currentIndex() > 0);
    bool anyOn = false, anyOff = false, anyPanel = false, anyValue = false;
    for (int line = 1; line <= LineCount; ++line) {
        const LineControls& c = LineControlTable[size_t(line - 1)];
        const QString& r = rec[size_t(line - 1)];
        // The flags inside each record decide which of its time edits are shown.
        const bool on = FlagOn(r, FlagTimeOn), off = FlagOn(r, FlagTimeOff);
        spin(c.timeOn)->setVisible(on);
        label(c.timeOnUnit)->setVisible(on);
        anyOn = anyOn || on;
        if (c.timeOff) {
            spin(c.timeOff)->setVisible(off);
            label(c.timeOffUnit)->setVisible(off);
            anyOff = anyOff || off;
        }
    }
    // A column caption shows when at least one line uses that column.
    label(97)->setVisible(anyOn);
    label(98)->setVisible(anyOff);
    ForParameters(0, ParameterCount - 1, [&](const ParameterControl& p) {
        if (p.shownByFlag && p.caption) label(p.caption)->setVisible(ParameterUsed(common, p.k));
    });
    label(88)->setVisible(ParameterUsed(common, ParamTimeMultiplier));
    for (int line = 1; line <= 6; ++line) {
        const LineControls& c = LineControlTable[size_t(line - 1)];
        const QString& r = rec[size_t(line - 1)];
        const bool boxes = FlagOn(r, FlagChannels);
        Panel[size_t(c.lowPanel)]->setVisible(boxes);
        // A sorter line shows the eight boxes of its directions only.
        Panel[size_t(c.highPanel)]->setVisible(boxes && !IsSorterRecord(r));
        anyPanel = anyPanel || boxes;
        const bool value = OutputFieldOf(FunctionCode(r)) == OutputField::Value;
        spin(c.valueEdit)->setVisible(value);
        anyValue = anyValue || value;
    }
    label(89)->setVisible(anyValue);
    for (int n : {99, 100, 101, 102, 103, 104})
        label(n)->setVisible(anyPanel);
    // The minute and second choices follow the multiplier edit, whose visibility was set a few
    // steps above.
    RadioButton1->setVisible(!spin(10)->isHidden());
    RadioButton2->setVisible(!spin(10)->isHidden());
    for (int line = 1; line <= 6; ++line) {
        const LineControls& c = LineControlTable[size_t(line - 1)];
        // The warning list of an output shows only for a warning record.
        ComboBox[size_t(c.warningList)]->setVisible(IsWarningRecord(rec[size_t(line - 1)]));
    }

    // 12. Level and impulse-type buttons.
    for (int line = 1; line <= 6; ++line)
        SetGlyph(SpeedButton[size_t(LineControlTable[size_t(line - 1)].levelButton)],
                 OutputLevelGlyph(ByteAt(rec[size_t(line - 1)], 3)));
    const QString& r7 = rec[6];
    const int function7 = ByteAt(r7, 1);
    if ((function7 & 0x80) && FunctionCode(r7) != QLatin1String("FF")) {
        ShowLine7Input();
    } else {
        SetGlyph(SpeedButton[19], OutputLevelGlyph(ByteAt(r7, 3)));
        SpeedButton[19]->setVisible(function7 < 0x80);
    }
    // Input glyphs only show buttons; nothing here hides them again, so they rely on step 1 for
    // that.
    ShowInput1Line();
    // Code and type both FF mark a line with no function, and its level button stays hidden.
    for (int line = 1; line <= 6; ++line)
        SpeedButton[size_t(LineControlTable[size_t(line - 1)].levelButton)]->setVisible(
            CodeAndType(rec[size_t(line - 1)]) != QLatin1String("FFFF"));

    // 13. Impulse counts of the two input lines.
    for (int line : {7, 8}) {
        const LineControls& c = LineControlTable[size_t(line - 1)];
        const QString& r = rec[size_t(line - 1)];
        // Only records whose first character is "8" and whose type byte is from 1 to 0x84 show an
        // impulse count, read from byte 5.
        if (Chars(r, 1, 1) != QLatin1String("8")) continue;
        const int type = ByteAt(r, 3);
        if (type <= 0 || type >= 0x85) continue;
        spin(c.impulseCount)->setVisible(true);
        spin(c.impulseCount)->SetValue(ByteAt(r, 5));
        label(c.impulseLabel)
            ->setText(FunctionCode(r) == QLatin1String("87") ? QStringLiteral("Div.")
                                                             : QStringLiteral("Imp."));
        label(c.impulseLabel)->setVisible(true);
    }

    // 14. The timeout check, then the sorter lines.
    if (HasTimedOutputs()) CheckTimeoutWarning();
    ShowSorterLines();
}

// Runs the same checks and matching as ApplyLineFunctions on upper-case copies of the given
// records; the results stay in the local f and no holder or list is written.
void TMainFrm::CheckShownImage(const std::array<QString, 8>& lineRecords,
                               const QString& commonParameters) {
    // The records as their holders keep them: in upper case.
    std::array<QString, LineCount> records;
    for (size_t l = 0; l < records.size(); ++l)
        records[l] = lineRecords[l].toUpper();
    CheckImageDigits(records, commonParameters);
    TimeBaseFactorValue();
    TLineFunctions f;
    MatchLineFunctions(TIniFile(LineFunctionCatalogPath()), ItemsOf(ComboBox[106]), FirstInputIndex,
                       records, commonParameters, f);
    ShownDisplay(TSettingsFile(SettingsPath), ItemsOf(ComboBox[67]),
                 ParameterAt(f.CommonParameters, ParamDisplayType));
}

// A display type that is empty, or not selected, gets an empty view list with display options
// 0xFF.
void TMainFrm::LoadDisplayShowList() {
    const TSettingsFile settings(SettingsPath);
    QComboBox* types = ComboBox[67];
    const QString display = types->currentIndex() >= 0 ? types->currentText() : QString();
    if (display.isEmpty()) {
        ShowDisplayList({}, 0xFF);
        return;
    }
    const QStringList options = settings.DisplayShowOptions(display);
    ShowDisplayList(options, settings.DisplayOptions(display));
}

// The view list is refilled with nothing selected, and SpinEdit[16] receives the display options
// byte.
void TMainFrm::ShowDisplayList(const QStringList& showOptions, quint8 displayOptions) {
    QComboBox* types = ComboBox[67];
    QComboBox* shows = ComboBox[68];
    shows->clear();
    shows->addItems(showOptions);
    shows->setCurrentIndex(-1);
    SpinEdit[16]->SetValue(displayOptions);
    // Item 0 of the type list shows no view list; any other item shows it, while the multiplier
    // and decimals wait for a chosen view.
    const bool show = types->currentIndex() > 0;
    Label[106]->setVisible(show);
    shows->setVisible(show);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label[157], Label[158], ComboBox[93], SpinEdit[36]})
        w->hide();
}

// Item names of ComboBox[94] are looked up in the settings file (default "00") and compared with
// the two characters; the first equal one wins, and -1 means no match.
int TMainFrm::WarningIndex(const QString& byteText) {
    const TSettingsFile settings(SettingsPath);
    const QComboBox* list = ComboBox[94];
    for (int i = 0; i < list->count(); ++i)
        if (settings.WarningValue(list->itemText(i), QStringLiteral("00")) == byteText) return i;
    return -1;
}

// ------------------------------------------------------------ line functions

namespace {

// The matched line functions on the page: records, used-flags and sorter
// number, function lists, notes, display data and DIP switch modes.
void ShowLineFunctions(TMainFrm* m, const TLineFunctions& f) {
    // The common text is written first, then each line's record, list selection and note.
    m->SetCommonParametersText(f.CommonParameters);
    for (int line = 1; line <= LineCount; ++line) {
        const size_t l = size_t(line - 1);
        const LineControls& c = LineControlTable[l];
        m->SetLineRecord(line, f.Records[l]);
        QComboBox* list = m->ComboBox[size_t(c.functionList)];
        const int item = f.SearchItem[l];
        // Input 1's list starts at catalog item FirstInputIndex, so item FirstInputIndex+2 selects
        // index 2; an index outside the list clears the selection.
        const int index = item < 0 ? -1 : line == 8 ? item - m->FirstInputIndex : item;
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
        // An unmatched line keeps the note it already had.
        if (item >= 0) m->Label[size_t(c.note)]->setText(f.Notes[l]);
    }
    m->DisplayDataMask = f.DisplayDataMask;
    m->AllowedDipModes = f.AllowedDipModes;
}

} // namespace

// The current records and common text are matched against the catalog, and the results replace
// them on the page.
void TMainFrm::ApplyLineFunctions() {
    std::array<QString, LineCount> records;
    for (int line = 1; line <= LineCount; ++line)
        records[size_t(line - 1)] = LineRecord(line);
    // What the pass has done stands also when it stops at a value that
    // cannot be converted.
    TLineFunctions f;
    try {
        MatchLineFunctions(TIniFile(LineFunctionCatalogPath()), ItemsOf(ComboBox[106]),
                           FirstInputIndex, records, CommonParametersText(), f);
    } catch (...) {
        // Whatever was matched before the failure is shown, and then the exception goes on to the
        // caller.
        ShowLineFunctions(this, f);
        throw;
    }
    ShowLineFunctions(this, f);
}

QString TMainFrm::LineFunctionCatalogPath() const {
    // The catalog is io.ini in the program directory.
    return ProgramDir + QDir::separator() + QStringLiteral("io.ini");
}

void TMainFrm::ShowSorterLines() {
    const TSettingsFile settings(SettingsPath);
    QComboBox* separators = ComboBox[66];
    separators->setCurrentIndex(-1);
    bool anySorter = false;
    for (int line = 4; line <= 6; ++line) {
        const LineControls& c = LineControlTable[size_t(line - 1)];
        const QString rec = LineRecord(line);
        if (LineType(rec) != QLatin1String("03")) continue;
        anySorter = true;
        Label[size_t(c.note)]->setText(LoadText(248));
        SpinEdit[size_t(c.timeOn)]->show();
        Label[size_t(c.timeOnUnit)]->show();
        Panel[size_t(c.lowPanel)]->show();
        // The record is cut back to its first LineRecordDigits characters before "YNNY" is
        // appended, so calling this again does not lengthen it.
        SetLineRecord(line, Chars(rec, 1, LineRecordDigits) + QStringLiteral("YNNY"));
        for (int n : {103, 101, 102, 91})
            Label[size_t(n)]->show();
    }
    if (!anySorter) {
        // With no sorter line the separator list falls back to its first item.
        separators->setCurrentIndex(separators->count() > 0 ? 0 : -1);
        return;
    }
    // The separator preset whose records these sorter lines are.
    const TSorterOutputs outputs{LineRecord(4), LineRecord(5), LineRecord(6)};
    // The three output records together pick the separator preset that produces them.
    separators->setCurrentIndex(MatchingSeparatorIndex(settings, ItemsOf(separators), outputs));
}

// ------------------------------------------------------------ glyphs, units, timeout

namespace {
void ShowInputGlyphs(const QString& rec, QToolButton* level, QToolButton* impulse) {
    // A type byte with no glyphs leaves both buttons as they were.
    const std::optional<InputGlyphs> g = InputLineGlyphs(ByteAt(rec, 3));
    if (!g) return;
    TMainFrm::SetGlyph(level, g->level);
    level->show();
    // An empty impulse name leaves the impulse button alone.
    if (!g->impulse.isEmpty()) {
        TMainFrm::SetGlyph(impulse, g->impulse);
        impulse->show();
    }
}
} // namespace

void TMainFrm::ShowInput1Line() {
    // Input 1 uses SpeedButton[20] for its level and SpeedButton[21] for its impulse type.
    ShowInputGlyphs(LineRecord(8), SpeedButton[20], SpeedButton[21]);
}

void TMainFrm::ShowLine7Input() {
    ShowInputGlyphs(LineRecord(7), SpeedButton[19], SpeedButton[5]);
}

bool TMainFrm::IsMinuteCapable(const QString& Rec) {
    // Forwards to the free function of the same name, so callers on the frame and the core agree.
    return ::IsMinuteCapable(Rec);
}

// Only minute-capable lines change; their unit follows the radio buttons, and the others keep what
// ImageToScreen wrote.
void TMainFrm::ShowTimeUnits() {
    for (int line = 1; line <= 7; ++line) {
        if (!IsMinuteCapable(LineRecord(line))) continue;
        Label[size_t(LineControlTable[size_t(line - 1)].timeOnUnit)]->setText(
            RadioButton1->isChecked() ? QStringLiteral("m") : QStringLiteral("s"));
    }
}

// The toggled connection calls this only when RadioButton1 turns on.
void TMainFrm::RadioButton1Click() {
    ShowTimeUnits();
}

// The toggled connection calls this only when RadioButton2 turns on.
void TMainFrm::RadioButton2Click() {
    ShowTimeUnits();
}

bool TMainFrm::HasTimedOutputs() {
    for (int line = 1; line <= 7; ++line)
        if (IsTimedType(LineType(LineRecord(line)))) return true;
    return false;
}

void TMainFrm::CheckTimeoutWarning() {
    // Each correction lowers the warning, so the repetition ends. A change
    // rule on the warning edit may run the check again from inside the
    // correction; the next round then finds nothing left.
    for (;;) {
        // The type, visibility and value of each Time On edit are read again on each round, since
        // the correction may have changed them.
        std::array<TimedLine, 7> lines;
        for (int line = 1; line <= 7; ++line) {
            const TSpinEdit* on = SpinEdit[size_t(LineControlTable[size_t(line - 1)].timeOn)];
            lines[size_t(line - 1)] = {LineType(LineRecord(line)), !on->isHidden(), on->Value()};
        }
        const int warning = SpinEdit[9]->Value(), credit = SpinEdit[1]->Value();
        // A violation of 0 means the warning fits every timed line.
        const int violation = TimeoutViolation(lines, !SpinEdit[9]->isHidden(), warning, credit);
        if (violation == 0) return;
        MessageDlg(LoadText(27), TMsgDlgType::Warning, TMsgButtons::OK);
        // The correction is computed from the same snapshot and the credit that the violation was
        // found with.
        SpinEdit[9]->SetValue(TimeoutCorrection(lines, violation, credit));
        if (SpinEdit[9]->Value() >= warning) return; // the edit's limits allow no lower value
    }
}
