#pragma once
// Ties the date controls of the clock and test-date forms to their logic
// states, found by the names the logic declares (CalendarDate::controls()):
// the year spin edit, the month combo, the calendar grid and any further spin
// edit. The user's typing, arrows, picks and clicks go into the states and run
// the form's handlers; push() shows the states again.
#include "monitor/forms/calendar_date.h"
#include "monitor/forms/spin_model.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

namespace kalv::monitor {

class SpinEdit;
class TEngCalendar;

class DateControlsBinding : public QObject {
public:
    // Binds every control of the logic's table to the child of `form` of that
    // name; errors of the handlers (a month that is not a number) go to `report`.
    DateControlsBinding(CalendarDate& date, QWidget& form,
                        std::function<void(const QString&)> report);

    // The month combo as a pick-only list or an editable combo.
    void setMonthEditable(bool editable);
    // The year edit, focused when the form opens (nullptr when the form has none).
    SpinEdit* yearEdit() const { return year_; }

    void push();

private:
    void bindMonth(QComboBox* month);
    void bindCalendar(TEngCalendar* calendar);
    void bindSpin(SpinModel& model, SpinEdit* widget);
    void spinChanged(SpinModel& model);
    void spinLeft(SpinModel& model);
    void run(const std::function<std::optional<QString>()>& handler);

    CalendarDate& date_;
    SpinEdit* year_ = nullptr;
    QComboBox* month_ = nullptr;
    QLineEdit* typedEdit_ = nullptr; // the month's edit whose typing is bound
    TEngCalendar* calendar_ = nullptr;
    std::function<void(const QString&)> report_;
    struct BoundSpin {
        SpinModel* model;
        SpinEdit* widget;
    };
    std::vector<BoundSpin> spins_;
};

} // namespace kalv::monitor
