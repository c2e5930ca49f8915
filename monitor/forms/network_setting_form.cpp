/*
 * Ties the network setting logic to a setting dialog. The generated UI is set up first, then
 * setUpForm hands the logic to the base. logic_ is declared before ui_, so it is constructed
 * first.
 */
#include "monitor/forms/network_setting_form.h"

#include "monitor/link/monitor_session.h"
#include "ui_network_setting_form.h"

namespace kalv::monitor {

TForm1::TForm1(MonitorSession& session, QWidget* parent,
               std::function<NetworkDefaults()> factoryValues)
    : SettingDialog(session, parent), logic_(std::move(factoryValues)),
      ui_(std::make_unique<Ui::TForm1>()) {
    ui_->setupUi(this);
    setUpForm(logic_);
}

TForm1::~TForm1() = default;

} // namespace kalv::monitor
