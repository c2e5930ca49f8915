#pragma once
// TfrmSetDisch, the initial-charge form: shows the initial-charge logic and
// runs its handlers.
#include "monitor/forms/initial_charge.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmSetDisch;
}

namespace kalv::monitor {

class ControlBinding;

class TfrmSetDisch : public QDialog {
    Q_OBJECT
public:
    TfrmSetDisch(MonitorState& state, QWidget* parent);
    ~TfrmSetDisch() override;

    InitialCharge& logic() { return logic_; }

    void FormCreate();
    void btnSettingClick();
    void BitBtn3Click();
    void btnExitClick();
    // Bound to no control: would return the scheduler to idle without closing.
    void BitBtnCancelClick();
    // Every way of closing the form runs FormClose.
    void done(int result) override;

private:
    void bindControls();

    MonitorState& state_;
    std::unique_ptr<Ui::TfrmSetDisch> ui_;
    InitialCharge logic_;
    ControlBinding* binding_;
};

} // namespace kalv::monitor
