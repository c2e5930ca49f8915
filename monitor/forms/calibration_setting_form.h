#pragma once
// TfrmADSetting (unit ADSetting), the measurement calibration form: the
// calibration logic on the setting-dialog base.
#include "monitor/forms/calibration_setting.h"
#include "monitor/forms/setting_dialog_form.h"

#include <memory>

namespace Ui {
class TfrmADSetting;
}

namespace kalv::monitor {

class TfrmADSetting : public SettingDialog {
    Q_OBJECT
public:
    TfrmADSetting(MonitorSession& session, QWidget* parent);
    ~TfrmADSetting() override;

    void btnSetClick();
    // Bound to no control (the form has no Exit button; Cancel closes by its kind).
    void BitBtnCancelClick() {}
    void btnExitClick() {}

private:
    void bindMaskedEdits();

    CalibrationSetting logic_;
    std::unique_ptr<Ui::TfrmADSetting> ui_;
};

} // namespace kalv::monitor
