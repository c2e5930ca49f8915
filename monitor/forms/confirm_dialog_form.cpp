/*
 * Base of the confirm forms: setUpConfirm stores the Confirmation, binds the logic, then ties the
 * radio group, OK and Cancel to it.
 */
#include "monitor/forms/confirm_dialog_form.h"

#include "monitor/forms/control_binding.h"
#include "monitor/forms/radio_group_widget.h"
#include "monitor/link/monitor_session.h"

#include <QAbstractButton>

namespace kalv::monitor {

ConfirmDialog::ConfirmDialog(MonitorSession& session, QWidget* parent)
    : SettingDialog(session, parent) {}

void ConfirmDialog::setUpConfirm(SettingLogic& logic, Confirmation confirmation) {
    // Stored first, since the names of the radio group and the Cancel button are read from it
    // below.
    confirmation_ = std::move(confirmation);
    setUpForm(logic);
    okButton_ = namedChild<QAbstractButton>(*this, QStringLiteral("BitBtnOK"));
    // The binding has run the logic's click handler by now; show what it enabled.
    if (auto* choice = namedChild<RadioGroupWidget>(*this, QLatin1String(confirmation_.choice)))
        connect(choice, &RadioGroupWidget::itemClicked, this, &ConfirmDialog::choiceClick);
    bindButton("BitBtnOK", [this] { okClick(); });
    bindButton(confirmation_.cancelButton, [this] { cancelClick(); });
}

void ConfirmDialog::choiceClick() {
    // okButton_ is null when the form has no BitBtnOK, and the click then changes nothing.
    if (okButton_)
        okButton_->setEnabled(confirmation_.okEnabled());
}

void ConfirmDialog::okClick() {
    // The logic's command runs on the session state before the dialog closes accepted.
    confirmation_.ok(session().state());
    accept();
}

void ConfirmDialog::cancelClick() {
    confirmation_.cancel(session().state());
    reject();
}

} // namespace kalv::monitor
