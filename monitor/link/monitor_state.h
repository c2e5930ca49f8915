#pragma once
// The shared program state of the monitor, held by the monitor session and
// reached by the dialogs through it. Its parts keep the names the program
// gives its variables.
#include "monitor/link/alarm_cache.h"
#include "monitor/link/battery_state.h"
#include "monitor/link/blink_state.h"
#include "monitor/link/device_cache.h"
#include "monitor/link/history_state.h"
#include "monitor/link/receive_machine.h"
#include "monitor/link/request_slot.h"

namespace kalv::monitor {

struct MonitorState : RequestSlot,
                      ReceiveState,
                      DeviceCache,
                      AlarmCache,
                      BatteryState,
                      HistoryState,
                      BlinkState {
    // The defaults of the program's start (the main form's creation sets them too).
    void setDefaults() { *this = MonitorState{}; }
};

} // namespace kalv::monitor
