/*
 * Drives a setting dialog from its SettingLogic. setUpForm binds each declared control to the
 * child widget of the same name, wires the standard buttons, runs the logic's FormCreate and
 * pushes the models into the widgets. Each button handler calls the logic on the session's state,
 * then pushes again so the widgets show what the logic changed. done runs FormClose however the
 * dialog closes. logic_ stays null until setUpForm, so no handler may run before it.
 */
#include "monitor/forms/setting_dialog_form.h"

#include "monitor/forms/control_binding.h"
#include "monitor/forms/radio_group_widget.h"
#include "monitor/link/monitor_session.h"
#include "monitor/view/form_keys.h"
#include "monitor/view/form_look.h"
#include "platform/message_box.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace kalv::monitor {

// binding_ is parented to the dialog, so Qt deletes it together with the dialog.
SettingDialog::SettingDialog(MonitorSession& session, QWidget* parent)
    : QDialog(parent), session_(session), binding_(new ControlBinding(this)) {}

void SettingDialog::setUpForm(SettingLogic& logic) {
    logic_ = &logic;
    applyFormLook(this);
    setFormKeys(*this);
    bindControls();
    bindButton("btnSetting", [this] { btnSettingClick(); });
    bindButton("btnSeletAll", [this] { btnSeletAllClick(); });
    bindButton("BitBtn3", [this] { BitBtn3Click(); });
    bindButton("btnExit", [this] { btnExitClick(); });
    // FormCreate runs after binding, and the push after it copies its presets into the bound
    // widgets.
    logic_->FormCreate(session_.state());
    push();
}

SettingLogic& SettingDialog::formLogic() {
    Q_ASSERT(logic_); // set up by the form's constructor
    return *logic_;
}

void SettingDialog::bindControls() {
    // When namedChild finds no widget for an entry, that control stays unbound and the loop goes
    // on with the next one.
    for (const ControlEntry& entry : logic_->controls()) {
        const QString& name = entry.name;
        if (auto* combo = std::get_if<ComboModel*>(&entry.model)) {
            if (auto* w = namedChild<QComboBox>(*this, name))
                binding_->combo(**combo, w);
        } else if (auto* check = std::get_if<CheckModel*>(&entry.model)) {
            if (auto* w = namedChild<QCheckBox>(*this, name))
                binding_->check(**check, w);
        } else if (auto* radio = std::get_if<RadioModel*>(&entry.model)) {
            if (auto* w = namedChild<RadioGroupWidget>(*this, name))
                binding_->radio(**radio, w);
        } else if (auto* caption = std::get_if<QString*>(&entry.model)) {
            if (auto* w = namedChild<QLabel>(*this, name))
                binding_->label(**caption, w);
        } else if (auto* edit = std::get_if<EditModel*>(&entry.model)) {
            if (auto* w = namedChild<QLineEdit>(*this, name))
                binding_->edit(**edit, w);
        }
    }
}

// findChild searches the dialog's children recursively by object name, and a button missing from
// the .ui leaves its handler unwired.
bool SettingDialog::bindButton(const char* name, std::function<void()> handler) {
    auto* button = findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (!button)
        return false;
    connect(button, &QAbstractButton::clicked, this, std::move(handler));
    return true;
}

void SettingDialog::run(const std::function<std::optional<QString>()>& handler) {
    const auto error = handler();
    // The push comes before the error box, so the widgets already show the logic's state while the
    // modal box is open.
    push();
    if (error)
        showError(this, *error);
}

void SettingDialog::push() {
    binding_->push();
}

void SettingDialog::btnSettingClick() {
    run([this] { return formLogic().btnSettingClick(session_.state()); });
}

void SettingDialog::btnSeletAllClick() {
    formLogic().btnSeletAllClick();
    push();
}

void SettingDialog::BitBtn3Click() {
    formLogic().BitBtn3Click(session_.state());
    push();
}

void SettingDialog::btnExitClick() {
    formLogic().btnExitClick(session_.state());
    // close() reaches done through the dialog's close handling, so the Exit rule runs first and
    // FormClose after it.
    close();
}

void SettingDialog::done(int result) {
    // FormClose runs before QDialog::done ends the dialog, while the session state is still
    // reachable from the form.
    formLogic().FormClose(session_.state());
    QDialog::done(result);
}

} // namespace kalv::monitor
