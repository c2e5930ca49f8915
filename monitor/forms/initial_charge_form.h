#pragma once
// TfrmSetDisch (unit M_Discharge), the initial-charge form: the initial-charge
// logic on the setting-dialog base.
#include "monitor/forms/initial_charge.h"
#include "monitor/forms/setting_dialog_form.h"

#include <memory>

namespace Ui {
class TfrmSetDisch;
}

namespace kalv::monitor {

class TfrmSetDisch : public SettingDialog {
    Q_OBJECT
public:
    TfrmSetDisch(MonitorSession& session, QWidget* parent);
    ~TfrmSetDisch() override;

    // Bound to no control: would return the scheduler to idle without closing.
    void BitBtnCancelClick();

private:
    InitialCharge logic_;
    std::unique_ptr<Ui::TfrmSetDisch> ui_;
};

} // namespace kalv::monitor
