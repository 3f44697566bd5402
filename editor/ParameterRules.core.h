#pragma once
// Change rules of the common-parameter controls of the Configuration page:
// what a handler corrects, which unit it shows and which choice it refuses.
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "editor/LineRules.core.h"

// Credit and bonus levels: Bonus 1 level is raised to the Credit, Bonus 2
// level to Bonus 1 level. Gives the two levels.
std::pair<int, int> RaisedBonusLevels(int credit, int bonus1Level, int bonus2Level);

// Unit label of the stop time: "s" below 255, text 106 "Disabled" at 255.
QString StopTimeUnit(int value);
// Unit label of the fraud inhibit time: text 106 "Disabled" at 0, "s" from 1
// to 254, text 108 "Reset" at 255.
QString FraudInhibitUnit(int value);

// Time On cap of a line of type "04" (exact): when Time On / Time multiplyer
// exceeds 255, Time On becomes Time multiplyer x 255. Empty when no cap applies.
std::optional<int> CappedTimeOn(const QString& record, int timeOn, int multiplier);

// The impulse hint (text 166): a count other than 1 while no line 1..7
// begins "0606" or "0686".
bool ImpulseHintNeeded(int count, const TLineRecords& records);

// The display type refusal (text 170): a display chosen (item above 0) while
// the line functions provide no display data.
bool DisplayTypeRefused(int item, quint8 displayDataMask);

// The data a show option needs (bits 0 credit, 1 value, 2 time of its value)
// that the line functions do not provide, as the text numbers of their
// names in bit order (89 "credit", 314 "value", 297 "Time").
QList<int> MissingDisplayData(int need, quint8 displayDataMask);
// Text 169 followed by the names of the missing data joined by " and ".
QString MissingDisplayDataText(const QList<int>& missing);

// The DIP switch mode check: a mode is allowed when its code occurs in the
// allowed text (a plain substring search; an empty list allows none).
bool DipModeAllowed(const QString& code, const QString& allowedDipModes);
