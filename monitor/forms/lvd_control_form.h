#pragma once
// TfrmSetControl, the LVD control form (no control opens it): the LVD control logic on the
// setting-dialog base.
#include "monitor/forms/lvd_control.h"
#include "monitor/forms/setting_dialog_form.h"

#include <memory>

namespace Ui {
class TfrmSetControl;
}

namespace kalv::monitor {

class TfrmSetControl : public SettingDialog {
    Q_OBJECT
public:
    TfrmSetControl(MonitorSession& session, QWidget* parent);
    ~TfrmSetControl() override;

    void rgControlClick();
    void BitBtnOKClick();
    void BitBtnCancelClick();

private:
    LvdControl logic_;
    std::unique_ptr<Ui::TfrmSetControl> ui_;
};

} // namespace kalv::monitor
