/*
 * Dialog for the charger setting logic: setupUi creates the named widgets that setUpForm then
 * binds, and BitBtnCancelClick returns the session to idle.
 */
#include "monitor/forms/charger_setting_form.h"

#include "monitor/link/monitor_session.h"
#include "ui_charger_setting_form.h"

namespace kalv::monitor {

TfrmSetting::TfrmSetting(MonitorSession& session, QWidget* parent)
    : SettingDialog(session, parent), ui_(std::make_unique<Ui::TfrmSetting>()) {
    ui_->setupUi(this);
    setUpForm(logic_);
}

TfrmSetting::~TfrmSetting() = default;

void TfrmSetting::BitBtnCancelClick() {
    session().returnToIdle();
}

} // namespace kalv::monitor
