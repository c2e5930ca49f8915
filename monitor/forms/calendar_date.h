#pragma once
// The date controls that the clock and test-date forms share: the year spin
// edit, the month combo and the calendar grid, kept on one year and month.
#include "monitor/forms/calendar_grid.h"
#include "monitor/forms/form_controls.h"
#include "monitor/forms/spin_model.h"

#include <QDate>
#include <QDateTime>
#include <optional>
#include <variant>
#include <vector>

namespace kalv::monitor {

// One control of a date form: its name in the .ui and its model.
struct DateControlEntry {
    QString name;
    std::variant<SpinModel*, ComboModel*, CalendarModel*> model;
};

class CalendarDate {
public:
    CalendarDate();
    CalendarDate(const CalendarDate&) = delete; // the table and handlers point into this
    CalendarDate& operator=(const CalendarDate&) = delete;
    virtual ~CalendarDate() = default;

    SpinModel spinedtYear{2001, 2999, {}, {}};
    ComboModel cbMonth; // "01" to "12"
    CalendarModel EngCalendar1;
    bool cbMonthEditable = false; // pick-only list until the opener makes it editable
    int MonthDays = 0;            // the month length last computed

    // Keep the calendar on the chosen year and month, lowering the day first
    // so that no date that does not exist is shown; a month outside 1 to 12
    // leaves day and month. The error is the text of a month that is not a
    // number; the calendar then stays as it was.
    std::optional<QString> spinedtYearChange(); // an emptied year shows 2001 at once
    std::optional<QString> cbMonthChange() { return syncCalendar(); }
    // Leaving an emptied year edit puts its minimum in (the range is the caller's).
    void spinedtYearExit() { fillEmpty(spinedtYear); }

    // The controls the form binds by name: the year, month and calendar, then
    // the form's own spin edits.
    const std::vector<DateControlEntry>& controls() const { return controls_; }

    // The PC's date (and time) into the controls: activation and "Current Set".
    virtual void FormActivate(const QDateTime& now) = 0;
    void Button1Click(const QDateTime& now) { FormActivate(now); }
    // The first day of the current month ("DCH Time Set").
    virtual void btnDchTimeSetClick(const QDateTime& now) = 0;

protected:
    // The year, the month without a leading zero ("7") and the calendar.
    void loadDate(const QDate& date, int day);
    static void fillEmpty(SpinModel& spin);
    // Declares a further spin edit of the form, with its exit handler.
    void declareSpin(const char* name, SpinModel& spin, std::function<void()> onExit);

private:
    std::optional<QString> syncCalendar();

    std::vector<DateControlEntry> controls_;
};

} // namespace kalv::monitor
