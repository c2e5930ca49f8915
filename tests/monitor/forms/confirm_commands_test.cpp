// The history-clear and LVD control forms: OK only once an item is chosen,
// one command each, and the ways of closing that end the pause.
#include "monitor/forms/history_clear.h"
#include "monitor/forms/lvd_control.h"
#include "monitor/link/scheduler.h"

#include <gtest/gtest.h>

using namespace kalv::monitor;

TEST(HistoryClearTest, OkIsEnabledByTheChoiceAndQueuesTheClearCommand) {
    MonitorState s;
    pauseRequests(s);
    HistoryClear f;
    EXPECT_EQ(f.rgInitial.itemIndex, -1);
    EXPECT_FALSE(f.BitBtnOKEnabled);
    f.rgInitial.setItemIndex(0);
    EXPECT_TRUE(f.BitBtnOKEnabled);
    f.BitBtnOKClick(s);
    f.FormClose(s);
    EXPECT_EQ(s.RequestKind, KindHistoryClear);
    EXPECT_EQ(s.CommandPayload, "1");
    EXPECT_EQ(s.ReplyWaitTicks, 3);
    EXPECT_EQ(s.SendPending, 1);
}

// Run twice: once with Cancel before the close, once with FormClose alone, as the close box does
// it.
TEST(HistoryClearTest, CancelAndTheCloseBoxEndThePauseWithoutACommand) {
    for (bool cancel : {true, false}) {
        MonitorState s;
        pauseRequests(s);
        // SendPending is cleared first, so the 1 checked below can only come from closing the
        // form.
        s.SendPending = 0;
        HistoryClear f;
        if (cancel)
            f.BitBtnICancelClick(s);
        f.FormClose(s);
        EXPECT_EQ(s.RequestKind, KindIdle) << cancel;
        EXPECT_EQ(s.SendPending, 1) << cancel;
        EXPECT_TRUE(s.CommandPayload.isEmpty()) << cancel;
    }
}

TEST(LvdControlTest, EachItemOpensItsDisconnect) {
    // Both items queue KindLvdOpen. Item 0 sends payload "1" and item 1 sends "2".
    for (int item : {0, 1}) {
        MonitorState s;
        LvdControl f;
        // No pause is set up here; OK stays disabled only until an item is chosen.
        EXPECT_FALSE(f.BitBtnOKEnabled);
        f.rgControl.setItemIndex(item);
        EXPECT_TRUE(f.BitBtnOKEnabled);
        f.BitBtnOKClick(s);
        f.FormClose(s);
        EXPECT_EQ(s.RequestKind, KindLvdOpen);
        EXPECT_EQ(s.CommandPayload, item == 0 ? "1" : "2");
        // Cancel, even after the command was queued, puts RequestKind back to KindIdle.
        f.BitBtnCancelClick(s);
        EXPECT_EQ(s.RequestKind, KindIdle);
    }
}
