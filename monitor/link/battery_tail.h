#pragma once
// The battery tail of the rectifier status record (its last 67 characters)
// and the battery-test alert it raises.
#include "monitor/link/monitor_state.h"
#include "monitor/link/record_view.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kalv::monitor {

// Decodes the tail from `rest` (what follows the community texts) into `v`
// and the cached state, then raises the alert when it is due. The first
// field or date that does not convert ends the tail and is reported in the
// view's error; what was applied before stays. A controller that has no
// last test date raises no alert and reports nothing.
void decodeBatteryTail(QByteArray rest, MonitorState& s, RecordView& v);

// The next discharge test after LastTest (yyyymmdd): one year on, two when
// Interval is "2"; a day that does not exist becomes day 28 of that month.
// Empty for an empty LastTest or "00000000"; nullopt when no date can be made
// (month outside 1 to 12, year outside 1 to 9999, not digits).
std::optional<QString> NextTestDueDate(const QString& LastTest, const QString& Interval);

// Whole days from Today to Due (yyyymmdd each); 100 when both are empty or
// Due is not after Today; nullopt for an empty or invalid date.
std::optional<int> DaysUntil(const QString& Today, const QString& Due);

} // namespace kalv::monitor
