/*
 * Matches an image against the presets and validates names for new presets, using the settings
 * file as the source of both. Saving is staged: the file's current bytes are copied into a
 * temporary directory, and TSettingsFile appends and writes the preset there. Only the finished
 * copy is written back to the real path.
 */
#include "editor/Presets.core.h"

#include <QFile>
#include <QTemporaryDir>

#include "editor/Settings.core.h"
#include "platform/Errors.core.h"
#include "platform/FileWriter.core.h"
#include "platform/IniFile.core.h"

const QString CustomPresetName = QStringLiteral("Custom");

bool IsSorterLine(const QString& record) {
    return record.mid(2, 2) == QLatin1String("03");
}

int IdentifyPresetIndex(const TSettingsFile& settings, const QStringList& items,
                        const TLineRecords& records) {
    for (int i = 0; i < items.size(); ++i) {
        const TLineRecords preset = settings.PresetLineRecords(items[i]);
        bool match = true;
        // The loop stops at the first line that mismatches.
        for (int line = 1; line <= 8 && match; ++line) {
            const QString& record = records[size_t(line - 1)];
            if (line >= 4 && line <= 6 && IsSorterLine(record)) continue;
            // A missing preset key reads as empty, and an empty prefix differs from any non-empty
            // record prefix.
            match = preset[size_t(line - 1)].left(4) == record.left(4);
        }
        if (match) return i;
    }
    return -1;
}

int PresetNameRefusal(const QString& name, const QStringList& items,
                      const TSettingsFile& settings) {
    if (name.isEmpty()) return 279;
    const QString upper = name.toUpper();
    for (const QString& item : items)
        if (item.toUpper() == upper || SameIniName(item, name)) return 278;
    // The name is tested in both modes IsWritableIniName takes, and refused if either mode fails.
    if (!IsWritableIniName(name, false) || !IsWritableIniName(name, true) ||
        settings.IsCatalogSection(name))
        return 328;
    return 0;
}

void SavePresetToFile(const QString& settingsPath, const QString& name, const TLineRecords& records,
                      const QString& commonParameters) {
    const std::optional<QByteArray> before = ReadExistingFile(settingsPath);
    if (!before) throw EFileError(QStringLiteral("File not found"), settingsPath);

    // The settings writer works on a copy; the file itself is replaced once.
    QTemporaryDir work;
    if (!work.isValid()) throw EFileError(QStringLiteral("Write error"), settingsPath);
    // A freshly created directory holds nothing else, so the fixed file name cannot collide. The
    // directory and the copy are removed when work goes out of scope.
    const QString copyPath = work.filePath(QStringLiteral("qv36.ini"));
    WriteWholeFile(copyPath, *before);
    // SavePreset writes its target twice (the blank-line append, then the entries), and both
    // writes go to the copy.
    TSettingsFile(copyPath).SavePreset(name, records, commonParameters);
    QFile copy(copyPath);
    // A failure to reread the copy is reported against the settings path, because that is the file
    // the caller asked to change.
    if (!copy.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Write error"), settingsPath);
    WriteWholeFile(settingsPath, copy.readAll());
}
