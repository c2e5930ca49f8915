#pragma once
// State of the alarm-history download.
#include <cstdint>

namespace kalv::monitor {

struct HistoryState {
    std::uint8_t HistoryRetry = 0; // history steps since the last record
};

} // namespace kalv::monitor
