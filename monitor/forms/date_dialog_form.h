#pragma once
// The base of the clock and test-date forms: the date controls bound to the
// form's logic by the names it declares, "Current Set" and the hidden "DCH
// Time Set", and the PC's clock loaded when the form opens (not whenever the
// window manager activates it, so that entries are not wiped). The form binds
// once its logic member exists (bindDate in its constructor).
#include "monitor/forms/calendar_date.h"

#include <QDialog>
#include <functional>

class QAbstractButton;

namespace kalv::monitor {

class DateControlsBinding;
class MonitorSession;

class DateDialog : public QDialog {
    Q_OBJECT
public:
    // The opener turns the pick-only month list into an editable combo.
    void setMonthEditable(bool editable);

    void FormActivate();
    void Button1Click();
    void btnDchTimeSetClick();

protected:
    DateDialog(MonitorSession& session, QWidget* parent);

    // The form's buttons "Current Set" and "DCH Time Set".
    struct DateButtons {
        QAbstractButton* Button1;
        QAbstractButton* btnDchTimeSet;
    };
    // Binds the logic's controls and the buttons; errors of the month and year
    // handlers go to `report`. The logic must outlive the form's handlers.
    void bindDate(CalendarDate& date, const DateButtons& buttons,
                  std::function<void(const QString&)> report);
    void showEvent(QShowEvent* event) override;
    MonitorSession& session() { return session_; }

private:
    MonitorSession& session_;
    CalendarDate* date_ = nullptr;
    DateControlsBinding* binding_ = nullptr;
};

} // namespace kalv::monitor
