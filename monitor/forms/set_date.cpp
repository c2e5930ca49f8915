/*
 * Turns the chosen year, month and calendar day into the battery form's last, next and replace-by
 * dates. bbtOKClick works everything out into ChosenDates before writing, so any error returns
 * with no date changed. A date before the scheduled next test is parked in batt.pending. It
 * reaches the battery form only when DataSetCheck::btnSetClick runs after a yes.
 */
#include "monitor/forms/set_date.h"

#include "monitor/forms/batt_dates.h"
#include "monitor/link/integer_text.h"
#include "monitor/link/scheduler.h"
#include "monitor/link/serfunc.h"

namespace kalv::monitor {

namespace {

// Everything the OK button enters, worked out before anything changes.
struct ChosenDates {
    QString last, next, replaceBy;
    bool early = false;
};

// Returns the parsed value, or nullopt with error set to the integer conversion's message.
std::optional<int> number(const QString& text, QString& error) {
    const auto value = decimalValue(text);
    if (!value)
        error = notAnIntegerMessage(text);
    return value;
}

} // namespace

void SetDate::FormCreate() {
    TestDateText.clear();
    cbMonthEditable = false;
}

std::optional<QString> SetDate::bbtOKClick(BattDischSet& batt, MonitorState& s,
                                           const std::function<void(const QString&)>& confirm) {
    QString error;
    const auto year = number(spinedtYear.text, error);
    if (!year)
        return error;
    const auto month = number(cbMonth.text, error);
    if (!month)
        return error;
    const DateParts parts{*year, *month, EngCalendar1.day()};
    const auto chosen = dateOf(parts);
    if (!chosen)
        return invalidDateMessage();

    ChosenDates dates;
    dates.last = IntToZeroStr(parts.year, 4) + u'-' + IntToZeroStr(parts.month, 2) + u'-' +
                 IntToZeroStr(parts.day, 2);
    if (!batt.pnlNextDate.isEmpty()) {
        const auto scheduled = readPanelDate(batt.pnlNextDate, &error);
        if (!scheduled)
            return error;
        const auto scheduledDate = dateOf(*scheduled);
        if (!scheduledDate)
            return invalidDateMessage();
        // The dates are early only when a next date is scheduled and lies after the chosen date;
        // with no scheduled date they are entered at once.
        dates.early = *scheduledDate > *chosen;
    }
    // Interval item 0 puts the next test one year on, any other item two years on. The replace-by
    // date is always one year on.
    const bool twelveMonths = batt.IntervalBox.itemIndex == 0;
    // A real date always has a date one or two years on (day 28 at the latest).
    dates.next = yearsLater(parts, twelveMonths ? 1 : 2).value_or(QString());
    dates.replaceBy = yearsLater(parts, 1).value_or(QString());

    // TestDateText is set even when the dates are held back for confirmation.
    TestDateText = dates.last;
    const bool replace = batt.BattHealthState == 3;
    if (dates.early) {
        batt.pending.PendingLastDate = dates.last;
        batt.pending.PendingNextDate = dates.next;
        if (replace)
            batt.pending.PendingReplaceDate = dates.replaceBy;
        confirm(twelveMonths ? k12MonthQuestion : k24MonthQuestion);
    } else {
        batt.pnlLastDate = dates.last;
        batt.pnlNextDate = dates.next;
        if (replace)
            batt.pnlNextTestDate = dates.replaceBy;
    }
    // Cleared on both paths, including while the confirmation is still to be answered.
    s.BattAlertShown = false;
    return std::nullopt;
}

void SetDate::FormClose(RequestSlot& s) {
    returnToIdleIfPaused(s);
}

void DataSetCheck::btnSetClick(BattDischSet& batt) {
    batt.pnlLastDate = batt.pending.PendingLastDate;
    batt.pnlNextDate = batt.pending.PendingNextDate;
    if (batt.BattHealthState == 3)
        batt.pnlNextTestDate = batt.pending.PendingReplaceDate;
}

} // namespace kalv::monitor
