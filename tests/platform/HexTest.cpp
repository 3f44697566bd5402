// Reading hex digits and hex text: the shared reader, and the edges each of
// its callers keeps (case, digits that are not hex, odd lengths).
#include <gtest/gtest.h>

#include "editor/Settings.core.h"
#include "link/PinFrm.h"
#include "platform/Errors.core.h"
#include "platform/Hex.core.h"
#include "tools/Firmware.core.h"

TEST(Hex, DigitValues) {
    struct Case {
        char32_t c;
        int any;   // AnyCase
        int upper; // UpperOnly
    };
    const Case cases[] = {{'0', 0, 0},
                          {'9', 9, 9},
                          {'A', 10, 10},
                          {'F', 15, 15},
                          {'a', 10, -1},
                          {'f', 15, -1},
                          {'G', -1, -1},
                          {'g', -1, -1},
                          {'/', -1, -1},
                          {':', -1, -1},
                          {'@', -1, -1},
                          {' ', -1, -1},
                          {0xFF10, -1, -1} /* fullwidth 0 */,
                          {0xE9, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(HexDigitValue(c.c), c.any) << unsigned(c.c);
        EXPECT_EQ(HexDigitValue(c.c, THexLetters::UpperOnly), c.upper) << unsigned(c.c);
    }
    EXPECT_EQ(HexDigitValue(char(0xC1)), -1); // a byte above 0x7F is no digit
}

TEST(Hex, WholeTexts) {
    struct Case {
        const char* text;
        bool any;
        bool upper;
    };
    const Case cases[] = {{"", true, true},        {"0123456789ABCDEF", true, true},
                          {"abcdef", true, false}, {"12G4", false, false},
                          {"12 4", false, false},  {"0x12", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsHexText(QString::fromLatin1(c.text)), c.any) << c.text;
        EXPECT_EQ(IsHexText(QString::fromLatin1(c.text), THexLetters::UpperOnly), c.upper)
            << c.text;
        EXPECT_EQ(IsHexText(QByteArray(c.text)), c.any) << c.text;
    }
}

TEST(Hex, PairsToBytes) {
    struct Case {
        const char* hex;
        qsizetype bad; // -1: every pair is hex
        const char* bytes;
    };
    const Case cases[] = {
        {"", -1, ""},        {"FE", -1, "FE"},  {"ff02077404", -1, "FF02077404"},
        {"FF0", -1, "FF"},   // an odd last digit is ignored
        {"FFG", -1, "FF"},   // and not looked at
        {"FFGG", 2, "keep"}, // Bytes is left as it was
        {"G0FF", 0, "keep"}, {"0G", 0, "keep"},
    };
    for (const Case& c : cases) {
        QByteArray bytes = QByteArray::fromHex("6B656570"); // "keep"
        EXPECT_EQ(HexPairsToBytes(QByteArray(c.hex), bytes), c.bad) << c.hex;
        const QByteArray expected = c.bad < 0 ? QByteArray::fromHex(c.bytes) : QByteArray(c.bytes);
        EXPECT_EQ(bytes, expected) << c.hex;
    }
}

// The callers' own rules around the shared reader.
TEST(Hex, CallersKeepTheirEdges) {
    // The settings file: the whole text, either case; empty or not hex is the
    // conversion error.
    EXPECT_EQ(SettingsHex(QStringLiteral("fF")), 255);
    EXPECT_THROW(SettingsHex(QString()), EConvertError);
    EXPECT_THROW(SettingsHex(QStringLiteral("1G")), EConvertError);
    // The PIN edits: upper case only, the first eight characters.
    EXPECT_TRUE(TPinFrm::IsHexPin(QStringLiteral("0123ABCDxyz")));
    EXPECT_FALSE(TPinFrm::IsHexPin(QStringLiteral("0123abcd")));
    // Firmware records: every character must be hex, an odd last digit too.
    EXPECT_EQ(Firmware::RecordBytes("S1ab0", 'R'), QByteArray("\x55R\xAB", 3));
    EXPECT_TRUE(Firmware::RecordBytes("S1abG", 'R').isNull());
    EXPECT_EQ(Firmware::RecordBytes("S1", 'R'), QByteArray("\x55R", 2));
}
