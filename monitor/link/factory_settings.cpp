/*
 * Queues the built-in factory charger or alarm settings text as a command of the matching request
 * kind in the given slot.
 */
#include "monitor/link/factory_settings.h"

#include "monitor/link/scheduler.h"

namespace kalv::monitor {

void queueFactoryChargerSettings(RequestSlot& s) {
    queueCommand(s, KindCharger, QByteArray(kFactoryChargerSettings));
}

void queueFactoryAlarmSettings(RequestSlot& s) {
    queueCommand(s, KindAlarm, QByteArray(kFactoryAlarmSettings));
}

} // namespace kalv::monitor
