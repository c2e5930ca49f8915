/*
 * Maps the history form's buttons and its close handler onto the shared download state; each
 * returns HistoryEffects for the form to apply. New Request restarts from record 1 with Timer1 on.
 * Close and the close handler set RequestKind to idle and turn Timer1 on, so the main scheduler
 * resumes its usual polling.
 */
#include "monitor/link/history_handlers.h"

namespace kalv::monitor {

HistoryButtons historyFormCreateButtons() {
    return {.bbtReqStop = true, .bbtNewInfo = false, .bbtFileSave = false};
}

HistoryEffects bbtReqStopClick(MonitorState& s) {
    s.HistoryRetry = 0;
    s.HistoryRunning = false;
    HistoryEffects e;
    e.timer1 = false;
    // Unlike kButtonsDownloadEnded, this also enables Open File explicitly.
    e.buttons = HistoryButtons{false, true, true, true, true};
    return e;
}

HistoryEffects bbtNewInfoClick(MonitorState& s) {
    s.HistoryIndex = 1;
    s.HistoryRetry = 0;
    s.HistoryRunning = true;
    s.RequestKind = KindHistory;
    HistoryEffects e;
    e.buttons = HistoryButtons{.bbtReqStop = true, .bbtNewInfo = false, .bbtFileSave = false};
    e.clearRowsTo = s.HistoryMax;
    e.timer1 = true;
    return e;
}

HistoryEffects bbtCloseClick(MonitorState& s) {
    HistoryEffects e;
    e.closeForm = true;
    s.HistoryBusy = 0;
    s.HistoryRetry = 0;
    s.HistoryIndex = 1;
    s.HistoryRunning = false;
    s.RequestKind = KindIdle;
    e.timer1 = true;
    return e;
}

HistoryEffects historyFormClose(MonitorState& s) {
    HistoryEffects e;
    if (s.HistoryBusy != 0)
        e.clearRowsTo = s.HistoryMax;
    e.buttons = historyFormCreateButtons();
    s.HistoryBusy = 0;
    s.HistoryRunning = false;
    s.RequestKind = KindIdle;
    e.timer1 = true;
    e.clearFileName = true;
    return e;
}

} // namespace kalv::monitor
