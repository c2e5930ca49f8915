#pragma once
// Dates of the battery discharge test as its forms hold them: texts read back
// by character position (1-4 year, 6-7 month, 9-10 day, whatever the
// separators), years added keeping month and day, and a day that does not
// exist built again as day 28 of that month.
#include <QDate>
#include <QString>
#include <optional>

namespace kalv::monitor {

struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
};

// The three numbers of a panel's date; nullopt, with the conversion error of
// the first part that is not a number in `error`, when one is no number.
std::optional<DateParts> readPanelDate(const QString& caption, QString* error = nullptr);

// The date `years` after `from` as "yyyy-mm-dd", day 28 when the day does
// not exist; nullopt when no date can be made (a month outside 1-12).
std::optional<QString> yearsLater(const DateParts& from, int years);

// The date of the parts, or nullopt when it does not exist.
std::optional<QDate> dateOf(const DateParts& parts);

// The platform's text for a date that cannot be built.
QString invalidDateMessage();

} // namespace kalv::monitor
