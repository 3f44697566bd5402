/*
 * Checks StrToInt on decimal text with an optional sign and leading spaces, and on hex text after
 * $, 0x or 0X, also with an optional minus. Hex takes up to 32 bits and wraps into int, so
 * $FFFFFFFF gives -1 and $80000000 gives INT_MIN, while decimal text outside the int range is
 * refused. Every rejection raises EConvertError, whose text quotes the input exactly.
 */
#include <gtest/gtest.h>

#include "platform/Errors.core.h"

namespace {

struct Good {
    const char* text;
    int value;
};

TEST(StrToInt, ConvertsDecimalAndHex) {
    const Good cases[] = {
        {"0", 0},
        {"42", 42},
        {"-17", -17},
        {"+5", 5},
        {"  12", 12},
        {"$1F", 31},
        {"$ff", 255},
        {"0x10", 16},
        {"0X7f", 127},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$80000000", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"007", 7},
        {"$0096", 150},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(QString::fromLatin1(c.text)), c.value);
    }
}

TEST(StrToInt, RejectsOtherTextQuotingIt) {
    // Trailing spaces, a leading tab, a lone prefix or sign, fractions, exponents and any value
    // past 32 bits are all rejected.
    const char* cases[] = {"",    " ",   "12 ", "abc", "$",          "0x",          "-",
                           "1.5", "$G1", "12a", "- 1", "2147483648", "-2147483649", "$100000000",
                           "1e3", "\t5"};
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        try {
            StrToInt(QString::fromLatin1(c));
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Text(), QStringLiteral("'%1' is not a valid integer value").arg(c));
        }
    }
}

} // namespace
