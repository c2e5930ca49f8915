#pragma once
// TfrmAlarm, the alarm setting form: shows the alarm setting logic and
// runs its handlers.
#include "monitor/forms/alarm_setting.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmAlarm;
}

namespace kalv::monitor {

class ControlBinding;
class TMain_Form;

class TfrmAlarm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAlarm(TMain_Form& main);
    ~TfrmAlarm() override;

    AlarmSetting& logic() { return logic_; }

    void FormCreate();
    void btnSettingClick();
    void btnSeletAllClick();
    void BitBtn3Click();
    void btnExitClick();

private:
    void bindControls();

    TMain_Form& main_;
    std::unique_ptr<Ui::TfrmAlarm> ui_;
    AlarmSetting logic_;
    ControlBinding* binding_;
};

} // namespace kalv::monitor
