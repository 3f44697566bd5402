#pragma once
// Rules of the line-function catalog io.ini for the user's choice of a
// function on a line, and the level and impulse toggles of the line records.
// Widget-free: the window collects the records and applies the result.
#include <QString>
#include <QStringList>
#include <array>

// The eight line records, Output 1 .. Output 6, In 2/Out 7, Input 1.
using TLineRecords = std::array<QString, 8>;

// True when Part is not empty and occurs anywhere in Text (a plain substring
// search, not aligned to pairs). An empty part occurs nowhere.
bool OccursIn(const QString& part, const QString& text);

// Result of a choice of function: RefusalText 0 = assigned, else the number
// of the text of the rule that refused it (322 Solo, 323 Conflict, 324 Must
// have, 325 Cannot change input); then nothing else is set.
struct TLineAssignment {
    int RefusalText = 0;
    TLineRecords Records;     // line L holds the function's template, whole
    QString CommonParameters; // with the function's parameter presets
    QString Note;             // "Note" of the function's section
};

// The rules in order (Solo, Conflict, Must have, Cannot change input on lines
// 7 and 8), then the apply step, for function Function of section Section
// ("OUTPUTS" or "INPUTS") on line Line (1..8). OutputNames are the names of
// the output function list (the keys of "OUTPUTS" in file order). A template
// that is not 16 hex digits, or a parameter preset that is not two hex
// digits, raises the conversion error before anything changes; a preset
// shorter than two characters leaves its parameter unchanged.
TLineAssignment AssignLineFunctionRules(const QString& ioPath, int Line, const QString& Section,
                                        const QString& Function, const TLineRecords& records,
                                        const QString& commonParameters,
                                        const QStringList& OutputNames);

// Level toggle: bit 3 of hex digit 3 (bit 7 of the type byte) flipped, the
// length kept. Raises the conversion error when digit 3 is no hex digit.
QString ToggledLevel(const QString& record);
// True when bit 7 of the type byte (hex digit 3) is set; raises the
// conversion error when digit 3 is no hex digit.
bool LevelBitSet(const QString& record);
// True when the function byte (digits 1-2) has bit 7 set (an input
// function); raises the conversion error when they are not hex.
bool IsInputFunction(const QString& record);
// Impulse-type toggle: for an input function hex digit 4 swaps 1<->2 and
// 3<->4 (any other digit stays); an output function's record comes back as
// it is. Raises the conversion error when digits 1-2 or 4 are not hex.
QString ToggledImpulse(const QString& record);
