#pragma once
// The configuration image without the widgets: the layout of the line records
// and of the common parameters, the arithmetic that turns control values into
// image fields and back (time steps, channel and value masks, the display
// byte), the matching of line records against catalog templates, and the
// tables that name the controls of every line and parameter. The window code
// walks these tables, reads its controls, calls these functions and applies
// the results.
//
// Texts are counted in characters from 1, as the image is documented; a range
// that lies beyond the end of a shorter text is empty. Hex fields are read
// with SettingsHex, so a field that is no hex number raises EConvertError.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class TIniFile;
class TSettingsFile;

constexpr int LineCount = 8;
constexpr int LineRecordLength = 20; // 16 hex digits and four flags
constexpr int LineRecordDigits = 16;
constexpr int ParameterCount = 18;
constexpr int CommonParametersLength = 54; // 36 hex digits and 18 used-flags
constexpr int ParameterDigits = 36;

// The matching pass's template for a catalog name without a value.
inline const QString MissingTemplate = QStringLiteral("FFFFFFFFFFFFFFFFNNNN");

// Flag characters of a line record.
constexpr int FlagTimeOn = 17;
constexpr int FlagTimeOff = 18;
constexpr int FlagChannels = 19;

// Parameters with a meaning of their own.
constexpr int ParamCredit = 0;
constexpr int ParamStopTime = 7;
constexpr int ParamTimeoutWarning = 8;
constexpr int ParamTimeMultiplier = 9;
constexpr int ParamDipMode = 10;
constexpr int ParamDisplayType = 13;
constexpr int ParamDispData = 14;
constexpr int ParamSorterNum = 17;

// Layout steps of the time edits that do not depend on the line's type.
constexpr int FixedTimeStep = 5;
constexpr int FixedTimeMaximum = 1300;    // Time Off edits, Time On of Input 1
constexpr int TimerTimeOnMaximum = 65535; // type "04"
constexpr int OtherTimeOnMaximum = 1275;  // every other type

// ------------------------------------------------------------ text helpers

// Characters a to b (1-based, inclusive) of text; the part beyond the end is empty.
QString Chars(const QString& text, int a, int b);
// Characters from a to the end.
QString CharsFrom(const QString& text, int a);
// Two upper-case hex digits of a byte value, which is brought into 0..255
// first so that a field never grows beyond its two digits.
QString Hex2(int value);
// The byte at characters a and a+1, read as hex; EConvertError otherwise.
int ByteAt(const QString& text, int a);
// A flag character is on when it is "Y"; a missing character is off.
bool FlagOn(const QString& text, int position);
// text with the characters from position on replaced by value, the rest kept
// in place (a text shorter than position is joined as it stands).
QString ReplaceAt(const QString& text, int position, const QString& value);

// ------------------------------------------------------------ line records

// Function code (characters 1-2), type (3-4) and code and type (1-4).
inline QString FunctionCode(const QString& rec) {
    return Chars(rec, 1, 2);
}
inline QString LineType(const QString& rec) {
    return Chars(rec, 3, 4);
}
inline QString CodeAndType(const QString& rec) {
    return Chars(rec, 1, 4);
}

// What characters 5-8 of output lines 1 to 6 hold, by the function code.
enum class OutputField { Value, Channels, Warning, Zero };
OutputField OutputFieldOf(const QString& functionCode);

// The 16-bit masks of characters 5-8 (low byte first).
quint16 ChannelMaskOf(const std::array<bool, 16>& ticked); // bit k = channel k + 1
quint16 ValueMaskOf(int value);                            // (value + 0xFF00) mod 65536
quint16 WarningMaskOf(qint32 warningValue);                // 0xFF00 + low 8 bits

// Number of steps of a time edit: value / step to the nearest integer, halves
// to the even neighbour. A step below 1 counts as 1, a negative value as 0,
// and a count above 255 is stored as 255 (FF), so the field stays one byte.
int TimeSteps(int value, int step);

// The collected record of output line 1 to 6, of In 2/Out 7 and of Input 1
// (characters 1-4, 9-12 and 17-20 kept; Input 1 always gets "FF" Time Off).
QString CollectOutputLine(const QString& rec, quint16 mask, int onSteps, int offSteps);
QString CollectLine7(const QString& rec, int impulses, int onSteps, int offSteps);
QString CollectInput1(const QString& rec, int impulses, int onSteps);

// ------------------------------------------------------------ common parameters

// Parameter k (0..17) of the text: the byte at hex digits 2k+1, 2k+2.
int ParameterAt(const QString& common, int k);
// Used-flag of parameter k: character 37 + k is "Y".
bool ParameterUsed(const QString& common, int k);

// Byte 9: the multiplier (bits 0-6) and bit 7 for minutes.
quint8 TimeMultiplierByte(int multiplier, bool minutes);
// Byte 13: 0xFF for no display (item below 1), else the type code (item - 1)
// in the high nibble and the show value masked with the display data.
quint8 DisplayByte(int typeItem, qint32 showValue, quint8 displayDataMask);
// Byte 14: multiplier item x 16 + decimals; a list without a selection counts
// as its first item.
quint8 DispDataByte(int multiplierItem, int decimals);
// The 36 hex digits of the bytes followed by characters 37-54 of the old
// text, so that the used-flags stay as they were.
QString JoinCommonParameters(const std::array<int, ParameterCount>& bytes, const QString& old);

// The item of the display type list for byte 13 (t = its high nibble): item
// t + 1 when t is below the number of items, else item 0; -1 when t + 1 lies
// beyond the last item. t = 0 stands for item 1, as the collection writes it.
int DisplayTypeItem(int displayByte, int itemCount);

// Step, maximum and unit of the Time On edit of lines 1 to 7 by the line's
// type (exact text): "04" TimeBaseFactor x multiplier up to 65535 in seconds;
// "05" and "07" TimeBaseFactor up to 1275 in seconds; any other 5 up to 1275
// in milliseconds. A step computed as 0 is 1.
struct TimeOnScale {
    int step;
    int maximum;
    bool seconds;
};
TimeOnScale TimeOnScaleOf(const QString& type, int timeBaseFactor, int multiplier);

// ------------------------------------------------------------ line functions

// The record itself and its variants: V1 the other level (type byte XOR
// 0x80), V2 the other impulse direction (type digit 4 swapped 1<->2 and
// 3<->4), V3 both. Raises EConvertError when the type digits are not hex.
std::array<QString, 4> RecordVariants(const QString& rec);
// A template matches when its first four characters equal those of any variant.
bool TemplateMatches(const QString& templ, const std::array<QString, 4>& variants);
// A sorter line's record begins "0103" or "0183"; a time-out warning line's
// "0706" or "0786".
bool IsSorterRecord(const QString& rec);
bool IsWarningRecord(const QString& rec);
// The number of the highest set bit of the sorter mask (bit 0 counts 1), 0 for none.
int SorterNumber(quint8 mask);
// AllowedDipModes after a matched function with the "dip switches" text d.
QString AddDipModes(const QString& allowed, const QString& d);

// Reads the 16 hex digits of each line record and the 36 of the common
// parameters byte by byte, as the display reads them (ByteAt): the first
// that is not hex raises EConvertError.
void CheckImageDigits(const std::array<QString, LineCount>& records, const QString& common);

// The matching pass over the eight line records against the line-function
// catalog io.ini: for each line the first name of the search list (the list
// of In 2/Out 7: the "OUTPUTS" names, then the "INPUTS" names behind
// firstInputIndex) whose template matches the record or one of its
// variants. The result is filled as the pass goes: first every record is
// reset to its 16 digits and "NNNN" and the used-flags to "N", then line
// by line. A catalog or record value that cannot be converted raises its
// conversion error and leaves in the result what the pass had done by then.
struct TLineFunctions {
    // The first 16 digits of each record with the flags of its function
    // ("NNNN" when none matched).
    std::array<QString, LineCount> Records;
    // The parameter digits with the used-flags of the matched functions and
    // the sorter number of the sorter lines.
    QString CommonParameters;
    // The search list's item that matched each line, -1 for none, and that
    // function's note.
    std::array<int, LineCount> SearchItem{};
    std::array<QString, LineCount> Notes;
    quint8 DisplayDataMask = 0;
    QString AllowedDipModes;
};
void MatchLineFunctions(const TIniFile& io, const QStringList& searchNames, int firstInputIndex,
                        const std::array<QString, LineCount>& records,
                        const QString& commonParameters, TLineFunctions& result);

// What the display panel shows for the display type byte (parameter 13):
// the display type item (DisplayTypeItem), the show options and the display
// options byte ("dsp_opt") of that type's section, and the first show option
// whose value carries the byte's show code (1 to 14; none for 0 and 15).
// Every catalog value it takes is converted here, so an unusable one raises
// its conversion error before anything shows.
struct TShownDisplay {
    int TypeItem = -1;
    QStringList ShowOptions;
    quint8 DisplayOptions = 0xFF;
    int ShowItem = -1;
    qint32 ShowValue = 0;
};
TShownDisplay ShownDisplay(const TSettingsFile& settings, const QStringList& displayTypes,
                           int displayByte);

// ------------------------------------------------------------ glyphs and units

// Picture of an output's level button: "B1I" with bit 7 of the type set, else "B0I".
QString OutputLevelGlyph(int typeByte);
// Pictures of an input line's level and impulse-type buttons by its type
// byte; none for a type outside the table, an empty impulse picture leaves
// that button as it is.
struct InputGlyphs {
    QString level;
    QString impulse;
};
std::optional<InputGlyphs> InputLineGlyphs(int typeByte);
// Function "03" or "04" with a type of "04" or "07" once bit 7 is cleared.
// Raises EConvertError when the type digits are not hex.
bool IsMinuteCapable(const QString& rec);
// Type digits exactly "04", "05" or "07".
bool IsTimedType(const QString& type);

// The timeout warning check over lines 1 to 7. Returns the last violation
// found: i (1..7) for a type "04" line whose Time On is below the warning,
// 7 + i for a type "05" line whose Time On x Credit is below it, 0 for none.
struct TimedLine {
    QString type;
    bool timeOnVisible = false;
    int timeOn = 0;
};
int TimeoutViolation(const std::array<TimedLine, 7>& lines, bool warningVisible, int warning,
                     int credit);
// The corrected warning for a violation.
int TimeoutCorrection(const std::array<TimedLine, 7>& lines, int violation, int credit);

// ------------------------------------------------------------ control tables

// The controls of one line on the Configuration page, by their layout
// numbers (0 where the line has none).
struct LineControls {
    int holder; // Edit2..Edit9
    const char* presetKey;
    int functionList;  // ComboBox100..107
    int caption;       // Label69, Label72..78
    int note;          // Label126..133
    int levelButton;   // SpeedButton13..20
    int impulseButton; // SpeedButton5, SpeedButton21
    int timeOn, timeOnUnit;
    int timeOff, timeOffUnit;
    int valueEdit;   // SpinEdit41..46
    int warningList; // ComboBox94..99
    int lowPanel;    // channels 1-8 (CheckBox firstBox .. +7)
    int highPanel;   // channels 9-16 (CheckBox firstBox + 8 .. +15)
    int firstBox;
    int impulseCount, impulseLabel;
};
extern const std::array<LineControls, LineCount> LineControlTable;

// The parameters that one spin edit holds as its value, with the edit's
// caption and unit labels, the limits of the layout and whether the used-flag
// shows them. The Stop time's minimum comes from the settings file.
struct ParameterControl {
    int k;
    int spinEdit;
    int caption; // 0: none here
    int unit;    // 0: none
    int minimum;
    int maximum;
    bool shownByFlag;
};
extern const std::array<ParameterControl, 14> ParameterControlTable;
