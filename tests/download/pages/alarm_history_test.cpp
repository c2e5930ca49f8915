/*
 * Tests the alarm history page's protocol and its text helpers without any link.
 * AlarmHistoryProtocol is driven directly: Start gives the first request, and each Line call
 * passes one decoded reply and returns AlarmEffects describing what the page should show and what
 * to send next. In read mode a count reply sets the row count and asks for record 0, and each
 * record reply fills one row and asks for the next index until the count is reached. Clear mode
 * sends one request and ends on its reply. The alarm-bit and date formatters and the list resize
 * rule are checked on their own.
 */
#include "download/pages/alarm_history.h"

#include "tests/download/pages/page_records.h"

#include <gtest/gtest.h>

#include <string>

using namespace kalv::download;
using kalv::sim::Bytes;
using kalv::test::Wire;

using kalv::test::ReplyLine;

namespace {

// Builds a count reply: the count and a second 16-bit value are each sent high byte first after
// the address and reply code, and the page shows them as "count / second".
Bytes CountReply(std::uint16_t count, std::uint16_t second) {
    return {0x01,
            ALM_RSP_COUNT,
            std::uint8_t(count >> 8),
            std::uint8_t(count),
            std::uint8_t(second >> 8),
            std::uint8_t(second)};
}

// The ten record bytes follow the address and reply code unchanged; an array written with fewer
// initialisers is zero-padded to ten.
Bytes RecordReply(std::array<std::uint8_t, 10> record) {
    Bytes payload{0x01, ALM_RSP_RECORD};
    payload.reserve(payload.size() + record.size());
    payload.insert(payload.end(), record.begin(), record.end());
    return payload;
}

struct BitsCase {
    std::array<std::uint8_t, 4> alarm;
    const char* text;
};

class AlarmBitTexts : public ::testing::TestWithParam<BitsCase> {};

// Each alarm text appears in the same order as the table's bits and is joined to the next with no
// separator; a case whose set bits carry no text yields an empty string.
TEST_P(AlarmBitTexts, AreWrittenInTheTablesOrderWithoutSeparators) {
    EXPECT_EQ(AlarmBitsText(GetParam().alarm), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AlarmBitTexts,
    ::testing::Values(BitsCase{{0x81, 0, 0, 0}, "[AC FAIL][POWER CUT]"},
                      BitsCase{{0x02, 0, 0x82, 0}, "[DC HIGH Volt][BATT. DISCHARGE][HEATER FAIL]"},
                      BitsCase{{0, 0, 0, 0}, ""},
                      // bits that carry no text
                      BitsCase{{0x18, 0xFE, 0x7D, 0xF7}, ""},
                      BitsCase{{0x64, 0x01, 0x02, 0x08},
                               "[DC LOW Volt][OVER CURRENT][BATT. DISCONNECT][BATT. DISCHARGE]"
                               "[UNIT][DOOR Open]"}));

// The first six record bytes are shown as year-month-day hour:minute:second, each as an unsigned
// decimal, so 255 stays 255 and 5 is not written as 05.
TEST(AlarmHistory, DateShowsEachByteUnsignedWithoutLeadingZeros) {
    EXPECT_EQ(
        AlarmDateText(DecodeAlarmRecord(std::array<std::uint8_t, 10>{15, 3, 7, 9, 5, 0}.data())),
        QStringLiteral("15-3-7 9:5:0"));
    EXPECT_EQ(AlarmDateText(
                  DecodeAlarmRecord(std::array<std::uint8_t, 10>{255, 12, 31, 23, 59, 59}.data())),
              QStringLiteral("255-12-31 23:59:59"));
}

TEST(AlarmHistory, ReadAsksForTheCountThenEachRecordInTurn) {
    AlarmHistoryProtocol protocol(AlarmMode::Read);
    EXPECT_EQ(Wire(protocol.Start().request), ":0130CF\r\n");
    AlarmEffects fx = protocol.Line(ReplyLine(CountReply(3, 200)));
    EXPECT_EQ(fx.countText, QStringLiteral("Alarm History Count : 3 / 200"));
    EXPECT_EQ(fx.rowCount, 3u);
    EXPECT_EQ(fx.scanningText, QStringLiteral("Scanning..."));
    EXPECT_EQ(Wire(fx.request), ":01310000CE\r\n");
    for (int i = 0; i < 3; ++i) {
        // Date bytes 26, 1 and i+1 give "26-1-(i+1) 8:30:0", and a first alarm byte of 0x01 gives
        // only "[AC FAIL]".
        fx = protocol.Line(ReplyLine(RecordReply({26, 1, std::uint8_t(i + 1), 8, 30, 0, 0x01})));
        ASSERT_TRUE(fx.row.has_value());
        EXPECT_EQ(fx.row->row, i);
        EXPECT_EQ(fx.row->index, QString::number(i));
        EXPECT_EQ(fx.row->date, QStringLiteral("26-1-%1 8:30:0").arg(i + 1));
        EXPECT_EQ(fx.row->alarm, QStringLiteral("[AC FAIL]"));
        // finished turns true only on the third reply, because the count said 3; that reply also
        // clears the scanning text and sends no further request.
        EXPECT_EQ(fx.finished, i == 2);
    }
    EXPECT_EQ(fx.scanningText, QString());
    EXPECT_TRUE(fx.request.empty());
    EXPECT_TRUE(protocol.sessionEnd());
}

TEST(AlarmHistory, RecordsAreAskedForByTheirIndexHighByteFirst) {
    AlarmHistoryProtocol protocol(AlarmMode::Read);
    protocol.Start();
    protocol.Line(ReplyLine(CountReply(300, 300)));
    AlarmEffects fx;
    // Replies 1 to 257 fill records 0 to 256, and the last of them asks for index 257 = 0x0101,
    // sent as 01 then 01; with a count of 300 the scan is not finished yet.
    for (int i = 0; i < 257; ++i)
        fx = protocol.Line(ReplyLine(RecordReply({})));
    EXPECT_EQ(Wire(fx.request), ":01310101CC\r\n");
}

TEST(AlarmHistory, ACountOfZeroShowsItsBoxAndLeavesTheList) {
    AlarmHistoryProtocol protocol(AlarmMode::Read);
    protocol.Start();
    const AlarmEffects fx = protocol.Line(ReplyLine(CountReply(0, 200)));
    EXPECT_EQ(fx.countText, QStringLiteral("Alarm History Count : 0 / 200"));
    EXPECT_EQ(fx.message, QStringLiteral("알람이력이 존재하지 않습니다."));
    // With no records there is no list to size: the page gets the count text and the message, no
    // row count and no further request.
    EXPECT_FALSE(fx.rowCount.has_value());
    EXPECT_TRUE(fx.request.empty());
    EXPECT_TRUE(fx.finished);
}

TEST(AlarmHistory, ClearSendsOneRequestAndShowsItsBoxOnTheReply) {
    AlarmHistoryProtocol protocol(AlarmMode::Clear);
    EXPECT_EQ(Wire(protocol.Start().request), ":0135CA\r\n");
    const AlarmEffects fx = protocol.Line(ReplyLine({0x01, ALM_RSP_CLEAR}));
    EXPECT_EQ(fx.message, QStringLiteral("알람이력이 초기화되었습니다."));
    // A clear shows only its message and touches neither the count text nor the list.
    EXPECT_FALSE(fx.countText.has_value());
    EXPECT_FALSE(fx.rowCount.has_value());
    EXPECT_TRUE(fx.finished);
}

TEST(AlarmHistory, ARecordReplyIsTakenOnlyWhileAScanWantsOne) {
    AlarmHistoryProtocol protocol(AlarmMode::Read);
    protocol.Start();
    // A record reply that arrives before any count, or after the last record, gives no row and
    // does not move recordIndex, which stays at 1 after the only record.
    EXPECT_FALSE(protocol.Line(ReplyLine(RecordReply({}))).row.has_value()); // before the count
    protocol.Line(ReplyLine(CountReply(1, 1)));
    EXPECT_TRUE(protocol.Line(ReplyLine(RecordReply({}))).row.has_value());
    EXPECT_FALSE(protocol.Line(ReplyLine(RecordReply({}))).row.has_value()); // after the last
    EXPECT_EQ(protocol.recordIndex(), 1);
}

TEST(AlarmHistory, RepliesShorterThanTheirFieldsAreIgnored) {
    AlarmHistoryProtocol protocol(AlarmMode::Read);
    protocol.Start();
    // Five bytes cannot hold the second 16-bit field of a count reply, so nothing at all is taken
    // from it.
    EXPECT_FALSE(protocol.Line(ReplyLine({0x01, ALM_RSP_COUNT, 0x00, 0x02, 0x00})).countText);
    protocol.Line(ReplyLine(CountReply(2, 2)));
    Bytes shortRecord = RecordReply({});
    shortRecord.pop_back();
    EXPECT_FALSE(protocol.Line(ReplyLine(shortRecord)).row.has_value());
    // A record one byte short is dropped without advancing, so the next record asked for would
    // still be index 0.
    EXPECT_EQ(protocol.recordIndex(), 0);
}

TEST(AlarmListResize, GrowsAtTheEndAndShrinksFromTheTop) {
    // Growing from 0 to 3 rows appends three at the end; shrinking from 5 to 2 removes three from
    // the top and inserts none there.
    EXPECT_EQ(GrowAtEndShrinkFromTop(0, 3).appendAtEnd, 3u);
    EXPECT_EQ(GrowAtEndShrinkFromTop(5, 2).removeFromTop, 3u);
    EXPECT_EQ(GrowAtEndShrinkFromTop(5, 2).insertAtTop, 0u);
}

} // namespace
