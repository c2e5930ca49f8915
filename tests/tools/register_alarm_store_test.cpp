/*
 * Tests the simulated register file and the alarm-history store by calling their handle methods
 * directly with raw payloads. Each payload is an address byte, a function code and big-endian
 * fields. The reply is checked as a payload with an optional delay, and the counters record what
 * was asked. Fault settings make a device silent, late, or stop after a number of records.
 */
#include "tools/sim/alarm_history_store.h"
#include "tools/sim/register_file.h"

#include <gtest/gtest.h>

using namespace kalv::sim;

namespace {

TEST(SimRegisterFile, ReadsAndWritesRegisters) {
    RegisterFile file;
    file.set(0x0011, 0xFFFF);
    // Reads two registers from 0x0010. The reply has a two-byte byte count of 4, then 0x0010
    // (still 0) and 0x0011 (set to FFFF).
    auto reply = file.handle({0x01, 0x04, 0x00, 0x10, 0x00, 0x02});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->payload, (Bytes{0x01, 0x04, 0x00, 0x04, 0x00, 0x10, 0xFF, 0xFF}));
    // A single-register write is answered by echoing the request.
    reply = file.handle({0x01, 0x06, 0x00, 0x10, 0x12, 0x34});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->payload, (Bytes{0x01, 0x06, 0x00, 0x10, 0x12, 0x34}));
    EXPECT_EQ(file.value(0x10), 0x1234);
    EXPECT_EQ(file.counts().reads, 1);
    EXPECT_EQ(file.counts().writes, 1);
}

TEST(SimRegisterFile, BoundsAReplyAndIgnoresOtherCodesAndShortRequests) {
    RegisterFile file;
    // Asking for 1000 registers is cut to kMaxValues, so the encoded reply stays below 2048
    // characters.
    const auto reply = file.handle({0x01, 0x04, 0x00, 0x00, 0x03, 0xE8}); // 1000 registers
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->payload.size(), 4 + 2 * RegisterFile::kMaxValues);
    EXPECT_EQ(encodeColonRecord(reply->payload).size() < 2048, true);
    // Code 0x30 belongs to the alarm store and gets no reply here. Only the three-byte read below
    // counts as malformed.
    EXPECT_FALSE(file.handle({0x01, 0x30}));
    EXPECT_FALSE(file.handle({0x01, 0x04, 0x00}));
    EXPECT_EQ(file.counts().malformed, 1);
}

TEST(SimRegisterFile, SilentAndLateDevices) {
    RegisterFile silent(SettingsFaults{.silent = true});
    EXPECT_FALSE(silent.handle({0x01, 0x06, 0x00, 0x01, 0x00, 0x02}));
    EXPECT_EQ(silent.value(1), 2); // a silent device still takes the write
    RegisterFile late(SettingsFaults{.lateReplyMs = 1200});
    // The reply carries its delay instead of sleeping.
    EXPECT_EQ(late.handle({0x01, 0x04, 0x00, 0x01, 0x00, 0x01})->delay.count(), 1200);
}

TEST(SimAlarmHistory, CountsRecordsAndClears) {
    AlarmHistoryStore store(3);
    // Three records are held, followed by the capacity 0x00C8 = 200.
    EXPECT_EQ(store.handle({0x01, 0x30})->payload, (Bytes{0x01, 0xC0, 0x00, 0x03, 0x00, 200}));
    // Asks for record index 2 (big-endian 00 02). The reply is 0xC1 and then the ten record bytes,
    // 12 bytes in all.
    const auto record = store.handle({0x01, 0x31, 0x00, 0x02});
    ASSERT_TRUE(record);
    ASSERT_EQ(record->payload.size(), 12u);
    EXPECT_EQ(record->payload[1], 0xC1);
    const AlarmRecordBytes expected = SampleAlarmRecord(2);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), record->payload.begin() + 2));
    EXPECT_EQ(store.handle({0x01, 0x35})->payload, (Bytes{0x01, 0xC5}));
    EXPECT_EQ(store.size(), 0u);
    // Only record requests log their index. Count and clear requests do not.
    EXPECT_EQ(store.counts().recordIndexes, std::vector<int>{2});
}

TEST(SimAlarmHistory, ADeviceThatStopsAfterKRecords) {
    // After two record replies, every later record request goes unanswered.
    AlarmHistoryStore store(5, SettingsFaults{.stopAfterRecords = 2});
    EXPECT_TRUE(store.handle({0x01, 0x31, 0x00, 0x00}));
    EXPECT_TRUE(store.handle({0x01, 0x31, 0x00, 0x01}));
    EXPECT_FALSE(store.handle({0x01, 0x31, 0x00, 0x02}));
}

} // namespace
