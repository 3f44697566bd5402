/*
 * Applies the separator, warning and country-code choices of the panels to the records of outputs
 * 4 to 6 and to the common parameters, reading preset values from the settings file on each call.
 * The separator functions compare each preset's "Out4".."Out6" with the records of outputs 4 to 6,
 * index for index. The remaining functions rewrite fixed character positions of a record or
 * parameter text. Country codes are cut or padded to two characters each so every code keeps its
 * position.
 */
#include "editor/SorterRules.core.h"

#include "editor/Presets.core.h"
#include "editor/Settings.core.h"
#include "platform/Errors.core.h"

// Twenty characters; ReleaseSorterRecords writes it in place of each released sorter line.
const QString FreeLineRecord = QStringLiteral("FFFFFFFFFFFFFFFFNNNY");

bool SeparatorRefused(const TSettingsFile& settings, const QString& preset,
                      const TSorterOutputs& outputs) {
    for (int n = 0; n < 3; ++n) {
        // Preset output n+4 is paired with outputs[n]; only outputs that the preset wants as a
        // sorter line are tested.
        const QString wanted =
            settings.SeparatorOutput(preset, n + 4, QStringLiteral("00000000000000000000"));
        if (!IsSorterLine(wanted)) continue;
        // Only the first four characters decide: a free record or one that is already a sorter may
        // take the line, and any other record refuses the whole preset at the first such output.
        const QString head = outputs[size_t(n)].left(4);
        if (head != QLatin1String("FFFF") && head != QLatin1String("0103") &&
            head != QLatin1String("0183"))
            return true;
    }
    return false;
}

std::array<bool, 3> ReleaseSorterRecords(TSorterOutputs& outputs) {
    std::array<bool, 3> released{};
    for (size_t n = 0; n < 3; ++n) {
        if (!IsSorterLine(outputs[n])) continue;
        outputs[n] = FreeLineRecord;
        released[n] = true;
    }
    return released;
}

int MatchingSeparatorIndex(const TSettingsFile& settings, const QStringList& names,
                           const TSorterOutputs& outputs) {
    // The search starts at the second name, so index 0 is never returned. For example, a preset
    // with only Out5 set matches when Out5's first 16 characters equal those of outputs[1] and
    // neither outputs[0] nor outputs[2] is a sorter line.
    for (int i = 1; i < names.size(); ++i) {
        bool match = true;
        bool named = false;
        for (int n = 0; n < 3 && match; ++n) {
            const QString v = settings.SeparatorOutput(names[i], n + 4, QString());
            const QString& record = outputs[size_t(n)];
            // An empty value means the preset leaves that output alone, so a sorter line there
            // breaks the match; named keeps a preset with all three values empty from matching.
            if (v.isEmpty()) {
                match = !IsSorterLine(record);
            } else {
                named = true;
                match = v.left(16) == record.left(16);
            }
        }
        if (match && named) return i;
    }
    return -1;
}

int SorterTimeOn(const QString& record) {
    // Offset 12 is characters 13-14; for example "1E" is 30, shown as 150.
    return SettingsHex(record.mid(12, 2)) * 5;
}

QString CheckedSorterNumber(const QString& sorterNumber) {
    // The width is tested first because SettingsHex alone accepts one to eight digits; a one-digit
    // number would shift every character after it.
    if (sorterNumber.size() != 2) throw EConvertError(QStringLiteral("$") + sorterNumber);
    // Called only for the conversion error on non-hex digits; the value is discarded.
    SettingsHex(sorterNumber);
    return sorterNumber;
}

QString WithSorterNumber(const QString& commonParameters, const QString& sorterNumber) {
    // Offsets 34 and 35 are replaced; with a checked two-character number the text keeps its
    // length.
    return commonParameters.left(34) + CheckedSorterNumber(sorterNumber) + commonParameters.mid(36);
}

QString WithWarningByte(const QString& record, const QString& warning) {
    // Offsets 4 and 5 are replaced; the record keeps its length only when warning has two
    // characters.
    return record.left(4) + warning + record.mid(6);
}

QString ChosenCountryCodes(const TSettingsFile& settings, const std::array<QString, 3>& names) {
    QString codes;
    for (const QString& name : names) {
        QString code = name.isEmpty() ? QStringLiteral("..")
                                      : settings.CountryCode(name, QStringLiteral(".."));
        // For example, a value "A" becomes "A." and "ABC" becomes "AB"; three codes plus the final
        // ".." always give 8 characters.
        code = code.left(2);
        while (code.size() < 2)
            code += QLatin1Char('.');
        codes += code;
    }
    return codes + QStringLiteral("..");
}

QStringList CountryCodeItems(const QString& countryCodes) {
    QStringList items;
    // A text shorter than eight characters gives short or empty items, but there are always four.
    for (int i = 0; i < 4; ++i)
        items << countryCodes.mid(2 * i, 2);
    return items;
}

int CountryNameIndex(const TSettingsFile& settings, const QStringList& names, const QString& code) {
    for (int i = 0; i < names.size(); ++i)
        if (settings.CountryCode(names[i], QString()) == code) return i;
    return 0;
}
