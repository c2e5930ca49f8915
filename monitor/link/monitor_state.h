#pragma once
// The shared program state of the monitor, owned by the main form and handed
// to the dialogs. Its parts keep the names the program gives its variables.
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
    // The defaults that the main form sets when it is created.
    void setDefaults() { *this = MonitorState{}; }
};

} // namespace kalv::monitor
