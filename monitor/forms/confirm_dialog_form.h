#pragma once
// The base of the history-clear and LVD control forms: a setting dialog with a
// radio group whose click enables OK once the logic allows it, an OK button
// BitBtnOK that runs the logic's command and closes the form accepted, and a
// Cancel button that runs the logic's Cancel and closes it rejected. A form
// names its radio group and Cancel button and hands over the logic's side:
//
//   setUpConfirm(logic_, {.choice = "rgControl",
//                         .cancelButton = "BitBtnCancel",
//                         .okEnabled = [this] { return logic_.BitBtnOKEnabled; },
//                         .ok = [this](RequestSlot& s) { logic_.BitBtnOKClick(s); },
//                         .cancel = [this](RequestSlot& s) { logic_.BitBtnCancelClick(s); }});
#include "monitor/forms/setting_dialog_form.h"

#include <functional>

class QAbstractButton;

namespace kalv::monitor {

class ConfirmDialog : public SettingDialog {
    Q_OBJECT
protected:
    struct Confirmation {
        const char* choice = nullptr;       // the radio group
        const char* cancelButton = nullptr; // the Cancel button
        std::function<bool()> okEnabled;    // whether the logic enabled OK
        std::function<void(RequestSlot&)> ok;
        std::function<void(RequestSlot&)> cancel;
    };

    ConfirmDialog(MonitorSession& session, QWidget* parent);

    // Binds the logic's controls (setUpForm), then the radio group, OK and Cancel.
    void setUpConfirm(SettingLogic& logic, Confirmation confirmation);
    // A click on the radio group: OK shows whether the logic enabled it.
    void choiceClick();
    // OK: the logic's command, then the form closes accepted.
    void okClick();
    // Cancel: the logic's Cancel, then the form closes rejected.
    void cancelClick();

private:
    Confirmation confirmation_;
    QAbstractButton* okButton_ = nullptr; // BitBtnOK
};

} // namespace kalv::monitor
