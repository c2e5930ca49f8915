// The text helpers at their edges: every result here is part of a payload or
// a panel text.
#include "monitor/link/field_convert.h"
#include "monitor/link/serfunc.h"
#include "monitor/link/text_format.h"

#include <gtest/gtest.h>

using namespace kalv::monitor;

// Zeros go in front of the whole text, sign included, so -5 at width 3 becomes "0-5". A width that
// is zero, negative, or no longer than the text adds nothing.
TEST(TextHelpers, IntToZeroStrPadsWithZerosAndNeverCuts) {
    struct Case {
        int value, width;
        const char* expected;
    };
    const Case cases[] = {{5, 2, "05"},    {0, 2, "00"},   {2014, 4, "2014"},
                          {123, 2, "123"}, {-5, 3, "0-5"}, {-5, 2, "-5"},
                          {7, 0, "7"},     {7, -3, "7"},   {12, 4, "0012"}};
    for (const auto& c : cases)
        EXPECT_EQ(IntToZeroStr(c.value, c.width), c.expected) << c.value << ", " << c.width;
}

// CutHead removes and returns the first count characters. A count past the end takes everything,
// and a count at or below zero takes nothing, for bytes and strings alike.
TEST(TextHelpers, CutHeadTakesTheHeadAndLeavesTheRest) {
    struct Case {
        const char* s;
        int count;
        const char* head;
        const char* rest;
    };
    const Case cases[] = {{"abcdef", 4, "abcd", "ef"},
                          {"abcdef", 10, "abcdef", ""},
                          {"abcdef", 0, "", "abcdef"},
                          {"abcdef", -2, "", "abcdef"},
                          {"", 3, "", ""},
                          {"abcdef", 6, "abcdef", ""}};
    for (const auto& c : cases) {
        QByteArray bytes(c.s);
        EXPECT_EQ(CutHead(bytes, c.count), c.head) << c.s << ", " << c.count;
        EXPECT_EQ(bytes, c.rest) << c.s << ", " << c.count;
        QString text = QString::fromLatin1(c.s);
        EXPECT_EQ(CutHead(text, c.count), QString::fromLatin1(c.head));
        EXPECT_EQ(text, QString::fromLatin1(c.rest));
    }
}

// Unlike IntToZeroStr, this leaves negative values unpadded, so -5 at width 3 stays "-5".
TEST(TextHelpers, ZeroPadPadsOnlyNonNegativeValuesShorterThanTheWidth) {
    struct Case {
        int value, width;
        const char* expected;
    };
    const Case cases[] = {{5, 3, "005"},   {45, 3, "045"},      {540, 3, "540"}, {1234, 3, "1234"},
                          {-5, 3, "-5"},   {7, 4, "0007"},      {99, 4, "0099"}, {565, 4, "0565"},
                          {-12, 4, "-12"}, {12345, 4, "12345"}, {9, 2, "09"},    {10, 2, "10"},
                          {0, 3, "000"}};
    for (const auto& c : cases)
        EXPECT_EQ(ZeroPad(c.value, c.width), c.expected) << c.value << ", " << c.width;
}

// Values are in tenths, so 540 becomes "54.0". With V or A, zero and negative values show no
// decimal point ("0 V", "-5 A"). With C the point is kept and two spaces go before the unit. A
// value of 12345 is cut to the same "123.4" as 1234.
TEST(TextHelpers, FormatTenthsByRangeAndUnit) {
    struct Case {
        int value;
        char unit;
        const char* expected;
    };
    const Case cases[] = {
        {5, 'V', "0.5 V"},       {55, 'V', "5.5 V"},      {540, 'V', "54.0 V"},
        {0, 'V', "0 V"},         {-5, 'A', "-5 A"},       {1000, 'V', "1000 V"},
        {250, 'C', "25.0  C"},   {0, 'C', "0.  C"},       {-5, 'C', "-5.  C"},
        {-123, 'C', "-12.3  C"}, {1234, 'C', "123.4  C"}, {12345, 'C', "123.4  C"},
        {540, ' ', "54.0  "},    {9, 'C', "0.9  C"},      {999, 'A', "99.9 A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatTenths(c.value, c.unit), c.expected) << c.value << ", " << c.unit;
}

// No decimal point is shown. C and a blank unit take two spaces and V takes one. Longer values are
// cut to four characters, sign included, so 12345 gives "1234" and -1234 gives "-123".
TEST(TextHelpers, FormatWithUnitByRangeAndUnit) {
    struct Case {
        int value;
        char unit;
        const char* expected;
    };
    const Case cases[] = {{25, ' ', "25  "},     {0, ' ', "0  "},         {999, 'C', "999  C"},
                          {-5, 'C', "-5  C"},    {12345, 'C', "1234  C"}, {-1234, 'C', "-123  C"},
                          {1000, 'V', "1000 V"}, {1, 'C', "1  C"},        {0, 'C', "0  C"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatWithUnit(c.value, c.unit), c.expected) << c.value << ", " << c.unit;
}

// Gives an empty result instead of a number for anything other than one optional sign followed by
// at least one digit, with no spaces, prefixes or decimal point.
TEST(FieldConversion, DecimalAcceptsAnOptionalSignAndDigitsOnly) {
    EXPECT_EQ(decimalField("007"), 7);
    EXPECT_EQ(decimalField("-05"), -5);
    EXPECT_EQ(decimalField("+12"), 12);
    for (const char* bad : {"", "-", "+", " 12", "12 ", "1a", "0x1", "$1F", "1.5", "--1"})
        EXPECT_FALSE(decimalField(bad)) << '"' << bad << '"';
}

// Accepts hex digits only, in upper or lower case; a sign, a prefix, a space or empty text is
// rejected.
TEST(FieldConversion, HexAcceptsDigitsOfEitherCaseOnly) {
    EXPECT_EQ(hexField("0a"), 10);
    EXPECT_EQ(hexField("0A"), 10);
    EXPECT_EQ(hexField("fF"), 255);
    EXPECT_EQ(hexField("C0"), 192);
    for (const char* bad : {"", "g0", "-1", "+1", " 1", "0x"})
        EXPECT_FALSE(hexField(bad)) << '"' << bad << '"';
}
