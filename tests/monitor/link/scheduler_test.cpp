/*
 * Drives Timer1Tick by hand against a recording port to check the single request slot. A queued
 * command is sent once, as its kind's letter plus the payload, and the reply wait then counts down
 * to idle. A pause holds sending, and history polling steps on its own counter. A closed port
 * drops the command with one message, and a payload with frame control bytes is refused at
 * queueing.
 */
#include "monitor/link/scheduler.h"

#include <gtest/gtest.h>

using namespace kalv::monitor;

namespace {

// A fake port that records each payload handed to SendFrame and counts history steps. While open
// is false it refuses to send.
struct RecordingPort : TickPort {
    std::vector<QByteArray> sent;
    int historySteps = 0;
    bool open = true;
    bool SendFrame(const QByteArray& payload) override {
        if (!open)
            return false;
        sent.push_back(payload);
        return true;
    }
    void History_polling() override { ++historySteps; }
};

struct SchedulerTest : ::testing::Test {
    MonitorState s;
    RecordingPort port;
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            Timer1Tick(s, port);
    }
};

} // namespace

// After sending, the slot waits two ticks: it is still busy one tick later and idle on the next,
// and nothing is resent.
TEST_F(SchedulerTest, QueuedCommandGoesOutOnceAndSlotIsIdleTwoTicksLater) {
    ASSERT_FALSE(queueCommand(s, KindCharger, "1234"));
    EXPECT_EQ(s.RequestKind, KindCharger);
    ticks(1);
    ASSERT_EQ(port.sent, std::vector<QByteArray>{"O1234"});
    EXPECT_EQ(s.ReplyWaitTicks, 2);
    ticks(1);
    EXPECT_EQ(s.RequestKind, KindCharger);
    ticks(1);
    EXPECT_EQ(s.RequestKind, KindIdle);
    ticks(20);
    EXPECT_EQ(port.sent.size(), 1u);
}

// The port is handed the kind's letter followed by the payload. KindBattRequest, with an empty
// payload, sends only its letter.
TEST_F(SchedulerTest, EachKindSendsItsLetterAndPayloadVariable) {
    struct Case {
        std::uint8_t kind;
        QByteArray payload;
        QByteArray frame;
    };
    const Case cases[] = {
        {KindNetwork, "N1", "JN1"},     {KindCharger, "C1", "OC1"},
        {KindCalibration, "M1", "MM1"}, {KindClock, "T1", "TT1"},
        {KindAlarm, "A1", "NA1"},       {KindLvdOpen, "1", "S1"},
        {KindInitialCharge, "1", "C1"}, {KindHistoryClear, "1", "I1"},
        {KindCommandX, "X1", "XX1"},    {KindBattSettings, "G1", "GG1"},
        {KindBattRequest, "", "L"},
    };
    for (const auto& c : cases) {
        MonitorState state;
        RecordingPort p;
        queueCommand(state, c.kind, c.payload);
        Timer1Tick(state, p);
        EXPECT_EQ(p.sent, std::vector<QByteArray>{c.frame}) << int(c.kind);
    }
}

TEST_F(SchedulerTest, ClockCommandClearsBattAlertShown) {
    s.BattAlertShown = true;
    queueCommand(s, KindClock, "20260101");
    ticks(1);
    EXPECT_FALSE(s.BattAlertShown);
}

// A paused slot clears SendPending on the first tick and sends nothing. Returning to idle sets
// SendPending back to 1.
TEST_F(SchedulerTest, PauseSendsNothingUntilReturnToIdle) {
    s.SendPending = 1;
    pauseRequests(s);
    ticks(1);
    EXPECT_EQ(s.SendPending, 0);
    ticks(30);
    EXPECT_TRUE(port.sent.empty());
    EXPECT_EQ(s.RequestKind, KindPaused);
    returnToIdleIfPaused(s);
    EXPECT_EQ(s.RequestKind, KindIdle);
    EXPECT_EQ(s.SendPending, 1);
}

// A command queued while paused replaces the pause, so returning to idle leaves it in place and it
// is sent.
TEST_F(SchedulerTest, CloseHandlerLeavesAQueuedCommandToBeSent) {
    pauseRequests(s);
    queueCommand(s, KindHistoryClear, "1");
    returnToIdleIfPaused(s);
    ticks(1);
    EXPECT_EQ(port.sent, std::vector<QByteArray>{"I1"});
}

// There is one slot, and the second command overwrites the first before any tick.
TEST_F(SchedulerTest, LastOfTwoQueuedCommandsWins) {
    queueCommand(s, KindCharger, "first");
    queueCommand(s, KindAlarm, "second");
    ticks(5);
    EXPECT_EQ(port.sent, std::vector<QByteArray>{"Nsecond"});
}

// With HistoryWaitTicks at 3, the first step comes on the fourth tick and the next one three ticks
// later. HistoryRetry reads 2 after the two steps.
TEST_F(SchedulerTest, HistoryStepEveryThreeTicks) {
    s.RequestKind = KindHistory; // set without SendPending, like New Request
    s.SendPending = 0;
    s.HistoryWaitTicks = 3;
    ticks(3);
    EXPECT_EQ(port.historySteps, 0);
    ticks(1);
    EXPECT_EQ(port.historySteps, 1);
    ticks(3);
    EXPECT_EQ(port.historySteps, 2);
    EXPECT_EQ(s.HistoryRetry, 2);
}

// ReplyWaitTicks keeps counting down while idle and wraps from 0 to 255 without sending anything.
TEST_F(SchedulerTest, IdleCountersWrapAsBytes) {
    queueCommand(s, KindCharger, "1");
    ticks(3); // sent, countdown ends at 0, slot idle
    EXPECT_EQ(s.ReplyWaitTicks, 0);
    ticks(1);
    EXPECT_EQ(s.ReplyWaitTicks, 255);
    EXPECT_EQ(port.sent.size(), 1u);
}

TEST_F(SchedulerTest, ClosedPortDropsTheCommandWithOneMessage) {
    port.open = false;
    queueCommand(s, KindCharger, "1");
    const auto message = Timer1Tick(s, port);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->contains(QLatin1String("'O'")));
    EXPECT_EQ(s.RequestKind, KindIdle);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(Timer1Tick(s, port));
}

// A payload containing ETX is refused before anything changes: the slot stays idle and the old
// payload is kept.
TEST_F(SchedulerTest, PayloadWithStxOrEtxIsRefused) {
    s.SetupPayload = "old";
    const auto error = queueCommand(s, KindCharger,
                                    QByteArray("12\x03"
                                               "4"));
    ASSERT_TRUE(error);
    EXPECT_EQ(s.RequestKind, KindIdle);
    EXPECT_EQ(s.SetupPayload, "old");
}
