#pragma once
// The base of the clock and test-date forms: the date controls bound to the
// form's logic, "Current Set" and the hidden "DCH Time Set", and the PC's
// clock loaded when the form opens (not whenever the window manager
// activates it, so that entries are not wiped).
#include "monitor/forms/calendar_date.h"

#include <QDialog>
#include <functional>

class QAbstractButton;
class QComboBox;
class QSpinBox;

namespace kalv::monitor {

class DateControlsBinding;
class MonitorSession;
class TEngCalendar;

class DateDialog : public QDialog {
    Q_OBJECT
public:
    // The opener turns the pick-only month list into an editable combo.
    void setMonthEditable(bool editable);

    void FormActivate();
    void Button1Click();
    void btnDchTimeSetClick();

protected:
    DateDialog(MonitorSession& session, QWidget* parent, CalendarDate& date);

    struct DateControls {
        QSpinBox* spinedtYear;
        QComboBox* cbMonth;
        TEngCalendar* EngCalendar1;
        QAbstractButton* Button1;
        QAbstractButton* btnDchTimeSet;
    };
    // Binds the controls; errors of the month and year handlers go to `report`.
    DateControlsBinding& bindDate(const DateControls& controls,
                                  std::function<void(const QString&)> report);
    void showEvent(QShowEvent* event) override;
    MonitorSession& session() { return session_; }

private:
    MonitorSession& session_;
    CalendarDate& date_;
    DateControlsBinding* binding_ = nullptr;
    QSpinBox* year_ = nullptr;
};

} // namespace kalv::monitor
