/*
 * Qt dialog that puts the InitialCharge logic on the setting-dialog base. setUpForm runs after
 * setupUi so that the widgets it binds already exist.
 */
#include "monitor/forms/initial_charge_form.h"

#include "monitor/link/monitor_session.h"
#include "ui_initial_charge_form.h"

namespace kalv::monitor {

TfrmSetDisch::TfrmSetDisch(MonitorSession& session, QWidget* parent)
    : SettingDialog(session, parent), ui_(std::make_unique<Ui::TfrmSetDisch>()) {
    ui_->setupUi(this);
    setUpForm(logic_);
}

TfrmSetDisch::~TfrmSetDisch() = default;

void TfrmSetDisch::BitBtnCancelClick() {
    session().returnToIdle();
}

} // namespace kalv::monitor
