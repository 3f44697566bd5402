#pragma once
// Conversions between numbers and their hexadecimal and binary texts, used by
// the number entries. Upper-case digits, no sign.
#include <QString>
#include <cstdint>

QString ByteToHex(std::uint8_t b);  // 2 hex digits
QString WordToHex(std::uint16_t w); // 4 hex digits
// The 8 hex digits of n without leading zeros ("0" for 0, "FFFFFFFF" for -1).
QString IntToHexTrimmed(std::int32_t n);
// s read as hexadecimal, digits in either case; "" gives 0; more than 8 digits
// wrap in 32 bits. A character that is no hex digit counts as 0 and clears
// *ok when given (else *ok is set).
std::int32_t HexToInt(const QString& s, bool* ok = nullptr);

QString ByteToBin(std::uint8_t b);  // 8 binary digits, bit 7 first
QString WordToBin(std::uint16_t w); // 16 binary digits
// The 32 binary digits of n without leading zeros, at least one digit.
QString IntToBinTrimmed(std::int32_t n);
// s read as binary: each "1" counts, every other character counts as 0; ""
// gives 0. More than 32 digits wrap in 32 bits.
std::int32_t BinToInt(const QString& s);
