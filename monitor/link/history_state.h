#pragma once
// State of the alarm-history download, shared by the main form's history
// step and reply handler and the history form's buttons.
#include <cstdint>

namespace kalv::monitor {

// Number of records that can be requested.
inline constexpr std::uint8_t HistoryRecordLimit = 200;

struct HistoryState {
    std::uint8_t HistoryMax = 0;   // copy of HistoryRecordLimit made at every step
    int HistoryIndex = 1;          // record being requested and grid row being filled
    std::uint8_t HistoryRetry = 0; // history steps since the last record
    std::uint8_t HistoryBusy = 0;  // 2 while a download was started and not given up or closed
    // True from the Alarm History button or New Request until the download
    // ends (last record, past the limit, given up, a failed send, Stop
    // Request, Close); a history record is taken only while it is true.
    bool HistoryRunning = false;
};

} // namespace kalv::monitor
