/*
 * Qt dialog that puts the LvdControl logic on the confirmation base. The radio group and cancel
 * button are named, and OK's enabled state and the OK and cancel actions are lambdas into logic_.
 */
#include "monitor/forms/lvd_control_form.h"

#include "ui_lvd_control_form.h"

namespace kalv::monitor {

TfrmSetControl::TfrmSetControl(MonitorSession& session, QWidget* parent)
    : ConfirmDialog(session, parent), ui_(std::make_unique<Ui::TfrmSetControl>()) {
    ui_->setupUi(this);
    // The lambdas capture this, and logic_ is a member, so they stay valid for the dialog's
    // lifetime.
    setUpConfirm(logic_, {.choice = "rgControl",
                          .cancelButton = "BitBtnCancel",
                          .okEnabled = [this] { return logic_.BitBtnOKEnabled; },
                          .ok = [this](RequestSlot& s) { logic_.BitBtnOKClick(s); },
                          .cancel = [this](RequestSlot& s) { logic_.BitBtnCancelClick(s); }});
}

TfrmSetControl::~TfrmSetControl() = default;

} // namespace kalv::monitor
