#pragma once
// Decoders of the alarm bits record ('K') and the unit status record ('U'):
// record text in, lamp colours, panel texts and cache updates out.
#include "monitor/link/alarm_cache.h"
#include "monitor/link/device_cache.h"
#include "monitor/link/lamp.h"
#include "monitor/link/record_view.h"

#include <QByteArray>

namespace kalv::monitor {

// The data of the 'K' and 'U' frames, which the controller sends unasked.
using AlarmBitsRecord = QByteArray;
using UnitStatusRecord = QByteArray;

// Length of the records; characters after them are ignored.
inline constexpr qsizetype kAlarmBitsLength = 14;
inline constexpr qsizetype kUnitStatusLength = 60;

// The alarm bits record. All 14 digits are read before anything is set: a
// record that is short or holds a character that is no hex digit changes
// nothing and comes back with only an error. Of the device cache it writes
// only the state of the battery-1 temperature lamp.
RecordView decodeAlarmBits(AlarmCache& alarms, DeviceCache& device, const AlarmBitsRecord& data);

// The unit status record, field by field. A field that is no number stops the
// decoding there; what was set before it stays set (in the cache and the view).
RecordView decodeUnitStatus(AlarmCache& alarms, const DeviceCache& device,
                            const UnitStatusRecord& data);

} // namespace kalv::monitor
