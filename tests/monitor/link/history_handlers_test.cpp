// The history form's buttons through one opening of the form: their enabled
// states, and what they do to the download and the scheduler.
#include "monitor/link/history_handlers.h"

#include <gtest/gtest.h>

namespace kalv::monitor {
namespace {

using B = HistoryButtons;

// Each test starts one counted step into a download: started, asked once, HistoryRetry 1.
struct HistoryForm : ::testing::Test {
    MonitorState s;
    void SetUp() override {
        Alarm_HistoryStart(s);
        History_polling(s);
        ++s.HistoryRetry;
    }
};

// Opening the form, a new request and the close handler give the same button pattern. Stop gives
// the other one.
TEST_F(HistoryForm, ButtonStatesThroughOneOpening) {
    EXPECT_EQ(historyFormCreateButtons(), (B{true, false, std::nullopt, false, std::nullopt}));
    EXPECT_EQ(bbtReqStopClick(s).buttons, (B{false, true, true, true, true}));
    EXPECT_EQ(bbtNewInfoClick(s).buttons, (B{true, false, std::nullopt, false, std::nullopt}));
    EXPECT_EQ(historyFormClose(s).buttons, (B{true, false, std::nullopt, false, std::nullopt}));
}

TEST_F(HistoryForm, StopRequestHoldsTheDownload) {
    const HistoryEffects e = bbtReqStopClick(s);
    EXPECT_EQ(e.timer1, false);
    EXPECT_EQ(s.HistoryRetry, 0);
    EXPECT_EQ(s.RequestKind, KindHistory);
    EXPECT_FALSE(s.HistoryRunning);
}

// The state is set as after an earlier give-up. A new request clears all 200 rows, turns the timer
// on and starts again at record 1 with no tries counted, while HistoryBusy stays 0.
TEST_F(HistoryForm, NewRequestRestartsFromRecordOneWithFreshTries) {
    s.HistoryIndex = 9;
    s.HistoryRetry = 3;
    s.RequestKind = KindIdle;
    s.HistoryBusy = 0; // given up before
    const HistoryEffects e = bbtNewInfoClick(s);
    EXPECT_EQ(e.clearRowsTo, 200);
    EXPECT_EQ(e.timer1, true);
    EXPECT_EQ(s.HistoryIndex, 1);
    EXPECT_EQ(s.HistoryRetry, 0);
    EXPECT_EQ(s.RequestKind, KindHistory);
    EXPECT_TRUE(s.HistoryRunning);
    EXPECT_EQ(s.HistoryBusy, 0);
    EXPECT_EQ(History_polling(s).send, QByteArray("H001"));
}

TEST_F(HistoryForm, CloseReturnsToIdleWithTheTimerOn) {
    // Close sets HistoryBusy to 0, so the close handler that runs after it clears no rows and
    // clears only the file name.
    const HistoryEffects close = bbtCloseClick(s);
    EXPECT_TRUE(close.closeForm);
    EXPECT_EQ(close.timer1, true);
    EXPECT_EQ(s.RequestKind, KindIdle);
    EXPECT_EQ(s.HistoryBusy, 0);
    EXPECT_EQ(s.HistoryIndex, 1);
    EXPECT_FALSE(s.HistoryRunning);
    // The close handler that follows finds nothing busy: the rows stay.
    const HistoryEffects handler = historyFormClose(s);
    EXPECT_FALSE(handler.clearRowsTo);
    EXPECT_TRUE(handler.clearFileName);
}

TEST_F(HistoryForm, CloseHandlerOfABusyDownloadEmptiesTheRows) {
    // When the form closes straight from a running download, HistoryBusy is still the 2 set at
    // start, so the handler clears all 200 rows.
    const HistoryEffects e = historyFormClose(s);
    EXPECT_EQ(e.clearRowsTo, 200);
    EXPECT_EQ(e.timer1, true);
    EXPECT_EQ(s.RequestKind, KindIdle);
    EXPECT_EQ(s.HistoryBusy, 0);
    EXPECT_FALSE(s.HistoryRunning);
}

} // namespace
} // namespace kalv::monitor
