#pragma once
// Ties the date controls shared by the clock and test-date forms (year spin
// edit, month combo, calendar grid) and any further spin edit to their logic
// states: the user's typing, arrows, picks and clicks go into the states and
// run the form's handlers; push() shows the states again.
#include "monitor/forms/calendar_date.h"
#include "monitor/forms/spin_model.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace kalv::monitor {

class TEngCalendar;

class DateControlsBinding : public QObject {
public:
    // Errors of the handlers (a month that is not a number) go to `report`.
    DateControlsBinding(CalendarDate& date, QSpinBox* year, QComboBox* month,
                        TEngCalendar* calendar, std::function<void(const QString&)> report);

    // A further spin edit: `leave` runs when the focus leaves it, before its
    // range applies.
    void spin(SpinModel& model, QSpinBox* widget, std::function<void()> leave);
    // The month combo as a pick-only list or an editable combo.
    void setMonthEditable(bool editable);

    void push();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindSpin(SpinModel& model, QSpinBox* widget, std::function<void()> changed,
                  std::function<void()> leave);
    void run(const std::function<std::optional<QString>()>& handler);

    CalendarDate& date_;
    QComboBox* month_;
    QLineEdit* typedEdit_ = nullptr; // the month's edit whose typing is bound
    TEngCalendar* calendar_;
    std::function<void(const QString&)> report_;
    struct BoundSpin {
        SpinModel* model;
        QSpinBox* widget;
        std::function<void()> leave;
    };
    std::vector<BoundSpin> spins_;
};

} // namespace kalv::monitor
