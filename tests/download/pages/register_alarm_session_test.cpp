/*
 * Drives the register-monitor and alarm-history sessions by hand, with no link or thread. The test
 * plays their caller: it passes a millisecond clock into Started, Connected, IdlePass,
 * LineReceived, Stop and LinkLost, and checks the SessionEffects each call returns. Those effects
 * carry the bytes to send, list changes, texts for fields addressed by control name, messages, and
 * whether the session has finished. Both sessions answer IdleWaitMs through SessionProtocol, which
 * tells the caller how long to wait between passes.
 */
#include "download/pages/alarm_session.h"
#include "download/pages/register_page_inputs.h"
#include "download/pages/register_session.h"

#include "tests/download/pages/page_records.h"

#include <gtest/gtest.h>

using namespace kalv::download;

using kalv::test::ReplyLine;

namespace {

// The frames are ASCII, so their bytes compare as a string.
std::string Sent(const SessionEffects& fx) {
    return {fx.toSend.begin(), fx.toSend.end()};
}

TEST(RegisterMonitorSession, PollsInItsIdlePassesWithoutLimitAndShowsTheStatusByName) {
    RegisterMonitorSession session("COM3", {});
    session.Started(0);
    EXPECT_TRUE(session.Connected(0).toSend.empty());
    for (std::uint32_t t = 1; t <= 100; ++t)
        EXPECT_TRUE(session.IdlePass(t).toSend.empty());
    // Connected at 0 with period 100, the first read goes out on the pass at 101, more than a
    // period later.
    EXPECT_EQ(Sent(session.IdlePass(101)), ":010400010001F9\r\n");
    for (std::uint32_t t = 102; t < 3000; ++t)
        ASSERT_FALSE(session.IdlePass(t).finished); // no idle limit
    const SessionEffects fx =
        session.LineReceived(ReplyLine({0x01, 0x04, 0x00, 0x02, 0x12, 0x34}), 3000);
    ASSERT_EQ(fx.rows.size(), 1u);
    EXPECT_EQ(fx.rows[0].rowCount, 1u);
    ASSERT_EQ(fx.rows[0].cells.size(), 1u);
    EXPECT_EQ(fx.rows[0].cells[0].value(1), QStringLiteral("0x1234"));
    ASSERT_EQ(fx.fields.size(), 1u);
    EXPECT_EQ(fx.fields[0].name, kStatusEdit);
    // Reads at 101 and 1103 go unanswered and are abandoned at 1102 and 2104. The read at 2105 is
    // answered at 3000, giving one success, two failures and a total of 3.
    EXPECT_EQ(fx.fields[0].text, "Total Request : 3,   Success Count : 1,   Fail Count : 2");
}

TEST(RegisterMonitorSession, StopEndsAtOnceWithoutAwaitingTheReply) {
    RegisterMonitorSession session("COM3", {});
    session.Connected(0);
    ASSERT_FALSE(session.IdlePass(101).toSend.empty());
    // Stop finishes at once with a read still out, and later passes send nothing.
    EXPECT_TRUE(session.Stop(102).finished);
    EXPECT_TRUE(session.IdlePass(2000).toSend.empty());
}

TEST(RegisterMonitorSession, ALostLinkEndsItWithAMessageNamingTheLink) {
    RegisterMonitorSession session("192.168.0.100:2000", {});
    session.Connected(0);
    const SessionEffects fx = session.LinkLost();
    EXPECT_TRUE(fx.finished);
    ASSERT_EQ(fx.messages.size(), 1u);
    // The lost-link message contains the link name given to the session.
    EXPECT_TRUE(fx.messages[0].text.contains("192.168.0.100:2000"));
}

TEST(AlarmHistorySession, EndsOnThe1001stIdlePassInARow) {
    AlarmHistorySession session(AlarmMode::Read, "COM3");
    // Connected sends the count request straight away.
    EXPECT_EQ(Sent(session.Connected(0)), ":0130CF\r\n");
    for (int i = 0; i < 1000; ++i)
        ASSERT_FALSE(session.IdlePass(0).finished) << i;
    EXPECT_TRUE(session.IdlePass(0).finished);
}

// Counted idle passes stay 1 ms apart, so that 1001 of them last about a
// second; the register session's wait lasts until its next read is due.
TEST(SettingsSessionIdleWait, IsOneMillisecondWithAnIdleLimitAndTheRegisterPagesNextRead) {
    AlarmHistorySession alarms(AlarmMode::Read, "COM3");
    alarms.Connected(0);
    RegisterMonitorSession registers("COM3", {});
    registers.Connected(0);
    // The alarm session waits 1 ms. The register session, connected at 0, waits 101 - 30 = 71 ms
    // for its first read.
    const std::pair<const SessionProtocol*, std::uint32_t> cases[] = {{&alarms, 1},
                                                                      {&registers, 71}};
    for (const auto& [session, wait] : cases)
        EXPECT_EQ(session->IdleWaitMs(30), wait);
}

TEST(AlarmHistorySession, ShowsTheCountByNameTheListByItsCallAndTheBoxAsAMessage) {
    std::vector<SessionRows> changes;
    AlarmHistorySession session(AlarmMode::Read, "COM3");
    session.Connected(0);
    // The count reply gives count 1 and capacity 0xC8 = 200. The session requests record 0 and
    // sizes the list to one row.
    SessionEffects fx = session.LineReceived(ReplyLine({0x01, 0xC0, 0x00, 0x01, 0x00, 0xC8}), 0);
    EXPECT_EQ(Sent(fx), ":01310000CE\r\n");
    ASSERT_EQ(fx.fields.size(), 2u);
    EXPECT_EQ(fx.fields[0].name, kCountStatic);
    EXPECT_EQ(fx.fields[0].text, "Alarm History Count : 1 / 200");
    EXPECT_EQ(fx.fields[1].name, kScanningStatic);
    changes.insert(changes.end(), fx.rows.begin(), fx.rows.end());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].rowCount, 1u);
    // The record reply gives the date bytes 15, 3, 7, 9, 5, 0 and alarm byte 0x81, whose bits 0
    // and 7 show as two tags. Being the last record, it finishes the session.
    fx = session.LineReceived(ReplyLine({0x01, 0xC1, 15, 3, 7, 9, 5, 0, 0x81, 0, 0, 0}), 0);
    EXPECT_TRUE(fx.finished);
    changes.insert(changes.end(), fx.rows.begin(), fx.rows.end());
    ASSERT_EQ(changes.size(), 2u);
    ASSERT_EQ(changes[1].cells.size(), 1u);
    EXPECT_EQ(changes[1].firstRow, 0);
    EXPECT_EQ(changes[1].cells[0].value(1), QStringLiteral("15-3-7 9:5:0"));
    EXPECT_EQ(changes[1].cells[0].value(2), QStringLiteral("[AC FAIL][POWER CUT]"));

    AlarmHistorySession empty(AlarmMode::Read, "COM3");
    empty.Connected(0);
    // A count of zero gives an informational message, not an error, and ends the session.
    fx = empty.LineReceived(ReplyLine({0x01, 0xC0, 0x00, 0x00, 0x00, 0xC8}), 0);
    ASSERT_EQ(fx.messages.size(), 1u);
    EXPECT_EQ(fx.messages[0].text, "알람이력이 존재하지 않습니다.");
    EXPECT_FALSE(fx.messages[0].error);
    EXPECT_TRUE(fx.finished);
}

} // namespace
