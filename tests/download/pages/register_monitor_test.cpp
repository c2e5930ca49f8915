/*
 * Tests RegisterMonitorProtocol, the timing and framing core of register polling, against a clock
 * the test steps. The protocol reads the edits through one callback at each read and takes a
 * requested write through another. Idle(now) decides on each pass whether a read or a write goes
 * out or an unanswered request is abandoned, Line handles one reply frame, and MsUntilDue says how
 * long nothing can happen. A read goes out more than a period after the last read was queued, only
 * one request is out at a time, a request unanswered for more than 1000 ms counts as a failure,
 * and a requested write goes before a due read.
 */
#include "download/pages/register_monitor.h"

#include "tests/download/pages/page_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

using namespace kalv::download;
using kalv::sim::Bytes;
using kalv::test::Wire;

using kalv::test::ReplyLine;

namespace {

// Builds a reply payload from address 01, the read code, a big-endian byte count and big-endian
// values. The count is passed separately so that cases can make it disagree with the values.
Bytes ReadReply(std::uint16_t byteCount, const std::vector<std::uint16_t>& values) {
    Bytes payload{0x01, MON_CMD_READ_REGS, std::uint8_t(byteCount >> 8), std::uint8_t(byteCount)};
    for (std::uint16_t v : values) {
        payload.push_back(std::uint8_t(v >> 8));
        payload.push_back(std::uint8_t(v));
    }
    return payload;
}

// The page with its edits and its requested write, and a clock that the test steps.
struct RegisterPage {
    MonitorEdits edits;
    std::optional<RegisterWrite> write;
    // std::exchange hands a requested write to the protocol once and empties page.write, so tests
    // can see whether the protocol has taken it.
    RegisterMonitorProtocol protocol{
        {[this] { return edits; }, [this] { return std::exchange(write, std::nullopt); }}};

    RegisterEffects idle(std::uint32_t now) { return protocol.Idle(now); }
    RegisterEffects reply(const Bytes& payload) { return protocol.Line(ReplyLine(payload)); }
};

// The default read of address 0x01 and quantity 1 has check byte F9, the two's complement of
// 01+04+00+01+00+01 = 0x07.
const std::string kDefaultRead = ":010400010001F9\r\n";

TEST(RegisterMonitor, FirstReadGoesOutMoreThanThePeriodAfterTheLinkIsUpThenEachPeriod) {
    RegisterPage page;
    page.protocol.Start(5000);
    // Started at 5000 with period 100, the pass at 5100 is exactly one period later, not more, so
    // the read waits until 5101.
    EXPECT_TRUE(page.idle(5050).request.empty());
    EXPECT_TRUE(page.idle(5100).request.empty());
    EXPECT_EQ(Wire(page.idle(5101).request), kDefaultRead);
    // The period runs from the queueing of the read, not from its reply.
    page.reply(ReadReply(2, {7}));
    // The next read is due at 5101 + 101 = 5202, although the reply came in between.
    EXPECT_TRUE(page.idle(5201).request.empty());
    EXPECT_EQ(Wire(page.idle(5202).request), kDefaultRead);
}

TEST(RegisterMonitor, NothingGoesOutWhileARequestIsPending) {
    RegisterPage page;
    page.protocol.Start(0);
    EXPECT_FALSE(page.idle(101).request.empty());
    EXPECT_TRUE(page.idle(500).request.empty());
    EXPECT_TRUE(page.idle(1101).request.empty()); // 1000 ms since the read: not yet abandoned
}

TEST(RegisterMonitor, PeriodZeroReadsAtTheFirstIdlePassOneMillisecondLater) {
    RegisterPage page;
    page.edits.period = QStringLiteral("0");
    page.protocol.Start(10);
    // Even with period 0, a read needs one millisecond past the start or the last read.
    EXPECT_TRUE(page.idle(10).request.empty());
    EXPECT_FALSE(page.idle(11).request.empty());
    page.reply(ReadReply(2, {1}));
    EXPECT_TRUE(page.idle(11).request.empty());
    EXPECT_FALSE(page.idle(12).request.empty());
}

TEST(RegisterMonitor, TheEditsAreReadAfreshAtEveryRead) {
    RegisterPage page;
    page.protocol.Start(0);
    // The edits change after Start, and the first read already uses them.
    page.edits = {QStringLiteral("500"), QStringLiteral("10"), QStringLiteral("10")};
    // Register 0x10 (hex edit), ten registers (decimal edit).
    EXPECT_EQ(Wire(page.idle(101).request), ":0104001000"
                                            "0AE1\r\n");
    page.reply(ReadReply(2, {1}));
    // The period read at that read governs the next one.
    EXPECT_TRUE(page.idle(601).request.empty());
    // 101 + 501 = 602.
    EXPECT_FALSE(page.idle(602).request.empty());
}

TEST(RegisterMonitor, AnUnansweredReadIsAbandonedAfterMoreThan1000MsAcrossTheClockWrap) {
    RegisterPage page;
    const std::uint32_t start = 0xFFFFFF00u;
    page.protocol.Start(start);
    // The read goes out at 0xFFFFFF65 and the clock wraps 155 ms later, so the 1000 ms and 1001 ms
    // spans are both measured across the wrap.
    const std::uint32_t sent = start + 101; // before the wrap
    ASSERT_FALSE(page.idle(sent).request.empty());
    EXPECT_FALSE(page.idle(sent + 1000).status.has_value());
    const RegisterEffects abandoned = page.idle(sent + 1001); // after the wrap
    ASSERT_TRUE(abandoned.status.has_value());
    EXPECT_EQ(*abandoned.status,
              QStringLiteral("Total Request : 1,   Success Count : 0,   Fail Count : 1"));
    EXPECT_TRUE(abandoned.request.empty()); // one case per idle pass
    EXPECT_FALSE(page.idle(sent + 1002).request.empty());
}

TEST(RegisterMonitor, ALateReplyStillFillsTheListAndCounts) {
    RegisterPage page;
    page.protocol.Start(0);
    page.idle(101);
    // 1102 is 1001 ms after the read at 101.
    page.idle(1102); // abandoned
    const RegisterEffects late = page.reply(ReadReply(2, {0x1234}));
    ASSERT_TRUE(late.rows.has_value());
    EXPECT_EQ(late.rows->size(), 1u);
    EXPECT_EQ(*late.status,
              QStringLiteral("Total Request : 2,   Success Count : 1,   Fail Count : 1"));
}

TEST(RegisterMonitor, AWriteRequestedWhileAReadIsPendingGoesNextBeforeTheNextRead) {
    RegisterPage page;
    page.protocol.Start(0);
    page.idle(101);
    page.write = RegisterWrite{0x0021, 0x12345};
    // The protocol leaves the write untaken while a read is out.
    EXPECT_TRUE(page.idle(150).request.empty());
    EXPECT_TRUE(page.write.has_value()); // still requested while the read is out
    page.reply(ReadReply(2, {1}));
    // The low 16 bits of the value go out, although a read is due as well.
    EXPECT_EQ(Wire(page.idle(400).request), ":01060021234570\r\n");
    // The write's check byte is 70 because 01+06+00+21+23+45 = 0x90. While the write is pending,
    // the due read is held back.
    EXPECT_TRUE(page.protocol.writePending());
    EXPECT_TRUE(page.idle(401).request.empty());
    // The acknowledgement echoes address 0x0021 and value 0x2345.
    const RegisterEffects acked = page.reply({0x01, MON_CMD_WRITE_REG, 0x00, 0x21, 0x23, 0x45});
    EXPECT_FALSE(page.protocol.writePending());
    EXPECT_EQ(*acked.status,
              QStringLiteral("Total Request : 2,   Success Count : 2,   Fail Count : 0"));
    EXPECT_EQ(Wire(page.idle(402).request), kDefaultRead);
}

TEST(RegisterMonitor, AnUnansweredWriteIsAbandonedLikeARead) {
    RegisterPage page;
    page.protocol.Start(0);
    page.write = RegisterWrite{1, 2};
    // A write goes out on the first pass without waiting for the period.
    ASSERT_FALSE(page.idle(1).request.empty());
    EXPECT_FALSE(page.idle(1001).status.has_value());
    // Sent at 1, the write is abandoned at 1002.
    EXPECT_EQ(*page.idle(1002).status,
              QStringLiteral("Total Request : 1,   Success Count : 0,   Fail Count : 1"));
    EXPECT_FALSE(page.protocol.writePending());
}

// byteCount is the count the reply claims, valuesSent the number of values actually sent, and
// rowsShown the rows expected.
struct ReplyCase {
    const char* name;
    std::uint16_t byteCount;
    std::size_t valuesSent;
    std::size_t rowsShown;
};

class RegisterReplyRows : public ::testing::TestWithParam<ReplyCase> {};

// The rows shown are the smallest of byteCount / 2 rounded down, the values sent, and 100. Each
// such reply ends the pending read.
TEST_P(RegisterReplyRows, ShowsTheValuesThatArrivedUpToOneHundred) {
    const ReplyCase c = GetParam();
    RegisterPage page;
    page.protocol.Start(0);
    page.idle(101);
    std::vector<std::uint16_t> values(c.valuesSent);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::uint16_t(i);
    Bytes payload = ReadReply(c.byteCount, values);
    if (c.byteCount % 2)
        payload.push_back(0xEE); // the odd byte of an odd count
    const RegisterEffects fx = page.reply(payload);
    ASSERT_TRUE(fx.rows.has_value()) << c.name;
    EXPECT_EQ(fx.rows->size(), c.rowsShown) << c.name;
    EXPECT_FALSE(page.protocol.readPending());
}

INSTANTIATE_TEST_SUITE_P(Table, RegisterReplyRows,
                         ::testing::Values(ReplyCase{"three", 6, 3, 3}, ReplyCase{"odd", 7, 3, 3},
                                           ReplyCase{"none", 0, 0, 0},
                                           ReplyCase{"two hundred", 400, 200, 100},
                                           ReplyCase{"short of its count", 400, 10, 10},
                                           ReplyCase{"more than counted", 4, 5, 2}));

// A pass acts when it sends a frame or reports a status, as an abandonment does.
bool Acts(const RegisterEffects& fx) {
    return !fx.request.empty() || fx.status.has_value();
}

// The session waits MsUntilDue between idle passes when nothing arrives: the
// wait ends on the first pass that has work, never after it, never long before.
TEST(RegisterMonitor, TheWaitUntilDueEndsOnTheFirstIdlePassThatActs) {
    struct Case {
        const char* name;
        const char* period;
        std::uint32_t start;
        std::optional<RegisterWrite> write; // taken by a pass at start + 1
        bool readOut;                       // a read goes out at start + 101 first
        std::uint32_t askedAt;              // after start
        std::uint32_t expectedWait;
    };
    // Worked cases: the first read is due at 101, so 101 - 30 = 71. A read out at 101 is abandoned
    // at 1102, so 1102 - 600 = 502. A write out at 1 is abandoned at 1002, so 1002 - 400 = 602.
    // Period 0 is due at 1. Period 500 is due at 501, so 501 - 240 = 261 across the wrap.
    const Case cases[] = {
        {"the first read", "100", 5000, {}, false, 30, 71},
        {"a pending read's abandonment", "100", 5000, {}, true, 600, 502},
        {"a pending write's abandonment", "100", 5000, RegisterWrite{1, 2}, false, 400, 602},
        {"period 0: the next millisecond", "0", 5000, {}, false, 0, 1},
        {"across the clock's wrap", "500", 0xFFFFFF00u, {}, false, 0xF0, 261},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterPage page;
        page.edits.period = QString::fromLatin1(c.period);
        page.protocol.Start(c.start);
        if (c.write) {
            page.write = c.write;
            ASSERT_TRUE(Acts(page.idle(c.start + 1)));
        }
        if (c.readOut) {
            ASSERT_FALSE(page.idle(c.start + 101).request.empty());
        }
        const std::uint32_t now = c.start + c.askedAt;
        const std::uint32_t wait = page.protocol.MsUntilDue(now);
        EXPECT_EQ(wait, c.expectedWait);
        // The pass one millisecond before the wait ends must do nothing, and the pass at its end
        // must act.
        EXPECT_FALSE(Acts(page.idle(now + wait - 1)));
        EXPECT_TRUE(Acts(page.idle(now + wait)));
    }
}

TEST(RegisterMonitor, TheWaitUntilDueIsOneMillisecondWhenOverdueAndAtMostTheClocksRange) {
    RegisterPage page;
    page.protocol.Start(0);
    EXPECT_EQ(page.protocol.MsUntilDue(5000), 1u); // no pass since the read was due
    RegisterPage never;
    // The largest period puts the read 2^32 ms out, beyond the clock's range, so the wait is
    // capped at UINT32_MAX.
    never.edits.period = QStringLiteral("4294967295");
    never.protocol.Start(0);
    EXPECT_EQ(never.protocol.MsUntilDue(0), UINT32_MAX);
}

TEST(RegisterMonitor, RowsShowAddressValueInHexAndTheValueUnsigned) {
    RegisterPage page;
    page.edits.address = QStringLiteral("0x00FE");
    page.protocol.Start(0);
    page.idle(101);
    // The address advances by one per value, and the decimal column is unsigned, so 0xFFFF shows
    // 65535.
    const RegisterEffects fx = page.reply(ReadReply(4, {0xFFFF, 0x001F}));
    ASSERT_EQ(fx.rows->size(), 2u);
    EXPECT_EQ((*fx.rows)[0].address, QStringLiteral("0x00FE"));
    EXPECT_EQ((*fx.rows)[0].hex, QStringLiteral("0xFFFF"));
    EXPECT_EQ((*fx.rows)[0].dec, QStringLiteral("65535"));
    EXPECT_EQ((*fx.rows)[1].address, QStringLiteral("0x00FF"));
    EXPECT_EQ((*fx.rows)[1].dec, QStringLiteral("31"));
}

TEST(RegisterMonitor, RepliesThatAreShortDamagedOrOfAnotherCodeChangeNothing) {
    RegisterPage page;
    page.protocol.Start(0);
    page.idle(101);
    // A reply cut short after its first byte-count byte, a reply with code 0x05 and a frame with
    // one bit flipped each leave the status unreported, the read pending and the success count at
    // 0.
    EXPECT_FALSE(page.reply({0x01, MON_CMD_READ_REGS, 0x00}).status.has_value());
    EXPECT_FALSE(page.reply({0x01, 0x05, 0x00, 0x02, 0x00, 0x01}).status.has_value());
    std::vector<std::uint8_t> damaged = ReplyLine(ReadReply(2, {1}));
    damaged[damaged.size() - 3] ^= 1;
    EXPECT_FALSE(page.protocol.Line(damaged).status.has_value());
    EXPECT_TRUE(page.protocol.readPending());
    EXPECT_EQ(page.protocol.successCount(), 0);
}

TEST(RegisterListResize, GrowsAtTheTopAndShrinksFromTheTop) {
    // The register list grows at the top: going from 1 to 3 rows inserts two at the top, going
    // from 5 to 2 removes three from the top, and equal sizes change nothing.
    EXPECT_EQ(GrowAtTopShrinkFromTop(1, 3).insertAtTop, 2u);
    EXPECT_EQ(GrowAtTopShrinkFromTop(5, 2).removeFromTop, 3u);
    const ListResize same = GrowAtTopShrinkFromTop(4, 4);
    EXPECT_EQ(same.insertAtTop + same.appendAtEnd + same.removeFromTop, 0u);
}

} // namespace
