#pragma once
// Configuration presets of the settings file: recognising the preset that an
// image matches, the checks of a new preset's name, and saving a new preset.
#include <QString>
#include <QStringList>

#include "editor/LineRules.core.h"

class TSettingsFile;

// The item text of an image that matches no preset.
extern const QString CustomPresetName;

// True when the record is a sorter line (type "03", hex digits 3 and 4).
bool IsSorterLine(const QString& record);

// Index of the first item whose preset section matches the records: every
// line compares the first 4 characters of its preset value (empty when
// missing) with the first 4 of its record, exactly; lines 4 to 6 are not
// compared while their own record is a sorter line. -1 when none matches.
int IdentifyPresetIndex(const TSettingsFile& settings, const QStringList& items,
                        const TLineRecords& records);

// Check of the "New configuration" name against the preset list and the
// settings file: 0 when it may be used, 279 "Type name first" when it is
// empty, 278 "Name is already used" when its upper-case form equals that of
// an item or it names the same section as an item (" Plain " and "Plain"),
// 328 when the settings file cannot take a preset of that name: a name it
// cannot hold as a key and a section, or the name of a catalog section.
int PresetNameRefusal(const QString& name, const QStringList& items, const TSettingsFile& settings);

// Saves a new preset: seven empty lines (CR LF) appended, then
// "Configurations" name=1 and the preset's section with the first 16
// characters of the line records and the 18 parameters. Every other byte of
// the file stays as it was. The new contents are made on a copy and replace
// the file in one whole-file write, so a failure (a missing file, a name the
// file cannot hold, a full disk) leaves the file as it was and raises the
// file error.
void SavePresetToFile(const QString& settingsPath, const QString& name, const TLineRecords& records,
                      const QString& commonParameters);
