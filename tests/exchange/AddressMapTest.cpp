// The address table, the block areas of a transfer and the line merge of
// File Open, without windows.
#include <gtest/gtest.h>

#include <QSet>

#include "exchange/AddressMap.core.h"
#include "link/NVMemory.core.h"
#include "platform/Errors.core.h"

// The test reads each image part's items and checks their count, the first and last address texts,
// and each item's size and section. The seven counts add up to 84 (16+8+18+1+1+20+20), and this
// must equal AddressMapItems, so the parts cover the whole table. The set then catches any address
// listed twice. Spacing follows size: the 20 counters of 3 bytes end at 0x0800 + 19·3 = 0x0839.
TEST(AddressMap, AddressTextsSizesAndSections) {
    struct Row {
        TImagePart part;
        int count;
        const char* first;
        const char* last;
        int size;
        quint8 section;
    };
    const Row rows[] = {
        {TImagePart::Channel, 16, "0x0600", "0x06F0", 16, 0x01},
        {TImagePart::LineRecord, 8, "0x0700", "0x0738", 8, 0x02},
        {TImagePart::Parameter, 18, "0x07A0", "0x07B1", 1, 0x02},
        {TImagePart::CountryCodes, 1, "0x07B2", "0x07B2", 8, 0x02},
        {TImagePart::ModeByte, 1, "0x0747", "0x0747", 1, 0x04},
        {TImagePart::StatOption, 20, "0x07EA", "0x07FD", 1, 0x08},
        {TImagePart::StatCounter, 20, "0x0800", "0x0839", 3, 0x08},
    };
    int total = 0;
    for (const Row& r : rows) {
        const QList<TMapItem> items = AddressMapPart(r.part);
        // ASSERT returns from the test on a wrong count, so first() and last() are never called on
        // a list that is too short or empty.
        ASSERT_EQ(items.size(), r.count);
        EXPECT_EQ(MapAddressText(items.first().Address), r.first);
        EXPECT_EQ(MapAddressText(items.last().Address), r.last);
        for (const TMapItem& it : items) {
            EXPECT_EQ(it.Size, r.size);
            EXPECT_EQ(it.Section, r.section);
        }
        total += r.count;
    }
    EXPECT_EQ(total, int(AddressMapItems().size()));
    // Counters one every three addresses, channels every 16, lines every 8.
    EXPECT_EQ(MapAddressText(AddressMapPart(TImagePart::StatCounter)[1].Address), "0x0803");
    // Channel 10 sits at 0x0600 + 10·16 = 0x06A0.
    EXPECT_EQ(MapAddressText(AddressMapPart(TImagePart::Channel)[10].Address), "0x06A0");
    EXPECT_EQ(MapAddressText(AddressMapPart(TImagePart::LineRecord)[7].Address), "0x0738");
    QSet<quint16> seen;
    for (const TMapItem& it : AddressMapItems()) {
        EXPECT_FALSE(seen.contains(it.Address)) << it.Address;
        seen.insert(it.Address);
    }
}

// CheckHexPairs reads `pairs` two-digit hex values from the start of the text and throws
// EConvertError naming the faulty pair. The 15-digit row fails on its eighth pair "0", and "8101"
// fails on its third pair, where nothing is left. A row with nullptr expects no throw.
TEST(AddressMap, HexPairsOfAnItemText) {
    const struct {
        const char* text;
        int pairs;
        const char* error; // nullptr: the pairs are taken
    } rows[] = {
        {"0100FFFF0000FF05", 8, nullptr},
        {"0100ffff0000ff05NNNY", 8, nullptr}, // lower case; what follows is not looked at
        {"0100FFFF0000FF0", 8, "'$0' is not a valid integer value"},
        {"8101", 8, "'$' is not a valid integer value"},
        {"0100FFFF0000ZZ05", 8, "'$ZZ' is not a valid integer value"},
        {"G1", 1, "'$G1' is not a valid integer value"},
        {"-1", 1, "'$-1' is not a valid integer value"},
        {"7E", 1, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        try {
            CheckHexPairs(QString::fromLatin1(r.text), r.pairs);
            EXPECT_EQ(r.error, nullptr);
        } catch (const EConvertError& e) {
            // A row that expects no error compares against "no error", so an unexpected exception
            // fails and shows its message.
            EXPECT_STREQ(e.what(), r.error ? r.error : "no error");
        }
    }
}

// A parameter text holds 18 two-digit hex values followed by 18 flag characters. Index i addresses
// characters 2i and 2i+1, so index 5 is "06" at offset 10, and MergeParameter puts the first two
// characters of its text there.
TEST(AddressMap, CommonParameterDigits) {
    const QString p = QStringLiteral("0102030405060708090A0B0C0D0E0F101112") + QString(18, 'N');
    EXPECT_EQ(ParameterDigits(p, 0), "01");
    EXPECT_EQ(ParameterDigits(p, 17), "12");
    QString q = MergeParameter(p, 5, QStringLiteral("AB"));
    EXPECT_EQ(q.mid(10, 2), "AB");
    EXPECT_EQ(q.size(), p.size());
    // Only the first two characters of "ABCD" are used: offsets 8–13 read "05", then "AB", then
    // the untouched "07".
    EXPECT_EQ(MergeParameter(p, 5, QStringLiteral("ABCD")).mid(8, 6), "05AB07");
    // A text of fewer than two characters keeps the digits.
    EXPECT_EQ(MergeParameter(p, 5, QStringLiteral("A")), p);
    EXPECT_EQ(MergeParameter(p, 5, QString()), p);
    // The text keeps its length.
    EXPECT_EQ(MergeParameter(QStringLiteral("0102"), 5, QStringLiteral("AB")), "0102");
}

// Eight hex pairs become eight characters and back. Input with bad digits, with too few pairs, or
// that is empty throws instead of returning a partial result.
TEST(AddressMap, CountryCodes) {
    EXPECT_EQ(CountryCodesFromHex("49542E2E2E2E2E2E"), "IT......");
    EXPECT_EQ(CountryCodesFromHex("4954455548522E2E"), "ITEUHR..");
    EXPECT_EQ(CountryCodesToHex(QStringLiteral("ITEUHR..")), "4954455548522E2E");
    EXPECT_EQ(CountryCodesToHex(QStringLiteral("........")), "2E2E2E2E2E2E2E2E");
    for (const char* bad : {"49542E2E2E2E2EZZ", "49542E", ""})
        EXPECT_THROW(CountryCodesFromHex(bad), EConvertError) << bad;
}

// Each function returns an optional number per mode byte, and 0x0F gives none for both. The mixed
// rows show that the two read different parts of the byte: 0x06 gives 36 for stop, as 0x05 does,
// but 37 for autoprog, as 0x0A does.
TEST(AddressMap, ModeLabels) {
    struct Row {
        quint8 v;
        std::optional<int> stop, autoprog;
    };
    const Row rows[] = {{0x00, 38, 38}, {0x05, 36, 36},
                        {0x0A, 37, 37}, {0x0F, std::nullopt, std::nullopt},
                        {0x06, 36, 37}, {0xF9, 37, 36}};
    for (const Row& r : rows) {
        EXPECT_EQ(StopModeText(r.v), r.stop) << int(r.v);
        EXPECT_EQ(AutoprogModeText(r.v), r.autoprog) << int(r.v);
    }
}

// Each range is checked at its first and last address. The factory range 0x0740–0x079F takes
// section 0x04, which is the mode byte's section. The addresses just outside the ranges have no
// block.
TEST(AddressMap, BlockAreasAndSections) {
    struct Row {
        quint16 address;
        quint8 area, section;
    };
    const Row rows[] = {
        {0x0600, AreaChannels, 0x01},     {0x06FF, AreaChannels, 0x01},
        {0x0700, AreaIoLines, 0x02},      {0x073F, AreaIoLines, 0x02},
        {0x0740, AreaFactory, 0x04},      {0x079F, AreaFactory, 0x04},
        {0x07A0, AreaParameters, 0x02},   {0x07E9, AreaParameters, 0x02},
        {0x07EA, AreaStatOptions, 0x08},  {0x07FD, AreaStatOptions, 0x08},
        {0x0800, AreaStatCounters, 0x08}, {0x083F, AreaStatCounters, 0x08},
    };
    for (const Row& r : rows) {
        const auto block = BlockAreaOf(r.address);
        ASSERT_TRUE(block) << r.address;
        EXPECT_EQ(block->Area, r.area) << r.address;
        EXPECT_EQ(block->Section, r.section) << r.address;
    }
    for (quint16 outside : {0x05FF, 0x07FE, 0x07FF, 0x0840})
        EXPECT_FALSE(BlockAreaOf(outside)) << outside;

    // Outside the ranges a block takes the area of the last block in one.
    TBlockAreaWalk walk;
    EXPECT_EQ(walk.Next(0x0500).Area, 0);
    EXPECT_EQ(walk.Next(0x07EA).Area, AreaStatOptions);
    const TBlockArea carried = walk.Next(0x07FE);
    EXPECT_EQ(carried.Area, AreaStatOptions);
    EXPECT_EQ(carried.Section, 0);
    EXPECT_EQ(walk.Next(0x0800).Area, AreaStatCounters);
}

// The upload parsers turn bad or empty text into 0, while the download parsers throw
// EConvertError. Both accept lower-case hex after "0x".
TEST(AddressMap, BlockAddressAndLength) {
    EXPECT_EQ(UploadBlockAddress("0x06A0"), 0x06A0);
    EXPECT_EQ(UploadBlockAddress("0x06a0"), 0x06A0);
    EXPECT_EQ(UploadBlockAddress("0x0ZZZ"), 0);
    EXPECT_EQ(UploadBlockAddress(""), 0);
    EXPECT_EQ(UploadBlockLength("16"), 16);
    EXPECT_EQ(UploadBlockLength("x"), 0);
    EXPECT_EQ(UploadBlockLength(""), 0);
    EXPECT_EQ(DownloadBlockAddress("0x07EA"), 0x07EA);
    EXPECT_THROW(DownloadBlockAddress("0xQQQQ"), EConvertError);
    EXPECT_THROW(DownloadBlockLength("1x"), EConvertError);
}

// The key is the four hex digits of the address attribute, and it is empty for a line without one.
// The format marker must name "QV24/QV36"; naming QV24 alone does not count.
TEST(AddressMap, TemplateLineKey) {
    EXPECT_EQ(
        TemplateLineKey(R"(    <Data caption="Channel 1" address="0x0600" length="16"></Data>)"),
        "0600");
    EXPECT_EQ(TemplateLineKey("<Group caption=\"Coin channels\">"), "");
    EXPECT_TRUE(HasFormatMarker({"<?xml?>", "<!-- format=\"QV24/QV36\" -->"}));
    EXPECT_FALSE(HasFormatMarker({"<?xml?>", "<!-- format=\"QV24\" -->"}));
}

// The output has one line per template line. A template line with a matching key keeps its own
// text up to the end of its opening tag, and the file line's text after its opening tag is
// appended. The file's caption "X" is dropped, and a file line whose address matches no template
// key adds nothing.
TEST(AddressMap, MergeTakesTheValueOfTheLineWithTheKey) {
    const QByteArrayList tmpl = {
        "<MachineData>",
        R"(  <Data caption="Channel 1" address="0x0600" length="16"></Data>)",
        R"(  <Data caption="Channel 11" address="0x06A0" length="16"></Data>)",
        R"(  <Data caption="Credit" address="0x07A0" length="1"></Data>)",
        "</MachineData>",
    };
    const QByteArrayList file = {
        R"(<Data caption="Other" address="0x06a0" length="16">AA</Data>)",
        R"(<Data caption="X" address="0x0600" length="16">0102</Data> trailing)",
        R"(<Data caption="Unknown" address="0x0999" length="1">77</Data>)",
    };
    const QByteArrayList out = MergeTemplateLines(tmpl, file);
    ASSERT_EQ(out.size(), tmpl.size());
    EXPECT_EQ(out[0], tmpl[0]);
    EXPECT_EQ(out[1],
              R"(  <Data caption="Channel 1" address="0x0600" length="16">0102</Data> trailing)");
    EXPECT_EQ(out[2], tmpl[2]); // lower-case letters are not found
    EXPECT_EQ(out[3], tmpl[3]);
    // Every line ends with CR LF, the last one included.
    EXPECT_EQ(JoinCrLf({"a", "b"}), "a\r\nb\r\n");
}
