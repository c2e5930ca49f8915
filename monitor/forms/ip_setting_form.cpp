/*
 * Qt dialog for the NetworkSetting logic. bindControls pairs each model the logic exposes with the
 * widget of the same object name. Each button handler calls the logic and then pushes the models
 * back into the widgets, because the handlers change them. The factory values come from a callback
 * given at construction. Exit closes the dialog through plain close().
 */
#include "monitor/forms/ip_setting_form.h"

#include "monitor/forms/control_binding_widget.h"
#include "monitor/forms/radio_group_widget.h"
#include "monitor/link/form_look_widget.h"
#include "platform/message_box.h"
#include "ui_ip_setting_form.h"

#include <QCheckBox>
#include <QLineEdit>

namespace kalv::monitor {

TForm1::TForm1(MonitorState& state, std::function<NetworkDefaults()> factoryValues, QWidget* parent)
    : QDialog(parent), state_(state), factoryValues_(std::move(factoryValues)),
      ui_(std::make_unique<Ui::TForm1>()), binding_(new ControlBinding(this)) {
    ui_->setupUi(this);
    applyFormLook(this);
    // Bindings must exist before FormCreate pushes values into the widgets.
    bindControls();
    connect(ui_->btnSetting, &QPushButton::clicked, this, &TForm1::btnSettingClick);
    connect(ui_->btnSeletAll, &QPushButton::clicked, this, &TForm1::btnSeletAllClick);
    connect(ui_->BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
    connect(ui_->btnExit, &QPushButton::clicked, this, &TForm1::btnExitClick);
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::bindControls() {
    // Widgets are found by the logic's own names, so a renamed widget in the .ui file loses its
    // binding.
    for (const auto& [name, text] : logic_.edits())
        binding_->edit(*text, findChild<QLineEdit*>(name));
    for (const auto& [name, box] : logic_.checks())
        binding_->check(*box, findChild<QCheckBox*>(name));
    for (const auto& [name, group] : logic_.radios())
        binding_->radio(*group, findChild<RadioGroupWidget*>(name));
}

void TForm1::FormCreate() {
    logic_.FormCreate(state_.Network);
    binding_->push();
}

void TForm1::btnSettingClick() {
    const auto error = logic_.btnSettingClick(state_);
    // Pushes before showing any error, so the widgets reflect the logic's state either way.
    binding_->push();
    if (error)
        showError(this, *error);
}

void TForm1::btnSeletAllClick() {
    logic_.btnSeletAllClick();
    binding_->push();
}

void TForm1::BitBtn3Click() {
    // The callback is called on every press, so it reads the current factory values each time.
    logic_.BitBtn3Click(factoryValues_());
    binding_->push();
}

void TForm1::btnExitClick() {
    logic_.btnExitClick(state_);
    close();
}

} // namespace kalv::monitor
