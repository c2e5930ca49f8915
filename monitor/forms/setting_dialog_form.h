#pragma once
// The base of the setting dialogs: binds the controls that the form's logic
// declares (see SettingLogic) to the .ui children of the same names, wires
// the standard buttons, runs the creation presets, shows the refusal box and
// keeps the close rules. A form is then only its .ui and its logic:
//
//   class TfrmX : public SettingDialog {
//   public:
//       TfrmX(MonitorSession& session, QWidget* parent)
//           : SettingDialog(session, parent), ui_(std::make_unique<Ui::TfrmX>()) {
//           ui_->setupUi(this);
//           setUpForm(logic_); // binds, wires the buttons present, runs FormCreate
//       }
//   private:
//       std::unique_ptr<Ui::TfrmX> ui_;
//       XSetting logic_;
//   };
//
// The base takes the logic only in setUpForm, once the form's members exist.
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
    SettingDialog(MonitorSession& session, QWidget* parent);

    // Binds the logic's controls, wires the standard buttons and runs FormCreate;
    // the logic must outlive the dialog's handlers (a member of the form).
    void setUpForm(SettingLogic& logic);
    // Wires a button of the .ui by name; false when the form has none.
    bool bindButton(const char* name, std::function<void()> handler);
    // Runs a handler of the logic, shows the controls again and the refusal.
    void run(const std::function<std::optional<QString>()>& handler);
    // Shows the logic's controls again after code changed them.
    void push();
    MonitorSession& session() { return session_; }

private:
    void bindControls();
    SettingLogic& formLogic();

    MonitorSession& session_;
    SettingLogic* logic_ = nullptr;
    ControlBinding* binding_;
};

} // namespace kalv::monitor
