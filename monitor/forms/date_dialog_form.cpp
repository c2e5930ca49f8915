/*
 * Runs the shared date form's steps. bindDate styles the form, builds the control binding and
 * wires the two buttons. FormActivate, Button1Click and btnDchTimeSetClick each pass the session
 * clock's current time to the date logic, then call push so the controls show the new state.
 * showEvent runs FormActivate only for shows that the program asks for.
 */
#include "monitor/forms/date_dialog_form.h"

#include "monitor/forms/date_controls_binding.h"
#include "monitor/link/monitor_session.h"
#include "monitor/view/form_keys.h"
#include "monitor/view/form_look.h"

#include "monitor/forms/spin_edit_widget.h"
#include <QAbstractButton>
#include <QShowEvent>

namespace kalv::monitor {

DateDialog::DateDialog(MonitorSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {}

void DateDialog::bindDate(CalendarDate& date, const DateButtons& buttons,
                          std::function<void(const QString&)> report) {
    applyFormLook(this);
    setFormKeys(*this);
    // bindDate must run before any handler or setMonthEditable, since both go through date_ and
    // binding_, which start null.
    date_ = &date;
    binding_ = new DateControlsBinding(date, *this, std::move(report));
    connect(buttons.Button1, &QAbstractButton::clicked, this, &DateDialog::Button1Click);
    connect(buttons.btnDchTimeSet, &QAbstractButton::clicked, this,
            &DateDialog::btnDchTimeSetClick);
}

void DateDialog::setMonthEditable(bool editable) {
    binding_->setMonthEditable(editable);
}

void DateDialog::FormActivate() {
    date_->FormActivate(session_.clock().now());
    binding_->push();
}

void DateDialog::Button1Click() {
    date_->Button1Click(session_.clock().now());
    binding_->push();
}

void DateDialog::btnDchTimeSetClick() {
    date_->btnDchTimeSetClick(session_.clock().now());
    binding_->push();
}

void DateDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore; skipping it keeps what
    // the user entered instead of reloading the clock.
    if (!event->spontaneous()) {
        FormActivate();
        if (SpinEdit* year = binding_->yearEdit())
            year->setFocus();
    }
}

} // namespace kalv::monitor
