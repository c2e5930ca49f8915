#pragma once
// TForm1, the network and SNMP setting form: shows the network setting logic
// and runs its handlers.
#include "monitor/forms/network_setting.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TForm1;
}

namespace kalv::monitor {

class ControlBinding;

class TForm1 : public QDialog {
    Q_OBJECT
public:
    // factoryValues reads the factory network values when Default is pressed.
    TForm1(MonitorState& state, std::function<NetworkDefaults()> factoryValues, QWidget* parent);
    ~TForm1() override;

    NetworkSetting& logic() { return logic_; }

    void FormCreate();
    void btnSettingClick();
    void btnSeletAllClick();
    void BitBtn3Click();
    void btnExitClick();

private:
    void bindControls();

    MonitorState& state_;
    std::function<NetworkDefaults()> factoryValues_;
    std::unique_ptr<Ui::TForm1> ui_;
    NetworkSetting logic_;
    ControlBinding* binding_;
};

} // namespace kalv::monitor
