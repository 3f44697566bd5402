// The protocol of the link without a port or a window: literal frames and a
// clock that the test gives.
#include <gtest/gtest.h>

#include "link/ccTalk.core.h"
#include "platform/Errors.core.h"

using namespace ccTalk;

namespace {

QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

} // namespace

TEST(LinkCore, BuildFrameAddsCountSourceAndChecksum) {
    struct Case {
        quint8 dest;
        const char* body;
        const char* frame;
    };
    // A frame is the destination, the data count (body size minus its header byte), source 1, the
    // body and a checksum; for 2 and FE the bytes 02 00 01 FE sum to 0x101, and FF brings the sum
    // to 0x200.
    const Case cases[] = {{2, "FE", "020001FEFF"},
                          {2, "F6", "020001F607"},
                          {2, "FF02077404", "020401FF0207740479"},
                          {0, "FE", "000001FE01"},
                          {2, "DA12345678", "020401DA123456780B"}};
    for (const Case& c : cases) {
        EXPECT_EQ(BuildFrame(c.dest, Hex(c.body)), Hex(c.frame)) << c.body;
        EXPECT_TRUE(ChecksumOk(Hex(c.frame))) << c.frame;
    }
}

TEST(LinkCore, BodiesThatCannotBeFramed) {
    // An empty body has no header byte and cannot be framed; a header plus MaxDataBytes gives a
    // frame five bytes longer than the data, and one more byte gives a null array.
    EXPECT_TRUE(BuildFrame(2, QByteArray()).isNull());
    EXPECT_EQ(BuildFrame(2, QByteArray(1 + MaxDataBytes, 'A')).size(), MaxDataBytes + 5);
    EXPECT_TRUE(BuildFrame(2, QByteArray(2 + MaxDataBytes, 'A')).isNull());
}

TEST(LinkCore, ChecksumMakesTheSumZero) {
    // The checksum is the two's complement of the byte sum: 01+02 = 03, and 0xFD+0x03 = 0x100; an
    // empty frame gets 0 but is never accepted.
    EXPECT_EQ(Checksum(Hex("01000200")), 0xFD);
    EXPECT_EQ(Checksum(QByteArray()), 0x00);
    EXPECT_TRUE(ChecksumOk(Hex("01000200FD")));
    EXPECT_FALSE(ChecksumOk(Hex("01000200FE")));
    EXPECT_FALSE(ChecksumOk(QByteArray()));
}

// What the receive buffer holds after a request with N data bytes: its echo,
// then the selector's answer.
TEST(LinkCore, TakeReplyBehindTheEcho) {
    struct Case {
        const char* name;
        const char* rx;
        int n;
        TReplyResult result;
        const char* frame; // on ReplyGood
    };
    // The echo is the data count n plus five bytes, so with n = 4 the first nine bytes are
    // skipped; what follows must be exactly one frame, with any addresses, so a trailing byte
    // counts as missing.
    const Case cases[] = {
        {"ack", "020001FEFF01000200FD", 0, ReplyGood, "01000200FD"},
        {"masks", "020401FF020774047901040200FFFFFFFFFD", 4, ReplyGood, "01040200FFFFFFFFFD"},
        {"other addresses", "020001FEFF07000900F0", 0, ReplyGood, "07000900F0"},
        {"echo only", "020001FEFF", 0, ReplyMissing, ""},
        {"partial", "020001FEFF01000200", 0, ReplyMissing, ""},
        {"noise behind", "020001FEFF01000200FD00", 0, ReplyMissing, ""},
        {"bad checksum", "020001FEFF01000200FE", 0, ReplyBadChecksum, ""},
        {"nothing", "", 0, ReplyMissing, ""},
    };
    for (const Case& c : cases) {
        // The sentinel shows that TakeReply writes the frame only on ReplyGood.
        QByteArray frame = "keep";
        EXPECT_EQ(TakeReply(Hex(c.rx), c.n, frame), c.result) << c.name;
        EXPECT_EQ(frame, c.result == ReplyGood ? Hex(c.frame) : QByteArray("keep")) << c.name;
    }
    EXPECT_EQ(EchoLength(4), 9);
    EXPECT_EQ(WithoutEcho(Hex("020001FEFF01000200FD"), 5), Hex("01000200FD"));
}

TEST(LinkCore, PollGridIsAnchoredAtTheWrite) {
    const TPollGrid::Clock::time_point written{std::chrono::seconds(100)};
    // Deadlines are multiples of 10 ms after the write time, whatever the poll count (poll 12
    // falls at +120 ms); Next steps through them, and Spent turns true once Count reaches the
    // limit of 3.
    TPollGrid grid(written, 3);
    EXPECT_EQ(grid.Deadline(1), written + std::chrono::milliseconds(10));
    EXPECT_EQ(grid.Deadline(12), written + std::chrono::milliseconds(120));
    EXPECT_EQ(grid.Count(), 0);
    EXPECT_EQ(grid.Next(), written + std::chrono::milliseconds(10));
    EXPECT_EQ(grid.Next(), written + std::chrono::milliseconds(20));
    EXPECT_FALSE(grid.Spent());
    EXPECT_EQ(grid.Next(), written + std::chrono::milliseconds(30));
    EXPECT_EQ(grid.Count(), 3);
    EXPECT_TRUE(grid.Spent());
}

// A reply that is complete at the last poll is taken by a framed exchange,
// but not by an unframed one, which looks at the count first.
TEST(LinkCore, VerdictOfAPoll) {
    const QByteArray complete = Hex("020001FEFF01000200FD");
    const QByteArray partial = Hex("020001FEFF0100");
    // With a default time point and a limit of 2, the first Next leaves room to wait and the
    // second makes it the last poll; RawPoll compares the received count with the expected one, so
    // 10 of 10 completes and 9 waits.
    TPollGrid grid({}, 2);
    grid.Next();
    EXPECT_EQ(FramedPoll(partial, 0, grid), TPollVerdict::Wait);
    EXPECT_EQ(FramedPoll(complete, 0, grid), TPollVerdict::Complete);
    EXPECT_EQ(RawPoll(10, 10, grid), TPollVerdict::Complete);
    EXPECT_EQ(RawPoll(9, 10, grid), TPollVerdict::Wait);
    grid.Next();
    EXPECT_EQ(FramedPoll(partial, 0, grid), TPollVerdict::TimedOut);
    EXPECT_EQ(FramedPoll(complete, 0, grid), TPollVerdict::Complete);
    EXPECT_EQ(RawPoll(10, 10, grid), TPollVerdict::TimedOut);
}

TEST(LinkCore, LogTextHidesSecrets) {
    // Frames with header DA or DB, and FF frames with sub-command 01, keep their first four bytes
    // and get two stars for each later byte, checksum included; an FF02 request and a two-byte
    // fragment stay in the clear.
    const std::pair<const char*, const char*> cases[] = {
        {"020001FEFF", "020001FEFF"},
        {"020401DA123456780B", "020401DA**********"},
        {"020401DB123456780A", "020401DB**********"},
        {"020701FF01AABBCCDDEEFF00", "020701FF****************"},
        {"020401FF0207740479", "020401FF0207740479"},
        {"0200", "0200"},
    };
    for (const auto& [frame, text] : cases)
        EXPECT_EQ(LogFrameText(Hex(frame)), QByteArray(text)) << frame;
    EXPECT_EQ(UpperHex(Hex("0aff")), "0AFF");
}

TEST(LinkCore, IdentificationReplies) {
    // ReplyText drops the four header bytes and the final byte; count 08 covers the eight
    // characters.
    EXPECT_EQ(ReplyText(Hex("01080200") + "Corvanti" + Hex("00")), "Corvanti");
    // A serial number is three bytes, low byte first: 01 02 03 gives 0x030201 = 197121, and FF FF
    // FE 00 gives 0xFEFFFF = 16711679 with the fourth byte unused; FFFFFF gives the fallback text,
    // and two bytes give an empty string.
    const std::pair<const char*, const char*> serials[] = {{"010203", "197121"},
                                                           {"000000", "0"},
                                                           {"FFFFFF", "NP"},
                                                           {"FFFF", ""},
                                                           {"FFFFFE00", "16711679"}};
    for (const auto& [data, text] : serials)
        EXPECT_EQ(SerialNumberText(Hex(data), QStringLiteral("NP")), QString::fromLatin1(text))
            << data;
    // The date code is two bytes, high byte first; one byte is not enough.
    EXPECT_EQ(DateCodeOf(Hex("126E")), std::optional<quint16>(0x126E));
    EXPECT_EQ(DateCodeOf(Hex("12")), std::nullopt);
    // 0x126E splits into day 14 in bits 0-4, month 3 in bits 5-8 and 9 in bits 9-13, which is
    // added to the base year 2000.
    EXPECT_EQ(DateCodeText(0x126E, 2000), "14/3/2009");
    EXPECT_EQ(DateCodeText(0, 2000), "0/0/2000");
    EXPECT_EQ(DateCodeText(0xC000, 1990), "0/0/1990"); // bits 14-15 ignored
    // The type keeps the first four characters; a three-character name gives an empty array.
    EXPECT_EQ(DeviceTypeOf("QV36X"), "QV36");
    EXPECT_EQ(DeviceTypeOf("QV3"), QByteArray());
}

TEST(LinkCore, BaseYearIsDecimalDigits) {
    EXPECT_EQ(BaseYearOf("2000"), 2000);
    // An empty text, a non-digit, a sign and the ten-digit 1234567890 are all rejected with the
    // same form of message, although the last one fits in an int.
    const std::pair<const char*, const char*> bad[] = {
        {"", "'' is not a valid integer value"},
        {"20x0", "'20x0' is not a valid integer value"},
        {"-200", "'-200' is not a valid integer value"},
        {"1234567890", "'1234567890' is not a valid integer value"}};
    for (const auto& [data, text] : bad) {
        try {
            BaseYearOf(data);
            // Reached only when BaseYearOf returns instead of throwing.
            ADD_FAILURE() << data;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Text(), QString::fromLatin1(text));
        }
    }
}

TEST(LinkCore, AddressPollAndMaskReplies) {
    // After the five echo bytes 000001FD02 (which sum to 0x100) there must be exactly one address
    // byte; with none or two, or with 0 as the first argument, there is no result.
    EXPECT_EQ(PolledAddress(2, Hex("000001FD0205")), std::optional<quint8>(5));
    EXPECT_EQ(PolledAddress(2, Hex("000001FD020507")), std::nullopt); // two selectors
    EXPECT_EQ(PolledAddress(2, Hex("000001FD02")), std::nullopt);     // nobody
    EXPECT_EQ(PolledAddress(0, Hex("000001FD0205")), std::nullopt);
    const std::array<quint8, 4> ff{0xFF, 0xFF, 0xFF, 0xFF};
    // Masks need header 00 and a count of exactly four; a reply with header 05, or one with three
    // mask bytes, gives nothing.
    EXPECT_EQ(AccessMasksOf(Hex("01040200FFFFFFFFFD")), std::optional(ff));
    EXPECT_EQ(AccessMasksOf(Hex("01040205FFFFFFFFF8")), std::nullopt); // not an ACK
    EXPECT_EQ(AccessMasksOf(Hex("01030200FFFFFFFD")), std::nullopt);   // three bytes
}
