/*
 * Connects the QTimer's timeout to tick, so each timeout runs the handler that has been set.
 */
#include "monitor/link/tick_source.h"

namespace kalv::monitor {

TimerTicks::TimerTicks(int intervalMs) {
    timer_.setInterval(intervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

} // namespace kalv::monitor
