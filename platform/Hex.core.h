#pragma once
// Reading hex digits and hex text: the one place for every reader of hex in
// the program (the link, the settings file, the line catalog, the password
// and PIN edits, firmware files). Each caller keeps its own rules for what
// surrounds the digits (empty text, odd length, the error it raises).
#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

enum class THexLetters {
    AnyCase,   // a-f and A-F
    UpperOnly, // A-F only
};

// Value of one hex digit, -1 for any other character.
int HexDigitValue(char32_t c, THexLetters letters = THexLetters::AnyCase);
inline int HexDigitValue(char c, THexLetters letters = THexLetters::AnyCase) {
    return HexDigitValue(char32_t(uchar(c)), letters);
}

// True when every character is a hex digit; an empty text is true.
bool IsHexText(QStringView text, THexLetters letters = THexLetters::AnyCase);
bool IsHexText(QByteArrayView text, THexLetters letters = THexLetters::AnyCase);

// The bytes of the first (length div 2) pairs of hex digits, in order, either
// case; an odd last character is not looked at. Returns -1 and sets Bytes
// when every pair is hexadecimal; otherwise the position of the first pair
// that is not, and Bytes is left as it was.
qsizetype HexPairsToBytes(QByteArrayView hex, QByteArray& bytes);
