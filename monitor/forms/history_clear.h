#pragma once
// The history-clear form as logic: OK is enabled once "Are you sure?" is
// chosen and queues the history-clear command ('I' "1").
#include "monitor/forms/form_controls.h"
#include "monitor/link/monitor_state.h"

namespace kalv::monitor {

class HistoryClear {
public:
    HistoryClear();
    HistoryClear(const HistoryClear&) = delete; // the radio handler holds this
    HistoryClear& operator=(const HistoryClear&) = delete;

    RadioModel rgInitial; // "Are you sure?"
    bool BitBtnOKEnabled = false;

    void rgInitialClick();
    void BitBtnOKClick(MonitorState& s);
    void BitBtnICancelClick(MonitorState& s);
    // Every way of closing; after the close box the scheduler leaves its pause.
    void FormClose(MonitorState& s);
};

} // namespace kalv::monitor
