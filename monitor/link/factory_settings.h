#pragma once
// The fixed factory settings and the version text of the hidden main-form
// buttons, in the layouts of the charger and alarm setting payloads.
#include "monitor/link/request_slot.h"

namespace kalv::monitor {

// 54.0 V float, 56.5 V equalize, 32 A, boost, 10 %, 50/10 A, 30 days,
// LVD 42.0 V after 5 s, AC fail 44.0 V / 60 min / on, 12 h, test 60 min,
// 44.0 V alarm and abort, every mask bit the form can set plus bit 0 of mask 2.
inline constexpr char kFactoryChargerSettings[] =
    "5405650321010500100000304200054400601012060440440FFEF7";
// The first eleven alarm fields: 58.0/48.0/44.0/59.5 V, 50 C, 0 C, all
// limits enabled, alarms off, shelves and modules out, battery-1 temperatures.
inline constexpr char kFactoryAlarmSettings[] = "580480440595050000F0003";
inline constexpr char kVersionText[] = "Ver 3.1 (2014/06/09)";

// Queue the factory payloads ('O', 'N') without pausing or asking.
void queueFactoryChargerSettings(RequestSlot& s);
void queueFactoryAlarmSettings(RequestSlot& s);

} // namespace kalv::monitor
