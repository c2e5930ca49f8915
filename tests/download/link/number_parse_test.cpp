/*
 * Table-driven check of ParseUInt32 against what the platform's conversion returned. Leading
 * whitespace is skipped, and in base 16 only an optional 0x or 0X prefix is skipped too. Reading
 * stops at the first invalid digit, so "12G4" gives 0x12. Text with no digits, a bare prefix or
 * any sign gives 0. Values past 32 bits saturate at 0xFFFFFFFF, as "123456789" in base 16 and
 * "4294967296" in base 10 show.
 */
#include "download/link/number_parse.h"

#include <gtest/gtest.h>

#include <QString>

using namespace kalv::download;

namespace {

struct ParseCase {
    const char* text;
    int base;
    std::uint32_t expected;
};

class ParseUInt32Cases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseUInt32Cases, ReadsAsThePlatformConversionDid) {
    const ParseCase c = GetParam();
    EXPECT_EQ(ParseUInt32(QString::fromLatin1(c.text), c.base), c.expected) << c.text;
}

// "0x10" in base 10 reads the "0" and stops at "x", giving 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseUInt32Cases,
    ::testing::Values(ParseCase{"1A2B", 16, 0x1A2B}, ParseCase{"0x1A2B", 16, 0x1A2B},
                      ParseCase{"0X1a2b", 16, 0x1A2B}, ParseCase{"  1a2b", 16, 0x1A2B},
                      ParseCase{"\t0x1F", 16, 0x1F}, ParseCase{"12G4", 16, 0x12},
                      ParseCase{"", 16, 0}, ParseCase{"   ", 16, 0}, ParseCase{"xyz", 16, 0},
                      ParseCase{"0x", 16, 0}, ParseCase{"0xG", 16, 0},
                      ParseCase{"123456789", 16, 0xFFFFFFFF}, ParseCase{"FFFFFFFF", 16, 0xFFFFFFFF},
                      ParseCase{"-5", 16, 0}, ParseCase{"+5", 10, 0}, ParseCase{"70000", 10, 70000},
                      ParseCase{"10", 10, 10}, ParseCase{"0x10", 10, 0}, ParseCase{"12abc", 10, 12},
                      ParseCase{"4294967295", 10, 0xFFFFFFFF},
                      ParseCase{"4294967296", 10, 0xFFFFFFFF},
                      ParseCase{"99999999999999999999", 10, 0xFFFFFFFF}));

} // namespace
