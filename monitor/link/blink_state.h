#pragma once
// Counters of the two blink timers and their step.
#include <cstdint>
#include <optional>

namespace kalv::monitor {

struct BlinkState {
    std::uint8_t InitChargeBlinkTicks = 0;
    std::uint8_t ManualTestBlinkTicks = 0;
};

// One tick of a blinker with the given period in ticks: at the full period
// the counter restarts and the label is shown, at half of it the label is
// hidden; then the counter counts on. Returns the label's new visibility.
inline std::optional<bool> blinkStep(std::uint8_t& ticks, std::uint8_t period) {
    std::optional<bool> visible;
    if (ticks == period) {
        ticks = 0;
        visible = true;
    } else if (ticks == period / 2) {
        visible = false;
    }
    ++ticks;
    return visible;
}

} // namespace kalv::monitor
