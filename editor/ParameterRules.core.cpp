/*
 * Pure functions behind the common-parameter handlers: each takes the current control values and
 * returns a correction, a unit text or a refusal decision, without touching any widget. Texts are
 * fetched by number through LoadText. A record's line type is read from its third and fourth
 * characters.
 */
#include "editor/ParameterRules.core.h"

#include <QStringList>

#include "widgets/ResourceLocalizer.core.h"

// Example: credit 10 with levels 5 and 8 gives (10, 10); credit 10 with levels 12 and 11 gives
// (12, 12). Levels already in order come back unchanged.
std::pair<int, int> RaisedBonusLevels(int credit, int bonus1Level, int bonus2Level) {
    if (bonus1Level < credit) bonus1Level = credit;
    if (bonus2Level < bonus1Level) bonus2Level = bonus1Level;
    return {bonus1Level, bonus2Level};
}

QString StopTimeUnit(int value) {
    return value < 255 ? QStringLiteral("s") : LoadText(106);
}

QString FraudInhibitUnit(int value) {
    if (value == 0) return LoadText(106);
    if (value == 255) return LoadText(108);
    return QStringLiteral("s");
}

std::optional<int> CappedTimeOn(const QString& record, int timeOn, int multiplier) {
    // A multiplier of 0 or below yields no cap, so the division below never divides by zero.
    if (record.mid(2, 2) != QLatin1String("04") || multiplier <= 0) return std::nullopt;
    // The division is done in floating point so that a fraction just over 255 is caught: Time On
    // 511 with multiplier 2 gives 255.5 and is capped to 510, while integer division would give
    // 255 and let it pass.
    if (double(timeOn) / double(multiplier) > 255.0) return multiplier * 255;
    return std::nullopt;
}

bool ImpulseHintNeeded(int count, const TLineRecords& records) {
    if (count == 1) return false;
    for (int l = 0; l < 7; ++l) {
        const QString head = records[size_t(l)].left(4);
        if (head == QLatin1String("0606") || head == QLatin1String("0686")) return false;
    }
    return true;
}

bool DisplayTypeRefused(int item, quint8 displayDataMask) {
    // Item 0 is never refused, and any nonzero mask allows every item.
    return displayDataMask == 0 && item > 0;
}

QList<int> MissingDisplayData(int need, quint8 displayDataMask) {
    static const int names[3] = {89, 314, 297};
    QList<int> missing;
    for (int bit = 0; bit < 3; ++bit)
        if ((need & (1 << bit)) && !(displayDataMask & (1 << bit))) missing << names[bit];
    return missing;
}

QString MissingDisplayDataText(const QList<int>& missing) {
    QStringList names;
    for (int n : missing)
        names << LoadText(n);
    // An empty list yields text 169 on its own.
    return LoadText(169) + names.join(QStringLiteral(" and "));
}

bool DipModeAllowed(const QString& code, const QString& allowedDipModes) {
    return OccursIn(code, allowedDipModes);
}
