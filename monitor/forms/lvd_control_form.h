#pragma once
// TfrmSetControl, the LVD control form (no control opens it): the LVD control
// logic on the confirmation-form base.
#include "monitor/forms/confirm_dialog_form.h"
#include "monitor/forms/lvd_control.h"

#include <memory>

namespace Ui {
class TfrmSetControl;
}

namespace kalv::monitor {

class TfrmSetControl : public ConfirmDialog {
    Q_OBJECT
public:
    TfrmSetControl(MonitorSession& session, QWidget* parent);
    ~TfrmSetControl() override;

    void rgControlClick() { choiceClick(); }
    void BitBtnOKClick() { okClick(); }
    void BitBtnCancelClick() { cancelClick(); }

private:
    LvdControl logic_;
    std::unique_ptr<Ui::TfrmSetControl> ui_;
};

} // namespace kalv::monitor
