#pragma once
// TfrmAlarm (unit uAlarmSetting), the alarm setting form: the alarm setting
// logic on the setting-dialog base.
#include "monitor/forms/alarm_setting.h"
#include "monitor/forms/setting_dialog_form.h"

#include <memory>

namespace Ui {
class TfrmAlarm;
}

namespace kalv::monitor {

class TfrmAlarm : public SettingDialog {
    Q_OBJECT
public:
    TfrmAlarm(MonitorSession& session, QWidget* parent);
    ~TfrmAlarm() override;

private:
    AlarmSetting logic_;
    std::unique_ptr<Ui::TfrmAlarm> ui_;
};

} // namespace kalv::monitor
