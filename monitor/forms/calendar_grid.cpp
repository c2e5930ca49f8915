/*
 * Keeps the chosen year, month and day of the calendar grid and lays out the grid's cells. Every
 * setter checks the proposed date against DaysInMonth, which adds the leap day to February under
 * the Gregorian rule. The cell texts are built from the month's first weekday, with Sunday in
 * column 0.
 */
#include "monitor/forms/calendar_grid.h"

#include <QDate>
#include <algorithm>

namespace kalv::monitor {

namespace {
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kYearMin = 1;
constexpr int kYearMax = 9999;
} // namespace

bool IsLeapYear(int Year) {
    // A year divisible by 100 is leap only when it is also divisible by 400.
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

int DaysInMonth(int Year, int Month) {
    if (Month < 1 || Month > 12)
        return 0;
    return kMonthDays[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
}

bool CalendarModel::setYear(int year) {
    if (year < kYearMin || year > kYearMax)
        return false;
    year_ = year;
    // The day is lowered to fit the new year: 29 February in a non-leap year becomes 28.
    day_ = std::min(day_, DaysInMonth(year_, month_));
    return true;
}

bool CalendarModel::setMonth(int month) {
    // An out-of-range month has 0 days, so any day of 1 or more makes this refuse it.
    if (day_ > DaysInMonth(year_, month))
        return false;
    month_ = month;
    return true;
}

bool CalendarModel::setDay(int day) {
    if (day < 1 || day > DaysInMonth(year_, month_))
        return false;
    day_ = day;
    return true;
}

int CalendarModel::firstColumn() const {
    // Taking the weekday modulo 7 turns Sunday (7) into column 0 and leaves Monday to Saturday in
    // columns 1 to 6.
    return QDate(year_, month_, 1).dayOfWeek() % 7; // Qt counts Monday 1 .. Sunday 7
}

int CalendarModel::dayAt(int column, int row) const {
    if (row < 1 || row > 6 || column < 0 || column > 6)
        return 0;
    // For a month that starts on a Wednesday (first column 3), row 1 column 3 gives 0*7 + 3 - 3 +
    // 1 = 1.
    const int day = (row - 1) * 7 + column - firstColumn() + 1;
    return day >= 1 && day <= DaysInMonth(year_, month_) ? day : 0;
}

QString CalendarModel::cellText(int column, int row) const {
    if (row == 0)
        return column >= 0 && column < 7 ? QString(QLatin1Char(DayLetters[column])) : QString();
    const int day = dayAt(column, row);
    return day ? QString::number(day) : QString();
}

} // namespace kalv::monitor
