#pragma once
// The settings file qv36.ini: every section and key the program reads or
// writes, with the reader's default and its conversion. Each reader opens the
// file by its path and releases it again, so an edit of the file takes effect
// at the next read. A missing file reads as empty sections and all defaults.
#include <QString>
#include <QStringList>
#include <array>

// "hex": the text with a "$" in front converted as a hexadecimal integer of
// up to 8 digits of either case (32 bits, as a signed integer). Throws
// EConvertError quoting the text with its "$" for an empty text or any other
// character.
qint32 SettingsHex(const QString& text);
// "decimal": the text converted as a decimal integer (optional sign). Throws
// EConvertError quoting the text.
qint32 SettingsDecimal(const QString& text);
// TimeBaseFactor of a "Time base" value: value / 150 rounded to the nearest
// integer, halves to the even neighbour, taken as its low 16 bits.
quint16 TimeBaseFactorOf(qint32 timeBase);

class TSettingsFile {
public:
    explicit TSettingsFile(const QString& path);
    QString Path() const { return m_path; }
    bool Exists() const;

    // Plain access: a key list in file order, a value with its default (the
    // default only for a missing key; a present empty value reads as empty).
    QStringList KeyList(const QString& section) const;
    QString Value(const QString& section, const QString& key, const QString& def) const;

    // [SETTINGS]
    int StopTimeMin() const;        // "Stop time min", default "05", hex
    quint8 ccTalkAddr() const;      // "ccTalkAddr", default "02", hex, low 8 bits
    QString ComPort() const;        // "ComPort", default "COM3", as text
    quint16 TimeBaseFactor() const; // "Time base", default "0096"

    // [SUPPORTED TYPES]: key names; a type is supported when it equals one
    // of them exactly (case counts).
    QStringList SupportedTypes() const;
    bool IsSupportedType(const QString& type) const;
    // The same test against a list read before.
    static bool IsListedType(const QStringList& types, const QString& type);

    // [Configurations] and the preset sections.
    QStringList PresetNames() const;
    static const std::array<const char*, 8> LineKeys;       // "Output1" .. "Input1"
    static const std::array<const char*, 18> ParameterKeys; // "Credit" .. "sorter num"
    // The eight line records of a preset as they stand (default empty).
    std::array<QString, 8> PresetLineRecords(const QString& name) const;
    // The 18 parameter texts (default "00" each) joined as they stand.
    QString PresetParameters(const QString& name) const;

    // True when a section of this name is read as something else than a
    // configuration preset: a fixed section ("SETTINGS", the name lists,
    // "COIN PROG", "BASE_" and one character), the section of a separator
    // preset or a display type, or any other section of the file that is
    // not a preset of [Configurations]. Names are compared as the file
    // compares them (SameIniName).
    bool IsCatalogSection(const QString& name) const;

    // [Separators] and the separator preset sections.
    QStringList SeparatorNames() const;
    QString SeparatorSorterNum(const QString& name) const; // default "08", unchanged
    // "Out4", "Out5" or "Out6" (output 4..6) of a separator preset.
    QString SeparatorOutput(const QString& name, int output, const QString& def) const;

    // [Displays] and the display type sections.
    QStringList DisplayTypes() const;
    // The key names of the display type's section without the last key.
    QStringList DisplayShowOptions(const QString& display) const;
    // Hex value of a show option (or "Not programmed") with the reader's default.
    qint32 ShowOptionValue(const QString& display, const QString& option, const QString& def) const;
    // "dsp_opt": the first 2 characters of its value (default "FF") as hex, low 8 bits.
    quint8 DisplayOptions(const QString& display) const;

    // Name lists with values: the value text of a name with the reader's default.
    QStringList CountryNames() const;
    QString CountryCode(const QString& name, const QString& def) const;
    QStringList DipSwitchModes() const;
    QString DipSwitchModeValue(const QString& name, const QString& def) const;
    QStringList StatisticOptions() const;
    QString StatisticOptionValue(const QString& name, const QString& def) const;
    QStringList Warnings() const;
    QString WarningValue(const QString& name, const QString& def) const;

    // [COIN PROG] "MIN_INSERTION", default "0F", hex.
    int MinInsertion() const;
    // "BASE_" + the character 48 + version (mod 256): "AM1_ADD" .. "DIM_ADD",
    // default "0", decimal, low 8 bits.
    static QString BaseSectionName(quint8 databaseVersion);
    std::array<quint8, 6> BaseAdditions(quint8 databaseVersion) const;

    // Writer after an identification that passed the device-type test:
    // "ccTalkAddr" as 2 upper-case hex digits, then "ComPort", in one write of
    // the file (both or, when the write fails, neither).
    void WriteLinkSettings(quint8 deviceAddress, const QString& portName);
    // "Set as standard configuration": seven empty lines (CR LF) appended to
    // the file, then "Configurations" name=1 and the preset's section with the
    // first 16 characters of the line records and the 18 parameters
    // (characters 2k+1, 2k+2 of commonParameters). Throws EFileError when the
    // file cannot be appended to (a missing file); nothing is written then.
    void SavePreset(const QString& name, const std::array<QString, 8>& lineRecords,
                    const QString& commonParameters);

private:
    QString m_path;
};
