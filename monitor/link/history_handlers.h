#pragma once
// What the history form's buttons and close handler do to the download and
// the main form's scheduler; the form applies the returned effects.
#include "monitor/link/history_download.h"

namespace kalv::monitor {

// Buttons at creation: Save File and New Request disabled, Stop Request enabled.
HistoryButtons historyFormCreateButtons();

// Stop Request: the timer off, no tries counted; RequestKind stays 18.
HistoryEffects bbtReqStopClick(MonitorState& s);
// New Request: rows 1 to HistoryMax emptied, a new download from record 1
// with a fresh count of tries.
HistoryEffects bbtNewInfoClick(MonitorState& s);
// Close: the form closes, the scheduler runs on idle.
HistoryEffects bbtCloseClick(MonitorState& s);
// The close handler: the rows are emptied when a download was busy; the
// scheduler runs on idle.
HistoryEffects historyFormClose(MonitorState& s);

} // namespace kalv::monitor
