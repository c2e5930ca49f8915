#pragma once
// TfrmADSetting, the measurement calibration form: shows the calibration
// logic and runs its handlers.
#include "monitor/forms/calibration_setting.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmADSetting;
}

namespace kalv::monitor {

class ControlBinding;

class TfrmADSetting : public QDialog {
    Q_OBJECT
public:
    TfrmADSetting(MonitorState& state, QWidget* parent);
    ~TfrmADSetting() override;

    CalibrationSetting& logic() { return logic_; }

    void btnSetClick();
    // Bound to no control (the form has no Exit button; Cancel closes by its kind).
    void BitBtnCancelClick() {}
    void btnExitClick() {}
    // Every way of closing the form runs FormClose.
    void done(int result) override;

private:
    void bindControls();

    MonitorState& state_;
    std::unique_ptr<Ui::TfrmADSetting> ui_;
    CalibrationSetting logic_;
    ControlBinding* binding_;
};

} // namespace kalv::monitor
