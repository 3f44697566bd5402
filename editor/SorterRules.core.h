#pragma once
// The separator (sorter) presets, the warnings of the warning outputs and the
// country codes: what the choices of these panels do to the image.
#include <QString>
#include <QStringList>
#include <array>

#include "editor/LineRules.core.h"

class TSettingsFile;

// The record of a free output line.
extern const QString FreeLineRecord;

// Records of outputs 4, 5 and 6.
using TSorterOutputs = std::array<QString, 3>;

// The check of a separator preset: refused when one of its "Out4".."Out6"
// (default 20 zeros) wants a sorter line (type "03") on an output whose
// record begins neither "FFFF" (free) nor "0103" nor "0183" (a sorter).
bool SeparatorRefused(const TSettingsFile& settings, const QString& preset,
                      const TSorterOutputs& outputs);

// Release: a sorter line (type "03") among the outputs becomes the free
// record; a type "83" stays. Returns which outputs were released.
std::array<bool, 3> ReleaseSorterRecords(TSorterOutputs& outputs);

// The separator preset that stands for the sorter lines of the records:
// the first entry from the second on whose non-empty "Out4".."Out6" have the
// same first 16 characters as the records of outputs 4 to 6, and that leaves
// no sorter line of these outputs without a value of its own. -1 when none.
int MatchingSeparatorIndex(const TSettingsFile& settings, const QStringList& names,
                           const TSorterOutputs& outputs);

// Time On shown for a sorter record: hex digits 13 and 14 times 5 (the
// conversion error when they are not hex).
int SorterTimeOn(const QString& record);

// A separator preset's sorter number: two hex digits, else the conversion
// error is raised (a number of another width would move the used-flags).
QString CheckedSorterNumber(const QString& sorterNumber);
// CommonParameters with the sorter number (characters 35 and 36) replaced;
// the number is checked as above.
QString WithSorterNumber(const QString& commonParameters, const QString& sorterNumber);

// A warning output's record with the warning byte (hex digits 5 and 6) replaced.
QString WithWarningByte(const QString& record, const QString& warning);

// CountryCodes of the three chosen country names (an empty name: nothing
// chosen) and ".." as the fourth code. A name without a value gives "..";
// a value of another length than two is cut or filled with "." to two
// characters, so every code keeps its place.
QString ChosenCountryCodes(const TSettingsFile& settings, const std::array<QString, 3>& names);

// The four codes of CountryCodes (characters 1-2, 3-4, 5-6, 7-8).
QStringList CountryCodeItems(const QString& countryCodes);

// Index of the first name whose value in "Country Codes" (default empty)
// equals the code; 0 when none does.
int CountryNameIndex(const TSettingsFile& settings, const QStringList& names, const QString& code);
