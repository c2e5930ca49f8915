/*
 * Checks the colon record codec: encoding appends a checksum and CRLF, the line parser drops noise
 * and counts bad records, and crc16 works over a byte range.
 */
#include "tools/sim/colon_codec.h"

#include <gtest/gtest.h>

using namespace kalv::sim;

TEST(SimColonCodec, EncodesAndParsesRecords) {
    // Worked checksum: 0x01 + 0x13 = 0x14, and 0x100 - 0x14 = 0xEC.
    EXPECT_EQ(encodeColonRecord({0x01, 0x13}), ":0113EC\r\n");
    // The sum 0x100 keeps only its low byte 0x00, so the checksum is 00.
    EXPECT_EQ(encodeColonRecord({0x01, 0xFF}), ":01FF00\r\n");
    ColonLineParser parser;
    // Noise, a broken record, a good one split over two feeds, lower-case hex.
    EXPECT_TRUE(parser.feed("xx:0113ED\r\n:01A7").empty());
    const auto got = parser.feed("58\r\n:01a758\r\n");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (Bytes{0x01, 0xA7}));
    EXPECT_EQ(parser.rejected(), 1);
}

TEST(SimColonCodec, Crc16) {
    const std::string check = "123456789";
    // Empty input returns the starting value 0xFFFF unchanged.
    EXPECT_EQ(crc16(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x4B37);
    EXPECT_EQ(crc16(nullptr, 0), 0xFFFF);
}
