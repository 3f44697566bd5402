/*
 * Converts numbers to fixed-width upper-case hex and binary digit texts and back. Digits writes
 * the low bits of a value from the right, and Trimmed strips leading zeros from the result.
 */
#include "widgets/umEdit.core.h"

#include "platform/Hex.core.h"

// Fills count digits from the right, each taking the low bitsPerDigit bits; higher bits are
// dropped, so 0x1A3 with 4 bits and 2 digits gives "A3".
static QString Digits(std::uint32_t v, int bitsPerDigit, int count) {
    static const char hex[] = "0123456789ABCDEF";
    QString s(count, QLatin1Char('0'));
    const std::uint32_t mask = (1u << bitsPerDigit) - 1;
    for (int i = count - 1; i >= 0; --i) {
        s[i] = QLatin1Char(hex[v & mask]);
        v >>= bitsPerDigit;
    }
    return s;
}

static QString Trimmed(QString s) {
    int i = 0;
    // Stops before the last character, so "00000000" becomes "0" and never an empty text.
    while (i < s.size() - 1 && s[i] == QLatin1Char('0'))
        ++i;
    return s.mid(i);
}

QString ByteToHex(std::uint8_t b) {
    return Digits(b, 4, 2);
}
QString WordToHex(std::uint16_t w) {
    return Digits(w, 4, 4);
}
QString IntToHexTrimmed(std::int32_t n) {
    return Trimmed(Digits(static_cast<std::uint32_t>(n), 4, 8));
}

std::int32_t HexToInt(const QString& s, bool* ok) {
    std::uint32_t v = 0;
    bool good = true;
    for (QChar qc : s) {
        const int d = HexDigitValue(char32_t(qc.unicode()));
        if (d < 0) good = false;
        // A bad character adds a 0 digit, so "1G" reads as 0x10.
        v = (v << 4) | std::uint32_t(d < 0 ? 0 : d);
    }
    if (ok) *ok = good;
    return static_cast<std::int32_t>(v);
}

QString ByteToBin(std::uint8_t b) {
    return Digits(b, 1, 8);
}
QString WordToBin(std::uint16_t w) {
    return Digits(w, 1, 16);
}
QString IntToBinTrimmed(std::int32_t n) {
    return Trimmed(Digits(static_cast<std::uint32_t>(n), 1, 32));
}

std::int32_t BinToInt(const QString& s) {
    std::uint32_t v = 0;
    for (QChar c : s)
        v = (v << 1) | (c == QLatin1Char('1') ? 1u : 0u);
    return static_cast<std::int32_t>(v);
}
