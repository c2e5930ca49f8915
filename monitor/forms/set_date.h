#pragma once
// The battery-test date form and its confirmation box as logic: the chosen
// date of the last completed test enters the battery discharge-test form with
// the next scheduled test and, in health state 3, the replace-by date; a date
// before the scheduled test is held back until the user confirms it.
#include "monitor/forms/batt_disch_set.h"
#include "monitor/forms/calendar_date.h"
#include "monitor/link/monitor_state.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace kalv::monitor {

// The confirmation box's questions (the quotes and blanks are its own).
inline const QString k12MonthQuestion =
    QStringLiteral("\" Discharge Test Less than 12 month -- Are you sure ? \"");
inline const QString k24MonthQuestion =
    QStringLiteral("\" Discharge Test Less than 24 month -- Are you sure ? \"");

class SetDate : public CalendarDate {
public:
    QString TestDateText; // the chosen date, yyyy-mm-dd

    // Empties TestDateText; makes cbMonth a pick-only list.
    void FormCreate();
    void FormActivate(const QDateTime& now) override { loadDate(now.date(), now.date().day()); }
    void btnDchTimeSetClick(const QDateTime& now) override { loadDate(now.date(), 1); }

    // Checks every part first: an error leaves every date as it was. Then
    // enters the dates into the battery form, or, for a date before its
    // scheduled test, holds them back and calls `confirm` with the question
    // (which shows the confirmation box); then clears BattAlertShown.
    std::optional<QString> bbtOKClick(BattDischSet& batt, MonitorState& s,
                                      const std::function<void(const QString&)>& confirm);
    void FormClose(RequestSlot& s);
};

// The confirmation box: "Yes" enters the held-back dates, "no" keeps the
// battery form's dates.
class DataSetCheck {
public:
    QString lbMessage = k24MonthQuestion;

    void btnSetClick(BattDischSet& batt);
    void NoClick() {}
};

} // namespace kalv::monitor
