// Coin programming without the window: sample lines, the calculation and the
// decoding of the replies.
#include <gtest/gtest.h>

#include "tests/support/SimSelector.h"
#include "tools/CoinProg.core.h"

namespace {

// Builds a sample whose six parameters all hold v, so each column of a table case sees the same
// numbers.
TCoinSample All(quint8 v) {
    TCoinSample s;
    s.fill(v);
    return s;
}

std::vector<TCoinSample> Column(std::initializer_list<int> values) {
    std::vector<TCoinSample> out;
    for (int v : values)
        out.push_back(All(quint8(v)));
    return out;
}

} // namespace

// Each field is the value right-aligned in three places plus one trailing space, so six fields
// give 6 x 4 = 24 characters.
TEST(CoinProgCore, SampleLineIsSixRightAlignedFieldsOfFour) {
    const QString line = SampleLine({7, 42, 255, 0, 100, 9});
    EXPECT_EQ(line, QStringLiteral("  7  42 255   0 100   9 "));
    EXPECT_EQ(line.size(), 24);
}

// Every case repeats one value in all six columns, so one expected value and tolerance is checked
// for each column. The value is the mean rounded half to even. The tolerance is the rounded spread
// times the level factor (1.3, 1.96 or 2.53, per the comments below) plus the addend, kept modulo
// 256.
TEST(CoinProgCore, CalculationTable) {
    struct Case {
        const char* name;
        std::vector<TCoinSample> samples;
        int level;
        quint8 addend;
        quint8 value, tolerance;
    };
    const Case cases[] = {
        // mean 100.5 rounds to the even 100; spread 0.7071 x 1.96 = 1.386 -> 1
        {"100 and 101, Middle", Column({100, 101}), tlMiddle, 0, 100, 1},
        {"100 and 101, Middle, addend 3", Column({100, 101}), tlMiddle, 3, 100, 4},
        // 0.7071 x 2.53 = 1.789 -> 2; 0.7071 x 1.3 = 0.919 -> 1
        {"100 and 101, High", Column({100, 101}), tlHigh, 0, 100, 2},
        {"100 and 101, Low", Column({100, 101}), tlLow, 0, 100, 1},
        {"101 and 102: 101.5 rounds to 102", Column({101, 102}), tlMiddle, 0, 102, 1},
        {"one sample: the addend alone", Column({77}), tlHigh, 9, 77, 9},
        {"addend 300 wraps to 44", Column({50}), tlMiddle, quint8(300 & 0xFF), 50, 44},
        // spread 2.828 x 1.96 = 5.54 -> 6, minus 2
        {"addend -2 subtracts 2", Column({50, 54}), tlMiddle, quint8(-2 & 0xFF), 52, 4},
        // spread of 0, 255 is 180.3; x 2.53 = 456.2 -> 456 mod 256 = 200
        {"tolerance wraps modulo 256", Column({0, 255}), tlHigh, 0, 128, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same addend goes to every parameter, so the six results of a case must agree.
        std::array<quint8, 6> add;
        add.fill(c.addend);
        const auto r = CalculateChannel(c.samples, c.level, add);
        // ASSERT rather than EXPECT because the loop below dereferences r.
        ASSERT_TRUE(r.has_value());
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(r->Values[size_t(k)], c.value);
            EXPECT_EQ(r->Tolerances[size_t(k)], c.tolerance);
        }
    }
}

// Column 1 is 10 and 12, giving mean 11. Column 3 is 30 and 31, where 30.5 rounds to the even 30.
// Column 6 is 60 and 66, giving 63. Each tolerance is its rounded spread plus its own addend 1 to
// 6, for example 8 + 6 = 14.
TEST(CoinProgCore, ParametersAreComputedEachFromItsOwnColumn) {
    const std::vector<TCoinSample> s = {{10, 20, 30, 40, 50, 60}, {12, 20, 31, 40, 50, 66}};
    const auto r = CalculateChannel(s, tlMiddle, {1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Values, (std::array<quint8, 6>{11, 20, 30, 40, 50, 63}));
    // spreads 1.414, 0, 0.707, 0, 0, 4.243 x 1.96 -> 3, 0, 1, 0, 0, 8
    EXPECT_EQ(r->Tolerances, (std::array<quint8, 6>{4, 2, 4, 4, 5, 14}));
}

// Without samples there is no mean, and the result is empty instead of a table.
TEST(CoinProgCore, NoSamplesNoResult) {
    EXPECT_FALSE(CalculateChannel({}, tlMiddle, {}).has_value());
}

// The counter takes three data bytes, low byte first: 34 12 01 gives 0x011234. A measurement takes
// the first six of its data bytes, and the version takes one byte.
TEST(CoinProgCore, RepliesWithTooFewDataBytesCountAsNoReply) {
    const QByteArray counter = SimSelector::Frame(1, 0, SimBytes({0x34, 0x12, 0x01}), 2);
    EXPECT_EQ(CoinReply::InsertionCounter(counter), std::optional<quint32>(0x011234));
    EXPECT_FALSE(CoinReply::InsertionCounter(SimSelector::Frame(1, 0, SimBytes({1, 2}), 2)));
    const QByteArray coin = SimSelector::Frame(1, 0, SimBytes({1, 2, 3, 4, 5, 6, 7}), 2);
    EXPECT_EQ(CoinReply::Measurement(coin), std::optional<TCoinSample>({1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(CoinReply::Measurement(SimSelector::Frame(1, 0, SimBytes({1, 2, 3, 4, 5}), 2)));
    EXPECT_EQ(CoinReply::DatabaseVersion(SimSelector::Frame(1, 0, SimBytes({3}), 2)),
              std::optional<quint8>(3));
    EXPECT_FALSE(CoinReply::DatabaseVersion(SimSelector::Frame(1, 0, {}, 2)));
}

// With two samples required, the third sample keeps Enough true. CounterChanged(7) is false
// because 7 was the last counter given. Deleting indices 2 and 0 removes the first and third
// samples and ignores 9, leaving All(2). Deleting the last sample clears SamplesModified.
// MarkSaved(n) sets bit n - 1: channels 16 and 1 give 0x8001.
TEST(CoinProgCore, StateCountsSamplesAndModification) {
    TCoinProgState s;
    s.RequiredSamples = 2;
    s.StartChannel(3);
    EXPECT_FALSE(s.Enough());
    s.AddSample(5, All(1));
    s.AddSample(6, All(2));
    s.AddSample(7, All(3));
    EXPECT_TRUE(s.SamplesModified);
    EXPECT_TRUE(s.Enough());
    EXPECT_FALSE(s.CounterChanged(7));
    s.DeleteSamples({2, 0, 9});
    ASSERT_EQ(s.Samples().size(), 1u);
    EXPECT_EQ(s.Samples()[0], All(2));
    EXPECT_FALSE(s.Enough());
    EXPECT_TRUE(s.SamplesModified);
    s.DeleteSamples({0});
    EXPECT_FALSE(s.SamplesModified);
    s.MarkSaved(16);
    s.MarkSaved(1);
    EXPECT_EQ(s.SavedChannelsMask, 0x8001);
}
