#pragma once
// TfrmRecControl, the log-in form in front of the calibration form.
#include "monitor/forms/log_in.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TfrmRecControl;
}

namespace kalv::monitor {

class MonitorSession;

class TfrmRecControl : public QDialog {
    Q_OBJECT
public:
    // openCalibration shows a new calibration form modally after a good log-in.
    TfrmRecControl(MonitorSession& session, QWidget* parent,
                   std::function<void()> openCalibration = {});
    ~TfrmRecControl() override;

    void bbtnOKClick();
    void BitBtn2Click();
    // Bound to nothing.
    void FormClose() {}
    void BitBtnCancelClick() {}

private:
    MonitorSession& session_;
    std::function<void()> openCalibration_;
    std::unique_ptr<Ui::TfrmRecControl> ui_;
};

} // namespace kalv::monitor
