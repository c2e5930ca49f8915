/*
 * Tests the handlers for controller replies. A setting acknowledgement logs a success or failure
 * line and frees the request slot only when the slot still belongs to it. A battery test load
 * reply is stored. The dispatcher routes replies by their letter and turns a handler that throws
 * into an error.
 */
#include "monitor/link/reply_dispatch.h"
#include "monitor/link/scheduler.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace kalv::monitor;

namespace {
// A fixed time stamp, so each expected log line can be built by concatenation.
const QString kNow = QStringLiteral("2026-12-16 10:00:00");
}

// Data "1" and "0" give the success and failure lines and free the slot. Any other data, empty
// included, gives no line and leaves the slot and its reply countdown as they were.
TEST(SettingAck, LogsSuccessFailureAndIgnoresOtherAnswers) {
    MonitorState s;
    queueCommand(s, KindCharger, "x");
    s.SendPending = 0; // sent
    EXPECT_EQ(HandleSettingAck(s, {'O', "1"}, kNow), "Setting Sucess! <<---" + kNow);
    EXPECT_EQ(s.RequestKind, KindIdle);
    queueCommand(s, KindCharger, "x");
    s.SendPending = 0;
    EXPECT_EQ(HandleSettingAck(s, {'O', "0"}, kNow), "Setting Fail! <<---" + kNow);
    queueCommand(s, KindCharger, "x");
    s.ReplyWaitTicks = 2;
    EXPECT_FALSE(HandleSettingAck(s, {'O', "2"}, kNow));
    EXPECT_FALSE(HandleSettingAck(s, {'O', ""}, kNow));
    EXPECT_EQ(s.RequestKind, KindCharger);
    EXPECT_EQ(s.ReplyWaitTicks, 2);
}

TEST(SettingAck, LateAckIsLoggedButLeavesANewerRequestAlone) {
    struct Case {
        std::uint8_t kindBefore;
        char letter;
        std::uint8_t kindAfter;
    };
    // The slot is freed, and SendPending set to 1, only when it is idle or holds the kind that the
    // ack's letter answers: charger for 'O', network for 'J'. Alarm, pause and history are left
    // alone with SendPending 0.
    const Case cases[] = {
        {KindIdle, 'O', KindIdle},       // after the fallback: idle again
        {KindCharger, 'O', KindIdle},    // its own command
        {KindNetwork, 'J', KindIdle},    // 'J' is acknowledged like the others
        {KindAlarm, 'O', KindAlarm},     // a newer command of another letter
        {KindPaused, 'O', KindPaused},   // an open dialog's pause
        {KindHistory, 'I', KindHistory}, // a running history download
    };
    for (const auto& c : cases) {
        MonitorState s;
        s.RequestKind = c.kindBefore;
        s.SendPending = 0;
        EXPECT_TRUE(HandleSettingAck(s, {c.letter, "1"}, kNow));
        EXPECT_EQ(s.RequestKind, c.kindAfter) << int(c.kindBefore) << c.letter;
        EXPECT_EQ(s.SendPending, c.kindAfter == KindIdle ? 1 : 0);
    }
}

// A command of the same letter that is queued but not yet sent is newer than
// any acknowledgement that can arrive: the ack is logged and the command stays.
TEST(SettingAck, LateAckLeavesAnUnsentCommandOfItsLetter) {
    MonitorState s;
    queueCommand(s, KindCharger, "new");
    EXPECT_EQ(HandleSettingAck(s, {'O', "1"}, kNow), "Setting Sucess! <<---" + kNow);
    EXPECT_EQ(s.RequestKind, KindCharger);
    EXPECT_EQ(s.SendPending, 1);
    EXPECT_EQ(s.SetupPayload, "new");
}

TEST(BattTestLoad, StoresTheFirst18Characters) {
    MonitorState s;
    s.BattLoadPending = 1;
    const QString line = HandleBattTestLoad(s, {'L', "123456789012345678EXTRA"}, kNow);
    EXPECT_EQ(s.BattTestSettings, "123456789012345678");
    EXPECT_EQ(s.BattLoadPending, 0);
    EXPECT_EQ(line, "BattTest Test Load Sucess! <<---" + kNow);
}

// Unknown letters are dropped without an error. A throwing handler becomes an error that carries
// the exception text, and later replies are still routed.
TEST(Dispatcher, RoutesByLetterAndContainsHandlerFailures) {
    ReplyDispatcher d;
    std::string seen;
    d.setHandler('R', [&](const Reply& r) { seen += r.ReplyData.toStdString(); });
    d.setHandler(
        'K', [](const Reply&) { throw std::runtime_error("'1x' is not a valid integer value"); });
    EXPECT_FALSE(d.DispatchReply({'R', "abc"}));
    EXPECT_FALSE(d.DispatchReply({'Z', "dropped"}));
    const auto error = d.DispatchReply({'K', "1x"});
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(QLatin1String("not a valid integer")));
    EXPECT_FALSE(d.DispatchReply({'R', "def"}));
    EXPECT_EQ(seen, "abcdef");
}
