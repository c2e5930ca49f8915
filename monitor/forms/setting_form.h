#pragma once
// TfrmSetting, the charger setting form: shows the charger setting logic and
// runs its handlers.
#include "monitor/forms/charger_setting.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmSetting;
}

namespace kalv::monitor {

class ControlBinding;
class TMain_Form;

class TfrmSetting : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetting(TMain_Form& main);
    ~TfrmSetting() override;

    ChargerSetting& logic() { return logic_; }

    void FormCreate();
    void btnSettingClick();
    void btnSeletAllClick();
    void BitBtn3Click();
    void btnExitClick();
    // Bound to no control: Cancel would return the scheduler to idle without
    // closing; the other two do nothing.
    void BitBtnCancelClick();
    void Rect1Click() {}
    void rgCH_Mode_SetClick() {}
    // Every way of closing the form runs FormClose.
    void done(int result) override;

private:
    void bindControls();

    TMain_Form& main_;
    std::unique_ptr<Ui::TfrmSetting> ui_;
    ChargerSetting logic_;
    ControlBinding* binding_;
};

} // namespace kalv::monitor
