/*
 * Reads a panel's date back from its caption text, builds dates from parts, and adds years with a
 * day-28 fallback.
 */
#include "monitor/forms/batt_dates.h"

#include "monitor/link/integer_text.h"
#include "platform/date_routines.h"

namespace kalv::monitor {

std::optional<DateParts> readPanelDate(const QString& caption, QString* error) {
    int values[3] = {};
    // These are the start and length of the year, month and day; "2024-03-15" gives 2024, 3 and
    // 15, whatever the separators are.
    const std::pair<int, int> fields[] = {{0, 4}, {5, 2}, {8, 2}};
    for (int i = 0; i < 3; ++i) {
        const QString text = caption.mid(fields[i].first, fields[i].second);
        const auto value = decimalValue(text);
        if (!value) {
            // The error text names the part that failed, and the later parts are not read.
            if (error)
                *error = notAnIntegerMessage(text);
            return std::nullopt;
        }
        values[i] = *value;
    }
    return DateParts{values[0], values[1], values[2]};
}

std::optional<QDate> dateOf(const DateParts& parts) {
    return encodeDate(parts.year, parts.month, parts.day);
}

std::optional<QString> yearsLater(const DateParts& from, int years) {
    // For example, 2024-02-29 plus one year has no day 29, so 2025-02-28 is built instead.
    const auto date = encodeDateOrDay28(from.year + years, from.month, from.day);
    if (!date)
        return std::nullopt;
    return date->toString(QStringLiteral("yyyy-MM-dd"));
}

QString invalidDateMessage() {
    return QStringLiteral("Invalid argument to date encode");
}

} // namespace kalv::monitor
