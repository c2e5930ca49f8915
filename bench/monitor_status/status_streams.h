#pragma once
// Streams of status records ('R', 'K', 'U') as the controller sends them: most
// values repeat from one record to the next; the controller's clock ticks, one
// current moves, an alarm bit comes and goes.
#include "monitor/link/receive_machine.h"

#include <vector>

namespace kalv::bench {

constexpr int kStreamLength = 60;

// The clock runs and the load current moves by an ampere now and then.
std::vector<monitor::Reply> rectifierStream();
// Everything fitted; the DC breaker alarm comes and goes every 20 records.
std::vector<monitor::Reply> alarmStream();
// Four healthy units; unit 1's current moves by a tenth now and then.
std::vector<monitor::Reply> unitStream();

} // namespace kalv::bench
