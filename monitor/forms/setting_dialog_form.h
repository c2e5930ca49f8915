#pragma once
// The base of the setting dialogs: binds the controls that the form's logic
// declares (see SettingLogic) to the .ui children of the same names, wires
// the standard buttons, runs the creation presets, shows the refusal box and
// keeps the close rules. A form is then only its .ui and its logic:
//
//   class TfrmX : public SettingDialog {
//   public:
//       TfrmX(MonitorSession& session, QWidget* parent)
//           : SettingDialog(session, parent, logic_), ui_(std::make_unique<Ui::TfrmX>()) {
//           ui_->setupUi(this);
//           setUpForm(); // binds, wires the buttons present, runs FormCreate
//       }
//   private:
//       std::unique_ptr<Ui::TfrmX> ui_;
//       XSetting logic_;   // constructed before setUpForm runs
//   };
//
// Standard buttons, wired when the .ui has them: btnSetting (Setting; a
// refusal is shown in a box), btnSeletAll (Select All), BitBtn3 (Default) and
// btnExit (Exit: the logic's rule, then the form closes). Every way of
// closing runs the logic's FormClose. Other buttons: bindButton(name, handler).
#include "monitor/forms/setting_logic.h"

#include <QDialog>
#include <functional>
#include <optional>

namespace kalv::monitor {

class ControlBinding;
class MonitorSession;

class SettingDialog : public QDialog {
    Q_OBJECT
public:
    void btnSettingClick();
    void btnSeletAllClick();
    void BitBtn3Click();
    void btnExitClick();
    // Every way of closing the form runs FormClose.
    void done(int result) override;

protected:
    SettingDialog(MonitorSession& session, QWidget* parent, SettingLogic& logic);

    void setUpForm();
    // Wires a button of the .ui by name; false when the form has none.
    bool bindButton(const char* name, std::function<void()> handler);
    // Runs a handler of the logic, shows the controls again and the refusal.
    void run(const std::function<std::optional<QString>()>& handler);
    // Shows the logic's controls again after code changed them.
    void push();
    MonitorSession& session() { return session_; }

private:
    void bindControls();

    MonitorSession& session_;
    SettingLogic& logic_;
    ControlBinding* binding_;
};

} // namespace kalv::monitor
