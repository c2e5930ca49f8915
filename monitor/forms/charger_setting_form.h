#pragma once
// TfrmSetting, the charger setting form: the charger setting logic on the
// setting-dialog base.
#include "monitor/forms/charger_setting.h"
#include "monitor/forms/setting_dialog_form.h"

#include <memory>

namespace Ui {
class TfrmSetting;
}

namespace kalv::monitor {

class TfrmSetting : public SettingDialog {
    Q_OBJECT
public:
    TfrmSetting(MonitorSession& session, QWidget* parent);
    ~TfrmSetting() override;

    ChargerSetting& logic() { return logic_; }

    // Bound to no control: Cancel would return the scheduler to idle without
    // closing; the other two do nothing.
    void BitBtnCancelClick();
    void Rect1Click() {}
    void rgCH_Mode_SetClick() {}

private:
    ChargerSetting logic_;
    std::unique_ptr<Ui::TfrmSetting> ui_;
};

} // namespace kalv::monitor
