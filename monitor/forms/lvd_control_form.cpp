#include "monitor/forms/lvd_control_form.h"

#include "monitor/forms/radio_group_widget.h"
#include "monitor/link/monitor_session.h"
#include "ui_lvd_control_form.h"

namespace kalv::monitor {

TfrmSetControl::TfrmSetControl(MonitorSession& session, QWidget* parent)
    : SettingDialog(session, parent), ui_(std::make_unique<Ui::TfrmSetControl>()) {
    ui_->setupUi(this);
    setUpForm(logic_);
    // The state has run its handler by now; show what it enabled.
    connect(ui_->rgControl, &RadioGroupWidget::itemClicked, this, &TfrmSetControl::rgControlClick);
    bindButton("BitBtnOK", [this] { BitBtnOKClick(); });
    bindButton("BitBtnCancel", [this] { BitBtnCancelClick(); });
}

TfrmSetControl::~TfrmSetControl() = default;

void TfrmSetControl::rgControlClick() {
    ui_->BitBtnOK->setEnabled(logic_.BitBtnOKEnabled);
}

void TfrmSetControl::BitBtnOKClick() {
    logic_.BitBtnOKClick(session().state());
    accept();
}

void TfrmSetControl::BitBtnCancelClick() {
    logic_.BitBtnCancelClick(session().state());
    reject();
}

} // namespace kalv::monitor
