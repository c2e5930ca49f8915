/*
 * Alarm setting dialog: builds its widgets, then hands the alarm setting logic to the
 * setting-dialog base for binding.
 */
#include "monitor/forms/alarm_setting_form.h"

#include "ui_alarm_setting_form.h"

namespace kalv::monitor {

TfrmAlarm::TfrmAlarm(MonitorSession& session, QWidget* parent)
    : SettingDialog(session, parent), ui_(std::make_unique<Ui::TfrmAlarm>()) {
    ui_->setupUi(this);
    setUpForm(logic_);
}

TfrmAlarm::~TfrmAlarm() = default;

} // namespace kalv::monitor
