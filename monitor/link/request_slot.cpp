/*
 * Maps request kinds to command letters and back through one table, searched in order.
 */
#include "monitor/link/request_slot.h"

namespace kalv::monitor {

namespace {
struct KindLetter {
    std::uint8_t kind;
    char letter;
};
constexpr KindLetter kCommands[] = {
    {KindNetwork, 'J'},  {KindCharger, 'O'},      {KindCalibration, 'M'},   {KindClock, 'T'},
    {KindAlarm, 'N'},    {KindLvdOpen, 'S'},      {KindInitialCharge, 'C'}, {KindHistoryClear, 'I'},
    {KindCommandX, 'X'}, {KindBattSettings, 'G'}, {KindBattRequest, 'L'},
};
} // namespace

char commandLetter(std::uint8_t kind) {
    for (const auto& c : kCommands)
        if (c.kind == kind)
            return c.letter;
    // KindIdle, KindHistory, KindPaused and any other kind not in the table give 0, so nothing is
    // sent for them.
    return 0;
}

std::uint8_t kindOfLetter(char letter) {
    for (const auto& c : kCommands)
        if (c.letter == letter)
            return c.kind;
    return KindIdle;
}

} // namespace kalv::monitor
