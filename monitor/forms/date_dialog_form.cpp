#include "monitor/forms/date_dialog_form.h"

#include "monitor/forms/date_controls_widget.h"
#include "monitor/link/form_look_widget.h"
#include "monitor/link/monitor_session.h"

#include <QAbstractButton>
#include <QShowEvent>
#include <QSpinBox>

namespace kalv::monitor {

DateDialog::DateDialog(MonitorSession& session, QWidget* parent, CalendarDate& date)
    : QDialog(parent), session_(session), date_(date) {}

DateControlsBinding& DateDialog::bindDate(const DateControls& c,
                                          std::function<void(const QString&)> report) {
    applyFormLook(this);
    year_ = c.spinedtYear;
    binding_ =
        new DateControlsBinding(date_, c.spinedtYear, c.cbMonth, c.EngCalendar1, std::move(report));
    connect(c.Button1, &QAbstractButton::clicked, this, &DateDialog::Button1Click);
    connect(c.btnDchTimeSet, &QAbstractButton::clicked, this, &DateDialog::btnDchTimeSetClick);
    return *binding_;
}

void DateDialog::setMonthEditable(bool editable) {
    binding_->setMonthEditable(editable);
}

void DateDialog::FormActivate() {
    date_.FormActivate(session_.clock().now());
    binding_->push();
}

void DateDialog::Button1Click() {
    date_.Button1Click(session_.clock().now());
    binding_->push();
}

void DateDialog::btnDchTimeSetClick() {
    date_.btnDchTimeSetClick(session_.clock().now());
    binding_->push();
}

void DateDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormActivate();
        year_->setFocus();
    }
}

} // namespace kalv::monitor
