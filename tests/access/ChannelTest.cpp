// The coin channel record codec and the channel rows.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "AccessFixture.h"
#include "editor/ChannelRecord.core.h"
#include "platform/Errors.core.h"
#include "widgets/umEdit.h"

namespace {

// A record as erased storage holds it: all 16 bytes 0xFF. The codec must turn it into row state
// and then give back exactly these bytes.
const QByteArray Erased(16, char(0xFF));

// Builds a 16-byte record from one fixed template and overwrites bytes 12, 13 and 14 with the
// given flag, sorter and coin bytes, so each test varies only the byte it checks. The defaults
// 0x00, 0x03 and 0x00 keep the template's own values.
QByteArray Record(int flags = 0x00, int sorter = 0x03, int coin = 0x00) {
    QByteArray r = QByteArray::fromHex("0A141E28323C01020304050600000064");
    r[12] = char(flags);
    r[13] = char(sorter);
    r[14] = char(coin);
    return r;
}

// Decoding the erased record fixes every field's value for all-0xFF input: each parameter and the
// value read "255", Dir is -1, and the coin fields are 15, 3 and 3. Encoding that row with the
// same high must then give the erased bytes back.
TEST(ChannelRecordCodec, ErasedRecord) {
    ChannelRowState row;
    quint8 high = 0;
    ASSERT_TRUE(DecodeChannelRecord(Erased, row, high));
    for (const QString& t : row.Params)
        EXPECT_EQ(t, QStringLiteral("255"));
    EXPECT_EQ(row.Value, QStringLiteral("255"));
    EXPECT_FALSE(row.CcTalk);
    EXPECT_FALSE(row.En);
    EXPECT_TRUE(row.Sel);
    EXPECT_TRUE(row.Fake);
    EXPECT_EQ(row.Dir, -1);
    EXPECT_EQ(row.Cvf, 15);
    EXPECT_EQ(row.Mint, 3);
    EXPECT_EQ(row.Cc, 3);
    // Here flag byte 0xFF gives high 0xF0, and in FlagByte7A 0x7A gives 0x70. Both fit high being
    // the flag byte with its lower four bits cleared. Each round trip hands that same high to the
    // encoder.
    EXPECT_EQ(high, 0xF0);
    EXPECT_EQ(EncodeChannelRecord(row, high), Erased);
}

// One round-trip case: the byte at index is set to in before decoding, and the encoding must equal
// the record with out at that index. Where in and out differ, the codec replaces the value.
struct ByteCase {
    int index;
    quint8 in;
    quint8 out;
};

// gtest prints the parameter with this in failure output, e.g. "byte13_12" for {13, 0x0C, 0xFF}.
void PrintTo(const ByteCase& c, std::ostream* os) {
    *os << "byte" << c.index << "_" << int(c.in);
}

class ChannelByte : public ::testing::TestWithParam<ByteCase> {};

TEST_P(ChannelByte, RoundTrip) {
    QByteArray r = Record();
    r[GetParam().index] = char(GetParam().in);
    ChannelRowState row;
    quint8 high = 0;
    ASSERT_TRUE(DecodeChannelRecord(r, row, high));
    const QByteArray back = EncodeChannelRecord(row, high);
    r[GetParam().index] = char(GetParam().out);
    // Comparing hex strings rather than raw arrays makes a mismatch readable in the failure
    // message.
    EXPECT_EQ(back.toHex(), r.toHex());
}

// Sorter byte 13 keeps 0x08 but turns 0x09, 0x0C and 0xFE into 0xFF. Flag byte 12, coin byte 14
// and the end bytes 0 and 15 pass through as given.
INSTANTIATE_TEST_SUITE_P(Bytes, ChannelByte,
                         ::testing::Values(ByteCase{12, 0x7A, 0x7A}, ByteCase{12, 0x00, 0x00},
                                           ByteCase{14, 0x9B, 0x9B}, ByteCase{13, 0x0C, 0xFF},
                                           ByteCase{13, 0x08, 0x08}, ByteCase{13, 0x09, 0xFF},
                                           ByteCase{13, 0xFE, 0xFF}, ByteCase{0, 0x00, 0x00},
                                           ByteCase{15, 0xFF, 0xFF}));

TEST(ChannelRecordCodec, FlagByte7A) {
    ChannelRowState row;
    quint8 high = 0;
    ASSERT_TRUE(DecodeChannelRecord(Record(0x7A), row, high));
    EXPECT_FALSE(row.CcTalk);
    EXPECT_FALSE(row.Sel);
    EXPECT_TRUE(row.En);
    EXPECT_TRUE(row.Fake);
    EXPECT_EQ(high, 0x70);
}

// 0x9B gives Cvf 11, Mint 1, Cc 2, and the erased 0xFF gave 15, 3, 3. Both fit Cvf in the low four
// bits, Mint in bits 4 and 5, and Cc in bits 6 and 7.
TEST(ChannelRecordCodec, CoinByte9B) {
    ChannelRowState row;
    quint8 high = 0;
    ASSERT_TRUE(DecodeChannelRecord(Record(0, 3, 0x9B), row, high));
    EXPECT_EQ(row.Cvf, 11);
    EXPECT_EQ(row.Mint, 1);
    EXPECT_EQ(row.Cc, 2);
}

// A record shorter than 16 bytes, the empty one included, is refused. It leaves the row's "7" and
// high's 0x50 as they were. Bytes past the sixteenth are ignored, so the encoding matches the
// plain record's and is 16 bytes long.
TEST(ChannelRecordCodec, ShortRecordIsRefusedLongRecordTruncated) {
    ChannelRowState row;
    row.Value = QStringLiteral("7");
    quint8 high = 0x50;
    EXPECT_FALSE(DecodeChannelRecord(Erased.left(15), row, high));
    EXPECT_FALSE(DecodeChannelRecord(QByteArray(), row, high));
    EXPECT_EQ(row.Value, QStringLiteral("7"));
    EXPECT_EQ(high, 0x50);

    ChannelRowState a, b;
    quint8 ha = 0, hb = 0;
    ASSERT_TRUE(DecodeChannelRecord(Record(0x7A) + QByteArray::fromHex("01020304"), a, ha));
    ASSERT_TRUE(DecodeChannelRecord(Record(0x7A), b, hb));
    EXPECT_EQ(EncodeChannelRecord(a, ha), EncodeChannelRecord(b, hb));
    EXPECT_EQ(EncodeChannelRecord(a, ha).size(), 16);
}

// Each parameter text is converted as a number and stored modulo 256, so 300 becomes 44. An empty
// or non-numeric parameter makes the encoder throw EConvertError instead of writing a byte.
TEST(ChannelRecordCodec, FreshRowAndConversions) {
    ChannelRowState row;
    EXPECT_EQ(EncodeChannelRecord(row, 0).toHex(), QByteArray("00000000000000000000000009ffff00"));
    row.Params[0] = QStringLiteral("300"); // stored modulo 256
    EXPECT_EQ(quint8(EncodeChannelRecord(row, 0)[0]), 300 % 256);
    row.Params[3] = QString();
    EXPECT_THROW(EncodeChannelRecord(row, 0), EConvertError);
    row.Params[3] = QStringLiteral("12a");
    EXPECT_THROW(EncodeChannelRecord(row, 0), EConvertError);
}

// Fixture for the main window's channel controls: it makes sure the windows exist and keeps the
// main form. Find looks a child up by object name.
class ChannelRows : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureWindows();
        m = MainFrm;
    }
    template <class W> W* Find(const QString& name) const { return m->findChild<W*>(name); }
    TMainFrm* m = nullptr;
};

// 16 channel rows of 13 number edits give the 208 counted here over both pages. They are reached
// through the 1-based umNumberEdit array, named by their index and limited to 3 characters. The
// check and combo boxes are likewise 1-based, 64 of each.
TEST_F(ChannelRows, ComponentNumbering) {
    const QRegularExpression numbered(QStringLiteral("^umNumberEdit\\d+$"));
    EXPECT_EQ(m->ChannelPage1->findChildren<TumNumberEdit*>(numbered).size() +
                  m->ChannelPage2->findChildren<TumNumberEdit*>(numbered).size(),
              208);
    for (int k = 1; k <= 208; ++k) {
        ASSERT_NE(m->umNumberEdit[k], nullptr);
        EXPECT_EQ(m->umNumberEdit[k]->objectName(), QStringLiteral("umNumberEdit%1").arg(k));
        EXPECT_EQ(m->umNumberEdit[k]->maxLength(), 3);
    }
    for (int k = 1; k <= 64; ++k) {
        EXPECT_EQ(m->ChannelCheckBox[k]->objectName(), QStringLiteral("CheckBox%1").arg(k));
        EXPECT_EQ(m->ChannelComboBox[k]->objectName(), QStringLiteral("ComboBox%1").arg(k));
    }
    EXPECT_EQ(m->ChannelComboBox[61]->count(), 9);
    EXPECT_EQ(m->ChannelComboBox[62]->itemText(2), QStringLiteral("2.5"));
    EXPECT_EQ(m->ChannelComboBox[62]->count(), 16);
    EXPECT_EQ(m->ChannelComboBox[63]->itemText(3), QStringLiteral("."));
    // Channel 9 sits on the second page, channel 8 on the first.
    EXPECT_TRUE(m->ChannelPage2->isAncestorOf(m->umNumberEdit[13 * 8 + 1]));
    // Edit 13*8 = 104 ends channel 8 and edit 105 starts channel 9, so the page boundary falls
    // between those two rows.
    EXPECT_TRUE(m->ChannelPage1->isAncestorOf(m->umNumberEdit[13 * 8]));
}

// Channel 5 uses edits 53 to 65 (base 13*4) and check and combo boxes 17 to 20 (base 16). Showing
// the erased record gives the states the codec test expects, and reading the row back returns the
// erased bytes.
TEST_F(ChannelRows, ErasedRecordOnTheScreen) {
    m->StringToChannel(5, Erased);
    const int base = 13 * 4, cb = 16;
    for (int k = base + 1; k <= base + 13; ++k)
        EXPECT_EQ(m->umNumberEdit[k]->text(), QStringLiteral("255"));
    EXPECT_FALSE(m->ChannelCheckBox[cb + 1]->isChecked()); // ccTalk
    EXPECT_TRUE(m->ChannelCheckBox[cb + 2]->isChecked());  // Sel.
    EXPECT_FALSE(m->ChannelCheckBox[cb + 3]->isChecked()); // En.
    EXPECT_TRUE(m->ChannelCheckBox[cb + 4]->isChecked());  // Fake
    // Dir -1 from the codec shows as no current item in the row's first combo box.
    EXPECT_EQ(m->ChannelComboBox[cb + 1]->currentIndex(), -1);
    EXPECT_EQ(m->ChannelComboBox[cb + 2]->currentText(), QStringLiteral("..."));
    EXPECT_EQ(m->ChannelComboBox[cb + 3]->currentText(), QStringLiteral("."));
    EXPECT_EQ(m->ChannelComboBox[cb + 4]->currentIndex(), 3);
    EXPECT_EQ(m->ChannelToString(5), Erased);
}

TEST_F(ChannelRows, RecordBytesReachTheirControls) {
    const QByteArray r = QByteArray::fromHex("0102030405060708090A0B0C7A059BC8");
    m->StringToChannel(2, r);
    // Values AM1..DIM are edits 14,16,..,24; tolerances 15,17,..,25; Val. 26.
    for (int p = 1; p <= 6; ++p) {
        EXPECT_EQ(m->umNumberEdit[13 + 2 * p - 1]->text(), QString::number(p));
        EXPECT_EQ(m->umNumberEdit[13 + 2 * p]->text(), QString::number(p + 6));
    }
    // The last byte 0xC8 shows as "200" in edit 26, the row's value edit.
    EXPECT_EQ(m->umNumberEdit[26]->text(), QStringLiteral("200"));
    EXPECT_EQ(m->ChannelComboBox[5]->currentText(), QStringLiteral("5"));
    EXPECT_EQ(m->ChannelComboBox[6]->currentText(), QStringLiteral("500"));
    EXPECT_EQ(m->ChannelComboBox[7]->currentText(), QStringLiteral("B"));
    EXPECT_EQ(m->ChannelComboBox[8]->currentIndex(), 2);
    EXPECT_EQ(m->ChannelToString(2), r);
}

// A 15-byte record leaves channel 7 unchanged. Channels 0 and 17 are outside 1 to 16: writing to
// them changes no row, and reading them gives an empty array.
TEST_F(ChannelRows, InvalidChannelAndShortRecordChangeNothing) {
    m->StringToChannel(7, Record(0x7A));
    const QByteArray before = m->ChannelToString(7);
    m->StringToChannel(7, Erased.left(15));
    EXPECT_EQ(m->ChannelToString(7), before);
    std::array<QByteArray, 17> all;
    for (int n = 1; n <= 16; ++n)
        all[n] = m->ChannelToString(quint8(n));
    m->StringToChannel(0, Erased);
    m->StringToChannel(17, Erased);
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(m->ChannelToString(quint8(n)), all[n]);
    EXPECT_TRUE(m->ChannelToString(0).isEmpty());
    EXPECT_TRUE(m->ChannelToString(17).isEmpty());
}

TEST_F(ChannelRows, TwentyByteRecordDecodesLikeItsFirst16) {
    m->StringToChannel(9, Record(0x7A, 8, 0x9B) + QByteArray::fromHex("DEADBEEF"));
    EXPECT_EQ(m->ChannelToString(9), Record(0x7A, 8, 0x9B));
}

// Edit 13*9+3 = 120 is the third edit of channel 10. Emptying it makes ChannelToString throw, as
// EncodeChannelRecord does with an empty parameter.
TEST_F(ChannelRows, EmptiedEditFailsTheEncoding) {
    m->StringToChannel(10, Record());
    m->umNumberEdit[13 * 9 + 3]->setText(QString());
    EXPECT_THROW(m->ChannelToString(10), EConvertError);
}

} // namespace
