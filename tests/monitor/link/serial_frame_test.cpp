/*
 * Checks how outgoing payloads are framed between STX and ETX with an additive checksum, checks
 * the receive checksum, and checks that a payload may not contain either control byte.
 */
#include "monitor/link/serial_frame.h"
#include "tests/support/bytes.h"

#include <gtest/gtest.h>

using namespace kalv::monitor;

using kalv::test::bytes;

// The checksum is the byte sum of the payload alone. For example, 'I' plus '1' is 0x49 + 0x31 =
// 0x7A, and 'O' plus '1' is 0x80.
TEST(SerialFrame, BuildsStxPayloadEtxAndChecksum) {
    struct Case {
        const char* payload;
        QByteArray expected;
    };
    const Case cases[] = {
        {"I1", bytes({0x02, 0x49, 0x31, 0x03, 0x7A})},
        {"L", bytes({0x02, 0x4C, 0x03, 0x4C})},
        {"O1", bytes({0x02, 0x4F, 0x31, 0x03, 0x80})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialFrame(c.payload), c.expected) << c.payload;
}

TEST(SerialFrame, ChecksumsWrapModulo256) {
    EXPECT_EQ(TxChecksum(""), 0);
    // Three 0xFF bytes sum to 0x2FD, which is kept as 0xFD.
    EXPECT_EQ(TxChecksum(QByteArray(3, char(0xFF))), 0xFD);
    // The receive checksum covers the letter and the data only.
    EXPECT_EQ(RxChecksum(SerialFrame("O1")), 0x80);
    EXPECT_EQ(RxChecksum(bytes({0x02, 0x03, 0x00})), 0);
}

TEST(SerialFrame, PayloadWithControlBytesDoesNotFit) {
    EXPECT_TRUE(payloadFitsFrame("O123"));
    EXPECT_FALSE(payloadFitsFrame(bytes({'O', 0x02})));
    EXPECT_FALSE(payloadFitsFrame(bytes({'O', '1', 0x03})));
}
