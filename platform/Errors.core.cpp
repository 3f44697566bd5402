#include "platform/Errors.core.h"

#include <cstdint>

#include "platform/Hex.core.h"

// Decimal, or hexadecimal after "$" or "0x"/"0X"; an optional sign; leading
// blanks are skipped, anything after the digits (trailing blanks included)
// makes the text invalid. Hexadecimal texts take up to 32 bits and are read
// as a two's complement integer ("$FFFFFFFF" is -1); decimal texts must lie
// in the int range.
int StrToInt(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == QLatin1Char('$')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    if (i >= n) throw EConvertError(text);
    std::uint64_t value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        const int digit =
            hex ? HexDigitValue(char32_t(c)) : (c >= u'0' && c <= u'9' ? int(c - u'0') : -1);
        if (digit < 0) throw EConvertError(text);
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (value > (hex ? 0xFFFFFFFFull : 0x80000000ull)) throw EConvertError(text);
    }
    if (hex) {
        const auto bits = static_cast<std::uint32_t>(value);
        const auto result = static_cast<std::int32_t>(negative ? (0u - bits) : bits);
        return result;
    }
    if (!negative && value > 0x7FFFFFFFull) throw EConvertError(text);
    const auto v = static_cast<std::int64_t>(value);
    return static_cast<int>(negative ? -v : v);
}
