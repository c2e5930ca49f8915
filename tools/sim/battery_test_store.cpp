/*
 * Takes the first kBatteryRecordLength characters of a 'G' frame as the stored battery record, and
 * returns none for any other frame.
 */
#include "tools/sim/battery_test_store.h"

namespace kalv::sim {

std::optional<std::string> storedBatteryRecord(const Frame& frame) {
    if (frame.letter != 'G' || frame.data.size() < kBatteryRecordLength)
        return std::nullopt;
    return frame.data.substr(0, kBatteryRecordLength);
}

} // namespace kalv::sim
