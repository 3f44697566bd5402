// The widget-free rules of the statistics slots.
#include <gtest/gtest.h>

#include "exchange/Statistics.core.h"
#include "platform/Errors.core.h"

namespace {

// Joins the parts and pads them with "000000" groups until the text is at least 120 characters,
// which is 20 slots of six hex digits each. Four six-digit parts give 24 characters, so 16 groups
// are added; no parts at all give 120 zeros.
QString Counters(std::initializer_list<const char*> parts) {
    QString text;
    for (const char* s : parts)
        text += QString::fromLatin1(s);
    while (text.size() < 120)
        text += QStringLiteral("000000");
    return text;
}

// Slot n is read from the six digits that start at 6*(n-1). Slot 1 is "000100", which is 256, and
// lower-case digits are accepted. The cut text is 117 characters long, so slot 20, which starts at
// 114, has only "012".
TEST(StatisticsCore, CounterOfSlot) {
    const QString c = Counters({"000100", "FFFFFF", "012345", "abcdef"});
    EXPECT_EQ(StatCounterOf(c, 1), 256u);
    EXPECT_EQ(StatCounterOf(c, 2), 16777215u);
    EXPECT_EQ(StatCounterOf(c, 3), 0x012345u);
    EXPECT_EQ(StatCounterOf(c, 4), 0xABCDEFu);
    EXPECT_EQ(StatCounterOf(c, 20), 0u);
    // A text that ends inside the last slot gives the digits it has there.
    const QString cut = Counters({}).left(114) + QStringLiteral("012");
    EXPECT_EQ(StatCounterOf(cut, 20), 0x012u);
    EXPECT_EQ(StatCountersOf(cut)[19], 0x012u);
}

// Each message quotes '$' followed by whatever digits the slot has. An empty text, or a text cut
// at 114, gives "'$'". Cutting at 117 and adding "G" gives "'$000G'".
TEST(StatisticsCore, CounterThatIsNoNumber) {
    const struct {
        QString text;
        int slot;
        const char* quoted;
    } rows[] = {
        {QString(), 1, "'$' is not a valid integer value"},
        {Counters({"00010G"}), 1, "'$00010G' is not a valid integer value"},
        {Counters({}).left(114), 20, "'$' is not a valid integer value"},
        {Counters({}).left(117) + QStringLiteral("G"), 20, "'$000G' is not a valid integer value"},
    };
    for (const auto& r : rows) {
        try {
            StatCounterOf(r.text, r.slot);
            ADD_FAILURE() << "no error for slot " << r.slot;
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), r.quoted);
        }
    }
}

// The match is exact text against the item values, and the first match wins: "01" sits at items 1
// and 3, so the result is 1.
TEST(StatisticsCore, OptionSelectsFirstMatchingItem) {
    const QStringList values = {"FF", "01", "0a", "01", ""};
    EXPECT_EQ(StatOptionIndex(values, QStringLiteral("01")), 1);
    EXPECT_EQ(StatOptionIndex(values, QStringLiteral("FF")), 0);
    // Letter case counts: a lower-case settings value never matches.
    EXPECT_EQ(StatOptionIndex(values, QStringLiteral("0A")), 0);
    EXPECT_EQ(StatOptionIndex(values, QStringLiteral("0a")), 2);
    // A byte no item carries selects item 0; an empty list selects nothing.
    EXPECT_EQ(StatOptionIndex(values, QStringLiteral("7E")), 0);
    EXPECT_EQ(StatOptionIndex({}, QStringLiteral("01")), -1);
    // StatOptionOf takes the two digits of slot 3 at characters 4–5. An empty text gives an empty
    // result.
    EXPECT_EQ(StatOptionOf(QStringLiteral("0102030405"), 3), QStringLiteral("03"));
    EXPECT_EQ(StatOptionOf(QString(), 3), QString());
}

// Slot n sets bit n-1. Slot 3 at characters 4–5 sets bit 2, and slot 20 at 38–39 sets bit 19.
TEST(StatisticsCore, ChangedMask) {
    const QString before = QStringLiteral("FF").repeated(20);
    QString after = before;
    after.replace(4, 2, QStringLiteral("03"));  // slot 3
    after.replace(38, 2, QStringLiteral("01")); // slot 20
    EXPECT_EQ(StatChangedMaskOf(before, after), (1u << 2) | (1u << 19));
    EXPECT_EQ(StatChangedMaskOf(before, before), 0u);
    // Before the first read the holder is empty: nothing counts as changed.
    EXPECT_EQ(StatChangedMaskOf(QString(), after), 0u);
    // A before-text of 38 characters against an after-text of 40 characters yields no changed
    // bits.
    EXPECT_EQ(StatChangedMaskOf(before.left(38), after), 0u);
    // Exact text: "0a" and "0A" differ.
    QString lower = before;
    lower.replace(0, 2, QStringLiteral("0a"));
    QString upper = before;
    upper.replace(0, 2, QStringLiteral("0A"));
    EXPECT_EQ(StatChangedMaskOf(upper, lower), 1u);
}

// The 40 hex digits become 20 bytes, and lower-case "0a" is read as 0x0A.
TEST(StatisticsCore, OptionBytes) {
    QString text = QStringLiteral("FF").repeated(20);
    text.replace(0, 2, QStringLiteral("0a"));
    const QByteArray bytes = StatOptionBytes(text);
    ASSERT_EQ(bytes.size(), 20);
    EXPECT_EQ(quint8(bytes[0]), 0x0A);
    EXPECT_EQ(quint8(bytes[19]), 0xFF);

    // A value of one digit or three would shift every option behind it.
    const QString bad[] = {QStringLiteral("1") + QStringLiteral("FF").repeated(19),
                           QStringLiteral("FF").repeated(20) + QStringLiteral("0"),
                           QStringLiteral("G1") + QStringLiteral("FF").repeated(19), QString()};
    // Every bad case throws: a text of 39 or 41 characters, a non-hex digit, or an empty text.
    for (const QString& b : bad)
        EXPECT_THROW(StatOptionBytes(b), EConvertError) << b.toStdString();
}

// A name ending in ".xls" in any letter case is kept as it is. Anything else gets ".xls" appended,
// including a bare "xls" with no dot and ".xlsx".
TEST(StatisticsCore, ExportFileName) {
    const struct {
        const char* chosen;
        const char* used;
    } rows[] = {
        {"/tmp/a.xls", "/tmp/a.xls"},
        {"/tmp/a.Xls", "/tmp/a.Xls"},
        {"/tmp/a.XLS", "/tmp/a.XLS"},
        {"/tmp/a.xlsx", "/tmp/a.xlsx.xls"},
        {"/tmp/stats", "/tmp/stats.xls"},
        {"/tmp/a.txt", "/tmp/a.txt.xls"},
        {"xls", "xls.xls"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(StatExportFileName(QString::fromLatin1(r.chosen)), QString::fromLatin1(r.used));
}

// Lays out 1, the data count, 2, the header, then the data, and ends with a byte that makes all
// bytes sum to 0 mod 256. For example, Reply({}) sums 01+00+02+00 = 3, so the check byte is FD.
QByteArray Reply(std::initializer_list<quint8> data, quint8 header = 0) {
    QByteArray r;
    r.append(char(1));
    r.append(char(data.size()));
    r.append(char(2));
    r.append(char(header));
    for (quint8 d : data)
        r.append(char(d));
    quint8 sum = 0;
    for (char c : r)
        sum = quint8(sum + quint8(c));
    r.append(char(quint8(0x100 - sum)));
    return r;
}

// The bytes 01 02 03 are taken low byte first as 0x030201, which is 197121. FF FF FF gives the
// "not programmed" text passed in.
TEST(StatisticsCore, SerialText) {
    const QByteArray np = "not programmed";
    EXPECT_EQ(StatSerialText(0, Reply({0xFF, 0xFF, 0xFF}), np), np);
    EXPECT_EQ(StatSerialText(0, Reply({0x01, 0x02, 0x03}), np), QByteArray("197121"));
    EXPECT_EQ(StatSerialText(0, Reply({0x00, 0x00, 0x00}), np), QByteArray("0"));
    // No good reply: an empty text.
    EXPECT_EQ(StatSerialText(2, QByteArray(), np), QByteArray(""));
    // A nonzero first argument, a reply with only two data bytes, or header 5 all give an empty
    // text.
    EXPECT_EQ(StatSerialText(1, Reply({1, 2, 3}), np), QByteArray(""));
    EXPECT_EQ(StatSerialText(0, Reply({1, 2}), np), QByteArray(""));
    EXPECT_EQ(StatSerialText(0, Reply({}, 5), np), QByteArray(""));
}

// The reply's data bytes come back as the product code text.
TEST(StatisticsCore, ProductCodeText) {
    EXPECT_EQ(StatProductCodeText(0, Reply({'Q', 'V', '3', '6'})), QByteArray("QV36"));
    EXPECT_EQ(StatProductCodeText(2, QByteArray()), QByteArray(""));
    EXPECT_EQ(StatProductCodeText(0, Reply({}, 5)), QByteArray(""));
}

} // namespace
