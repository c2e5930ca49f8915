/*
 * LVD control dialog on a plain QDialog: a ControlBinding ties rgControl to the LvdControl logic,
 * and OK and Cancel run the logic's side on the shared MonitorState before closing.
 */
#include "monitor/forms/control_form.h"

#include "monitor/forms/control_binding_widget.h"
#include "monitor/forms/radio_group_widget.h"
#include "monitor/link/form_look_widget.h"
#include "ui_control_form.h"

namespace kalv::monitor {

TfrmSetControl::TfrmSetControl(MonitorState& state, QWidget* parent)
    : QDialog(parent), state_(state), ui_(std::make_unique<Ui::TfrmSetControl>()),
      binding_(new ControlBinding(this)) {
    ui_->setupUi(this);
    applyFormLook(this);
    binding_->radio(logic_.rgControl, ui_->rgControl, 1);
    // Connected after the binding's own connection, and Qt calls slots in connection order, so the
    // logic's handler has already run when rgControlClick reads BitBtnOKEnabled.
    connect(ui_->rgControl, &RadioGroupWidget::itemClicked, this, &TfrmSetControl::rgControlClick);
    connect(ui_->BitBtnOK, &QPushButton::clicked, this, &TfrmSetControl::BitBtnOKClick);
    connect(ui_->BitBtnCancel, &QPushButton::clicked, this, &TfrmSetControl::BitBtnCancelClick);
    binding_->push();
}

TfrmSetControl::~TfrmSetControl() = default;

void TfrmSetControl::rgControlClick() {
    // The state ran its handler already; show what it enabled.
    ui_->BitBtnOK->setEnabled(logic_.BitBtnOKEnabled);
}

void TfrmSetControl::BitBtnOKClick() {
    logic_.BitBtnOKClick(state_);
    accept();
}

void TfrmSetControl::BitBtnCancelClick() {
    logic_.BitBtnCancelClick(state_);
    reject();
}

void TfrmSetControl::done(int result) {
    // OK and Cancel reach here through accept() and reject(), so FormClose runs after their logic
    // commands.
    logic_.FormClose(state_);
    QDialog::done(result);
}

} // namespace kalv::monitor
