#include "editor/LineRules.core.h"

#include "editor/Settings.core.h"
#include "platform/Errors.core.h"
#include "platform/Hex.core.h"
#include "platform/IniFile.core.h"

namespace {

const QString kOutputs = QStringLiteral("OUTPUTS");

// The 18 parameter keys of the catalog in the order of the common parameters.
const char* const kParameterKeys[18] = {
    "Credit",       "Bonus1lev",    "Bonus1val",       "Bonus2lev",        "Bonus2val",
    "Bonus time",   "Rest time",    "Stop time",       "Time out warning", "Time multiplyer",
    "DIP sw mode",  "Mult val",     "Multiprice mode", "Display type",     "Disp data",
    "Disp options", "Inhibit time", "Sorter num"};

// A code or value of the catalog: at least one hex digit, nothing else.
bool IsHexCode(const QString& text) {
    return !text.isEmpty() && IsHexText(text);
}

// One hex digit of a record (1-based position), as the conversion reads it.
int HexDigitAt(const QString& record, int position) {
    return SettingsHex(record.mid(position - 1, 1));
}

} // namespace

bool OccursIn(const QString& part, const QString& text) {
    return !part.isEmpty() && text.contains(part);
}

TLineAssignment AssignLineFunctionRules(const QString& ioPath, int Line, const QString& Section,
                                        const QString& Function, const TLineRecords& records,
                                        const QString& commonParameters,
                                        const QStringList& OutputNames) {
    const TIniFile io(ioPath);
    TLineAssignment result;
    result.Records = records;
    result.CommonParameters = commonParameters;

    const QString code = io.ReadString(Section, Function, QString());
    auto otherLines = [&](auto&& test) {
        for (int l = 1; l <= 8; ++l)
            if (l != Line && test(records[size_t(l - 1)].left(2))) return true;
        return false;
    };

    // Solo: no other line may have this function's code.
    if (io.ReadString(Function, QStringLiteral("Solo"), QStringLiteral("0")) ==
            QLatin1String("1") &&
        otherLines([&](const QString& other) { return other == code.left(2); })) {
        result.RefusalText = 322;
        return result;
    }
    // Conflict: no other line's code may occur in the text.
    const QString conflict = io.ReadString(Function, QStringLiteral("Conflict"), QString());
    if (!conflict.isEmpty() &&
        otherLines([&](const QString& other) { return OccursIn(other, conflict); })) {
        result.RefusalText = 323;
        return result;
    }
    // Must have: every code of the text on another line first.
    const QString mustHave = io.ReadString(Function, QStringLiteral("Must have"), QString());
    for (int i = 0; i + 1 < mustHave.size(); i += 2) {
        const QString needed = mustHave.mid(i, 2);
        if (!otherLines([&](const QString& other) { return other == needed; })) {
            result.RefusalText = 324;
            return result;
        }
    }
    // Cannot change input: an input line whose code an output function on
    // lines 1..7 needs stays as it is. The function of a line is found by
    // an exact match of the template's first four characters.
    if (Line == 7 || Line == 8) {
        const QString current = records[size_t(Line - 1)].left(2);
        for (int l = 1; l <= 7; ++l) {
            const QString head = records[size_t(l - 1)].left(4);
            for (int i = 1; i < OutputNames.size(); ++i) {
                const QString& name = OutputNames[i];
                if (io.ReadString(kOutputs, name, QStringLiteral("0000")).left(4) != head) continue;
                if (OccursIn(current,
                             io.ReadString(name, QStringLiteral("Must have"), QString()))) {
                    result.RefusalText = 325;
                    return result;
                }
            }
        }
    }

    // Apply. The catalog entry is checked first, so a bad entry changes nothing.
    if (code.size() < 16 || !IsHexCode(code.left(16)))
        throw EConvertError(QStringLiteral("$") + code);
    QString params = commonParameters;
    for (int k = 0; k < 18; ++k) {
        const QString v =
            io.ReadString(Function, QString::fromLatin1(kParameterKeys[k]), QStringLiteral("FFN"));
        const QString value = v.left(2);
        if (value.size() < 2 || value == QLatin1String("FF")) continue;
        if (!IsHexCode(value)) throw EConvertError(QStringLiteral("$") + value);
        params = params.left(2 * k) + value + params.mid(2 * k + 2);
    }
    result.CommonParameters = params;
    result.Records[size_t(Line - 1)] = code;
    result.Note = io.ReadString(Function, QStringLiteral("Note"), QString());
    return result;
}

QString ToggledLevel(const QString& record) {
    int d = HexDigitAt(record, 3);
    d = (d & 8) ? (d & 7) : (d | 8);
    return record.left(2) + QString::number(d, 16).toUpper() + record.mid(3);
}

bool LevelBitSet(const QString& record) {
    return (HexDigitAt(record, 3) & 8) != 0;
}

bool IsInputFunction(const QString& record) {
    return (SettingsHex(record.left(2)) & 0x80) != 0;
}

QString ToggledImpulse(const QString& record) {
    int e = HexDigitAt(record, 4);
    if (IsInputFunction(record)) {
        static const int swapped[] = {0, 2, 1, 4, 3};
        if (e >= 1 && e <= 4) e = swapped[e];
    }
    return record.left(3) + QString::number(e, 16).toUpper() + record.mid(4);
}
