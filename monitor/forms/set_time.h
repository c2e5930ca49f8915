#pragma once
// The clock form as logic: date and time controls, and the clock setting
// payload ('T', 14 digits YYYYMMDDhhmmss) in ClockPayload.
#include "monitor/forms/calendar_date.h"
#include "monitor/link/monitor_state.h"

#include <QDateTime>
#include <optional>

namespace kalv::monitor {

class SetTime : public CalendarDate {
public:
    SetTime();

    SpinModel spinedtHour{0, 23, {}, {}};
    SpinModel spinedtMIn{0, 59, {}, {}};
    SpinModel spinedtSec{0, 59, {}, {}};

    // Empties ClockPayload; makes cbMonth a pick-only list.
    void FormCreate(MonitorState& s);
    void FormActivate(const QDateTime& now) override;
    // 02:59:50 on the first day of the current month.
    void btnDchTimeSetClick(const QDateTime& now) override;

    void spinedtHourExit() { fillEmpty(spinedtHour); }
    void spinedtMInExit() { fillEmpty(spinedtMIn); }
    void spinedtSecExit() { fillEmpty(spinedtSec); }

    // ClockSettingPayload of the controls: the 14 digits, or an empty payload
    // when a part is empty or out of its width; the error of a text that is no
    // number.
    PayloadWriter ClockSettingPayload() const;
    // Queues 'T' with the payload (kept in ClockPayload), or with no data when
    // a part is empty or out of its width. A text that is no number is
    // returned as the error and nothing is queued.
    std::optional<QString> bbtOKClick(MonitorState& s);
    void bbtCancelClick(RequestSlot& s);
    void FormClose(RequestSlot& s);

private:
    void loadTime(const QTime& time);
};

} // namespace kalv::monitor
