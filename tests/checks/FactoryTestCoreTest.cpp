// The factory test's rules: Production.ini, the limits of the analog
// reading, the texts, the calibration samples and the offsets.
#include <gtest/gtest.h>

#include "platform/Errors.core.h"
#include "platform/IniFile.core.h"
#include "tools/FtFrm.core.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

// Path of a case's own Production.ini in the source tree, e.g.
// tests/checks/production/wide/Production.ini for CaseFile("wide").
QString CaseFile(const char* name) {
    return QStringLiteral(QV_SOURCE_DIR "/tests/checks/production/%1/Production.ini")
        .arg(QString::fromLatin1(name));
}

// Sets the base to English so that the text checks below compare against English strings.
class FactoryTestCore : public ::testing::Test {
protected:
    void SetUp() override { LanguageBase = 1000; }
};

// Each section of the shipped file must hold all 34 keys; its limits must also have MinInsertion
// of at least 1 and MaxError below 128.
TEST_F(FactoryTestCore, TheShippedFileHoldsEveryKey) {
    const TIniFile ini(QStringLiteral(QV_SOURCE_DIR "/data/Production.ini"));
    for (const QString& section : ini.ReadSections()) {
        const QStringList keys = ini.ReadSection(section);
        for (const char* key :
             {"AM1",         "PH1",           "AM2",     "PH2",     "PI3",         "DIM",
              "MAX_ERROR",   "MIN_INSERTION", "SW1",     "SW2",     "TPM1C3V_MIN", "TPM1C3V_MAX",
              "TPM1C4V_MIN", "TPM1C4V_MAX",   "AM1_MIN", "AM1_MAX", "PH1_MIN",     "PH1_MAX",
              "AM2_MIN",     "AM2_MAX",       "PH2_MIN", "PH2_MAX", "PI3_MIN",     "PI3_MAX",
              "V_MIN",       "V_MAX",         "T_MIN",   "T_MAX",   "AM1_ERR",     "PH1_ERR",
              "AM2_ERR",     "PH2_ERR",       "PI3_ERR", "DIM_ERR"})
            EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << section.toStdString() << key;
        const TProductionLimits l = ReadProductionLimits(ini, section);
        EXPECT_GE(l.MinInsertion, 1) << section.toStdString();
        EXPECT_LT(l.MaxError, 128) << section.toStdString();
    }
    // Spot checks of the QV36 section: one nominal value, one 16-bit register limit, and one entry
    // each of the Min and Max arrays.
    const TProductionLimits qv36 = ReadProductionLimits(ini, QStringLiteral("QV36"));
    EXPECT_EQ(qv36.Nominal[0], 0x8C);
    EXPECT_EQ(qv36.Reg1Max, 0x0258);
    EXPECT_EQ(qv36.Min[5], 0xA0); // V_MIN
    EXPECT_EQ(qv36.Max[6], 0x3C); // T_MAX
}

// A section that lacks keys still reads without failing; defaults differ per key, e.g. Nominal[0]
// is 0x8C while Nominal[5], MinInsertion and Reg2Max are 0.
TEST_F(FactoryTestCore, MissingKeysTakeTheirDefaults) {
    const TIniFile ini(CaseFile("defaults"));
    const TProductionLimits l = ReadProductionLimits(ini, QStringLiteral("QV36"));
    EXPECT_EQ(l.Nominal[0], 0x8C);
    EXPECT_EQ(l.Nominal[5], 0);
    EXPECT_EQ(l.MinInsertion, 0);
    EXPECT_EQ(l.Reg2Max, 0);
    const std::array<quint8, CalParams> err = ReadCalibrationErrors(ini, QStringLiteral("QV36"));
    // The calibration error defaults are 5 for every parameter except the fifth, which is 10.
    EXPECT_EQ(err, (std::array<quint8, CalParams>{5, 5, 5, 5, 10, 5}));
}

// A value wider than its field keeps only its low bits: one byte for Nominal and MinInsertion, 16
// bits for Reg1Min.
TEST_F(FactoryTestCore, WideValuesKeepTheirLowBits) {
    const TProductionLimits l =
        ReadProductionLimits(TIniFile(CaseFile("wide")), QStringLiteral("QV36"));
    EXPECT_EQ(l.Nominal[0], 0xFF);
    EXPECT_EQ(l.Reg1Min, 0x2345);
    EXPECT_EQ(l.MinInsertion, 0x02);
}

// A value that is not hex aborts the whole read with EConvertError; the message quotes the value
// with a '$' in front.
TEST_F(FactoryTestCore, AValueThatIsNotHexRaisesTheConversionError) {
    try {
        ReadProductionLimits(TIniFile(CaseFile("not-hex")), QStringLiteral("QV36"));
        // Reached only if the read did not throw.
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Text(), "'$XZ' is not a valid integer value");
    }
}

// Each input is 11 bytes as hex: two 16-bit registers, then seven one-byte values. The limits are
// 0x0190..0x0258 and 0x20..0x40. The first two cases sit exactly on the bounds and pass, which
// shows both ends are inclusive.
TEST_F(FactoryTestCore, AnalogLimitsAreInclusive) {
    TProductionLimits l;
    l.Reg1Min = l.Reg2Min = 0x0190;
    l.Reg1Max = l.Reg2Max = 0x0258;
    l.Min.fill(0x20);
    l.Max.fill(0x40);
    const struct {
        const char* hex;
        // The number of the text that reports the fault; Digits repeats the offending value's hex
        // digits as they appear in the input.
        int text; // 0: inside
        const char* digits;
    } cases[] = {
        {"0190025820404020203040", 0, ""},
        {"0258019040202040404020", 0, ""},
        {"018F025820404020203040", 221, "018F"},
        {"0190025920404020203040", 222, "0259"},
        {"019001901F404020203040", 32, "1F"},
        {"0190019020414020203040", 209, "41"},
        {"0190019020401F20203040", 35, "1F"},
        {"0190019020404041203040", 210, "41"},
        {"01900190204040401F3040", 211, "1F"},
        {"0190019020404040204140", 316, "41"},
        {"01900190204040402040FF", 283, "FF"},
        // Only the first value outside is reported.
        {"0000000000000000000000", 221, "0000"},
    };
    // Each position is tested once, either below or above its limit, so every text number in the
    // table identifies one position and one direction.
    for (const auto& c : cases) {
        const auto f = CheckAnalogLimits(QString::fromLatin1(c.hex), l);
        if (c.text == 0) {
            EXPECT_FALSE(f) << c.hex;
        } else {
            ASSERT_TRUE(f) << c.hex;
            EXPECT_EQ(f->Text, c.text) << c.hex;
            EXPECT_EQ(f->Digits, c.digits) << c.hex;
        }
    }
}

// The expected strings append the byte's two hex digits directly after the last name: 0x12 gives
// FT2 and FT5 followed by "12". 0xE0 gives no FT name, so its digits follow "Opto sensor error"
// directly.
TEST_F(FactoryTestCore, OptoErrorTexts) {
    EXPECT_EQ(OptoErrorText(0x12), "Opto sensor error, FT2, FT512");
    EXPECT_EQ(OptoErrorText(0x05), "Opto sensor error, FT1, FT305");
    EXPECT_EQ(OptoErrorText(0xE0), "Opto sensor errorE0");
}

// A position of 0 means the coin was rejected; any other position is reported as accepted.
TEST_F(FactoryTestCore, InsertionCheckLines) {
    EXPECT_EQ(InsertionCheckLine(3), "Accepted, position 3");
    EXPECT_EQ(InsertionCheckLine(0), "Rejected");
}

// A sample whose first parameter varies while the other five are fixed at 50, which MeansText
// shows as hex 32.
TCalibration::Sample One(quint8 am1) {
    return {am1, 50, 50, 50, 50, 50};
}

// With an allowed error of 1 for the first parameter: 100 is kept (mean shown as 64). Then 104
// makes the mean 102, and 104 lies 2 away from it, so both samples are dropped and the counts,
// means and lines all go back to empty.
TEST_F(FactoryTestCore, AnOutlierSecondSampleDropsBoth) {
    TCalibration cal({1, 5, 5, 5, 5, 5});
    EXPECT_EQ(cal.Add(One(100)), TCalibration::Outcome::Kept);
    EXPECT_EQ(cal.MeansText(), "64 32 32 32 32 32");
    // Mean 102, distance 2 > 1.
    EXPECT_EQ(cal.Add(One(104)), TCalibration::Outcome::BothDropped);
    EXPECT_EQ(cal.Count(), 0);
    EXPECT_EQ(cal.MeansText(), "00 00 00 00 00 00");
    EXPECT_TRUE(cal.Lines().isEmpty());
}

// With an error of 5, samples 100 and 102 are kept. 160 pulls the mean of three to about 120, so
// 160 alone is dropped. The sum stays 202, and the mean 101 shows as hex 65.
TEST_F(FactoryTestCore, ALaterOutlierIsDroppedAlone) {
    TCalibration cal({5, 5, 5, 5, 5, 5});
    cal.Add(One(100));
    EXPECT_EQ(cal.Add(One(102)), TCalibration::Outcome::Kept);
    EXPECT_EQ(cal.Add(One(160)), TCalibration::Outcome::Dropped);
    EXPECT_EQ(cal.Count(), 2);
    // Each kept sample becomes one line of hex values, each value followed by a blank.
    EXPECT_EQ(cal.Lines(), (QStringList{"64 32 32 32 32 32 ", "66 32 32 32 32 32 "}));
    EXPECT_EQ(cal.Sums()[0], 202);
    EXPECT_EQ(cal.MeansText(), "65 32 32 32 32 32");
    // A distance equal to ERR is no outlier.
    EXPECT_EQ(cal.Add(One(107)), TCalibration::Outcome::Kept); // mean 103, distance 4
}

// The byte is the rounded magnitude of num/den with bit 7 set for a negative result. Halves round
// to the even neighbour: 3.5 gives 4 but 2.5 gives 2, and -0.5 rounds to 0, which carries no sign
// bit.
TEST_F(FactoryTestCore, OffsetsAreSignAndMagnitudeRoundedHalfToEven) {
    const struct {
        qint64 num, den;
        quint8 expected;
    } cases[] = {
        {-36, 10, 0x84}, // 100 - 103.6
        {35, 10, 0x04},  // 100 - 96.5
        {-5, 10, 0x00},  // -0.5 rounds to 0: no sign
        {-15, 10, 0x82}, // -1.5 rounds to -2
        {25, 10, 0x02},  {0, 3, 0x00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OffsetByte(c.num, c.den), c.expected) << c.num << "/" << c.den;
}

TEST_F(FactoryTestCore, CalibrationOffsetsStopAtTheFirstParameterBeyondMaxError) {
    const std::array<quint8, CalParams> nominal{100, 100, 100, 100, 100, 100};
    // Five coins: means 103.6 and 96.4, the others on the nominal value.
    const std::array<qint64, CalParams> sums{518, 482, 500, 500, 500, 500};
    const TOffsets ok = CalibrationOffsets(nominal, sums, 5, 4);
    ASSERT_FALSE(ok.FailedParameter);
    EXPECT_EQ(ok.Bytes, QByteArray::fromHex("840400000000"));
    // MAX_ERROR is inclusive: 3.6 passes with 4, fails with 3 (parameter AM1).
    const TOffsets bad = CalibrationOffsets(nominal, sums, 5, 3);
    ASSERT_TRUE(bad.FailedParameter);
    EXPECT_EQ(*bad.FailedParameter, 0);
    EXPECT_STREQ(CalParamNames[size_t(*bad.FailedParameter)], "AM1");
    // A sum of 520 gives a mean of exactly 104, an offset of -4; with MAX_ERROR 4 this passes and
    // is encoded as 0x84.
    const std::array<qint64, CalParams> exact{500, 500, 500, 500, 500, 520};
    const TOffsets four = CalibrationOffsets(nominal, exact, 5, 4);
    EXPECT_FALSE(four.FailedParameter);
    EXPECT_EQ(quint8(four.Bytes[5]), 0x84);
}

// Compared as uppercase hex so that any change in a single byte of the record fails the test.
TEST_F(FactoryTestCore, TheOutput7TestRecord) {
    EXPECT_EQ(Output7TestRecord.toHex().toUpper(), "02004100FFFF1400");
}

} // namespace
