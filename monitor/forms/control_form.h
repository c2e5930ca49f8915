#pragma once
// TfrmSetControl, the LVD control form (no control opens it).
#include "monitor/forms/lvd_control.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmSetControl;
}

namespace kalv::monitor {

class ControlBinding;

class TfrmSetControl : public QDialog {
    Q_OBJECT
public:
    TfrmSetControl(MonitorState& state, QWidget* parent);
    ~TfrmSetControl() override;

    void rgControlClick();
    void BitBtnOKClick();
    void BitBtnCancelClick();
    // Every way of closing the form runs FormClose.
    void done(int result) override;

private:
    MonitorState& state_;
    std::unique_ptr<Ui::TfrmSetControl> ui_;
    LvdControl logic_;
    ControlBinding* binding_;
};

} // namespace kalv::monitor
