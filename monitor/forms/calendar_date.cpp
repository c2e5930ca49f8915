/*
 * Builds the month list and the name-to-model table that the date forms bind, and keeps the year
 * spin, month combo and calendar on one year and month. Every year or month change goes through
 * syncCalendar, which lowers the calendar day to fit the new month before moving the month.
 */
#include "monitor/forms/calendar_date.h"

#include "monitor/link/integer_text.h"

namespace kalv::monitor {

CalendarDate::CalendarDate() {
    for (int month = 1; month <= 12; ++month)
        cbMonth.items << QString::number(month).rightJustified(2, u'0');
    // The year spin goes first in the table, then the month and calendar, so spins declared later
    // by derived forms follow them.
    declareSpin("spinedtYear", spinedtYear, [this] { spinedtYearExit(); });
    controls_.push_back({QStringLiteral("cbMonth"), &cbMonth});
    controls_.push_back({QStringLiteral("EngCalendar1"), &EngCalendar1});
}

void CalendarDate::declareSpin(const char* name, SpinModel& spin, std::function<void()> onExit) {
    spin.onExit = std::move(onExit);
    controls_.push_back({QString::fromLatin1(name), &spin});
}

void CalendarDate::loadDate(const QDate& date, int day) {
    spinedtYear.setValue(date.year());
    // The month text has no leading zero ("7"), unlike the combo items ("07").
    cbMonth.setText(QString::number(date.month()));
    EngCalendar1 = CalendarModel(date.year(), date.month(), day);
}

void CalendarDate::fillEmpty(SpinModel& spin) {
    if (spin.text.isEmpty())
        spin.setValue(spin.minValue);
}

std::optional<QString> CalendarDate::spinedtYearChange() {
    fillEmpty(spinedtYear);
    return syncCalendar();
}

std::optional<QString> CalendarDate::syncCalendar() {
    // Nothing is synced while the year is 0 or the month text is empty.
    if (spinedtYear.value() == 0 || cbMonth.text.isEmpty())
        return std::nullopt;
    const auto month = decimalValue(cbMonth.text);
    if (!month)
        return notAnIntegerMessage(cbMonth.text);
    const int year = spinedtYear.value();
    MonthDays = DaysInMonth(year, *month);
    // An invalid month gives 0 days and leaves the day and month alone. The day is lowered before
    // setMonth because setMonth refuses a day past the new month's end: day 31 moving to a 30-day
    // month becomes 30 first.
    if (MonthDays > 0) {
        if (MonthDays < EngCalendar1.day())
            EngCalendar1.setDay(MonthDays);
        EngCalendar1.setMonth(*month);
    }
    EngCalendar1.setYear(year);
    return std::nullopt;
}

} // namespace kalv::monitor
