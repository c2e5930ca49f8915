#pragma once
// Decoder of the rectifier status record ('R'): measurements, operating
// settings, clock, firmware versions and network configuration, then the
// battery tail. Fields are cut from the front at fixed widths; each field's
// controls and cached values are written before the next one is cut, so a
// field that does not convert leaves the earlier ones applied and nothing
// after it.
#include "monitor/link/monitor_state.h"
#include "monitor/link/record_view.h"

#include <QByteArray>

namespace kalv::monitor {

// The data of an 'R' frame, which the controller sends unasked.
using RectifierStatusRecord = QByteArray;

// Decodes one record's data. Writes the cached device state (and the blink
// counter and alert flag) of `s`; the battery-1 temperature stays blank while
// the alarm bits record has its lamp grey. A field that does not convert ends
// the decoding there (in the head, the battery tail is left out too) and is
// reported in the result's error.
RecordView decodeRectifierStatus(const RectifierStatusRecord& data, MonitorState& s);

} // namespace kalv::monitor
