#include "monitor/forms/alarm_setting_form.h"

#include "ui_alarm_setting_form.h"

namespace kalv::monitor {

TfrmAlarm::TfrmAlarm(MonitorSession& session, QWidget* parent)
    : SettingDialog(session, parent, logic_), ui_(std::make_unique<Ui::TfrmAlarm>()) {
    ui_->setupUi(this);
    setUpForm();
}

TfrmAlarm::~TfrmAlarm() = default;

} // namespace kalv::monitor
