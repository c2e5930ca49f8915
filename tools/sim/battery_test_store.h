#pragma once
// The controller's stored battery-test record: a saved battery-test setting
// ('G') becomes the record that the next battery-test request ('L') reads.
#include "tools/sim/frame_codec.h"

#include <optional>
#include <string>

namespace kalv::sim {

inline constexpr std::size_t kBatteryRecordLength = 18;

// The record that a 'G' frame stores: its first 18 characters (the record's
// layout; the rest is the rated percentage and the manual-test flag). None
// for another letter or a setting too short to hold a record.
std::optional<std::string> storedBatteryRecord(const Frame& frame);

} // namespace kalv::sim
