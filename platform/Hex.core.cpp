/*
 * Converts hex digits to values and checks or decodes hex text; IsHexText and HexPairsToBytes both
 * rest on HexDigitValue, which gives -1 for any character that is not a digit.
 */
#include "platform/Hex.core.h"

int HexDigitValue(char32_t c, THexLetters letters) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    // Lower-case letters count only for AnyCase; with UpperOnly, 'a' gives -1.
    if (letters == THexLetters::AnyCase && c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    return -1;
}

bool IsHexText(QStringView text, THexLetters letters) {
    for (const QChar c : text)
        if (HexDigitValue(char32_t(c.unicode()), letters) < 0) return false;
    return true;
}

bool IsHexText(QByteArrayView text, THexLetters letters) {
    for (const char c : text)
        if (HexDigitValue(c, letters) < 0) return false;
    return true;
}

qsizetype HexPairsToBytes(QByteArrayView hex, QByteArray& bytes) {
    QByteArray out;
    out.reserve(hex.size() / 2);
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = HexDigitValue(hex[i]);
        const int lo = HexDigitValue(hex[i + 1]);
        // Returns before bytes is assigned, so it stays as it was; "4G" fails at position 0.
        if (hi < 0 || lo < 0) return i;
        out.append(char(hi * 16 + lo));
    }
    bytes = out;
    return -1;
}
