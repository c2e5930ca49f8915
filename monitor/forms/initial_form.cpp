/*
 * Qt dialog for the HistoryClear logic. The constructor binds the radio group, connects the
 * buttons and copies the model into the widgets. After each radio click, OK's enabled state is
 * refreshed from the logic. done() runs FormClose whether the dialog is accepted, rejected or
 * closed.
 */
#include "monitor/forms/initial_form.h"

#include "monitor/forms/control_binding_widget.h"
#include "monitor/forms/radio_group_widget.h"
#include "monitor/link/form_look_widget.h"
#include "ui_initial_form.h"

namespace kalv::monitor {

TfrmInitial::TfrmInitial(MonitorState& state, QWidget* parent)
    : QDialog(parent), state_(state), ui_(std::make_unique<Ui::TfrmInitial>()),
      binding_(new ControlBinding(this)) {
    ui_->setupUi(this);
    applyFormLook(this);
    binding_->radio(logic_.rgInitial, ui_->rgInitial, 1);
    connect(ui_->rgInitial, &RadioGroupWidget::itemClicked, this, &TfrmInitial::rgInitialClick);
    connect(ui_->BitBtnOK, &QPushButton::clicked, this, &TfrmInitial::BitBtnOKClick);
    connect(ui_->BitBtnICancel, &QPushButton::clicked, this, &TfrmInitial::BitBtnICancelClick);
    // Copies the model into the widgets only after every binding exists.
    binding_->push();
}

TfrmInitial::~TfrmInitial() = default;

void TfrmInitial::rgInitialClick() {
    // The state ran its handler already; show what it enabled.
    ui_->BitBtnOK->setEnabled(logic_.BitBtnOKEnabled);
}

void TfrmInitial::BitBtnOKClick() {
    logic_.BitBtnOKClick(state_);
    // accept() goes through done(), so FormClose follows the OK handler.
    accept();
}

void TfrmInitial::BitBtnICancelClick() {
    logic_.BitBtnICancelClick(state_);
    reject();
}

// Every close path passes through here, so FormClose runs exactly once per close.
void TfrmInitial::done(int result) {
    logic_.FormClose(state_);
    QDialog::done(result);
}

} // namespace kalv::monitor
