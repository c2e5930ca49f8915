#pragma once
// The month calendar grid of the clock and test-date forms as logic: the
// chosen year, month and day, the Gregorian month lengths, and the texts of
// the grid's cells (English day letters in the header row, Sunday first).
#include <QString>

namespace kalv::monitor {

// Header letters by column, Sunday first.
inline constexpr char DayLetters[] = "SMTWTFS";

// Gregorian rule: divisible by 4 and not by 100, or divisible by 400.
bool IsLeapYear(int Year);
// Length of the month in days; 0 for a month outside 1 to 12.
int DaysInMonth(int Year, int Month);

class CalendarModel {
public:
    CalendarModel() = default;
    CalendarModel(int year, int month, int day) : year_(year), month_(month), day_(day) {}

    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }

    // Each setter refuses, changing nothing, a value that would leave the
    // grid on a date that does not exist. A new year that has no such day
    // (29 February) lowers the day to the month's last.
    bool setYear(int year);
    bool setMonth(int month);
    bool setDay(int day);

    // Row 0: the day letter of the column; rows 1 to 6: the day numbers of
    // the month in weeks starting on Sunday, empty outside the month.
    QString cellText(int column, int row) const;
    // The day shown in a cell, 0 for the header or an empty cell.
    int dayAt(int column, int row) const;

private:
    int firstColumn() const;

    int year_ = 2001;
    int month_ = 1;
    int day_ = 1;
};

} // namespace kalv::monitor
