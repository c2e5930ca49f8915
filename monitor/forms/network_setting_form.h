#pragma once
// TForm1, the network and SNMP setting form: the network setting logic on
// the setting-dialog base.
#include "monitor/forms/network_setting.h"
#include "monitor/forms/setting_dialog_form.h"

#include <functional>
#include <memory>

namespace Ui {
class TForm1;
}

namespace kalv::monitor {

class TForm1 : public SettingDialog {
    Q_OBJECT
public:
    // factoryValues reads the factory network values when Default is pressed.
    TForm1(MonitorSession& session, QWidget* parent,
           std::function<NetworkDefaults()> factoryValues = storedNetworkDefaults);
    ~TForm1() override;

private:
    NetworkSetting logic_;
    std::unique_ptr<Ui::TForm1> ui_;
};

} // namespace kalv::monitor
