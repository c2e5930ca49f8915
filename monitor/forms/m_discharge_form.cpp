/*
 * Qt dialog for the InitialCharge logic. Each of the five check boxes and the temperature combo is
 * bound to its widget. Because the logic's handlers tick and untick boxes in code, every button
 * handler pushes the models back into the widgets afterwards. done() runs FormClose for every way
 * of closing.
 */
#include "monitor/forms/m_discharge_form.h"

#include "monitor/forms/control_binding_widget.h"
#include "monitor/link/form_look_widget.h"
#include "monitor/link/scheduler.h"
#include "ui_m_discharge_form.h"

namespace kalv::monitor {

TfrmSetDisch::TfrmSetDisch(MonitorState& state, QWidget* parent)
    : QDialog(parent), state_(state), ui_(std::make_unique<Ui::TfrmSetDisch>()),
      binding_(new ControlBinding(this)) {
    ui_->setupUi(this);
    applyFormLook(this);
    bindControls();
    connect(ui_->btnSetting, &QPushButton::clicked, this, &TfrmSetDisch::btnSettingClick);
    connect(ui_->BitBtn3, &QPushButton::clicked, this, &TfrmSetDisch::BitBtn3Click);
    connect(ui_->btnExit, &QPushButton::clicked, this, &TfrmSetDisch::btnExitClick);
    FormCreate();
}

TfrmSetDisch::~TfrmSetDisch() = default;

void TfrmSetDisch::bindControls() {
    auto& l = logic_;
    auto& u = *ui_;
    // Pairs each model with the widget of the same name. A box missing here would not mirror the
    // logic's changes.
    for (auto [model, box] : {std::pair{&l.cbFloat, u.cbFloat},
                              {&l.cb12h, u.cb12h},
                              {&l.cb24h, u.cb24h},
                              {&l.cb72h, u.cb72h},
                              {&l.cbComp, u.cbComp}})
        binding_->check(*model, box);
    binding_->combo(l.cbTemp_Comp, u.cbTemp_Comp);
}

void TfrmSetDisch::FormCreate() {
    logic_.FormCreate(state_);
    // Pushes after FormCreate so the combo shows the state's TempCompOn.
    binding_->push();
}

void TfrmSetDisch::btnSettingClick() {
    logic_.btnSettingClick(state_);
    // The push shows that btnSettingClick has unticked every box.
    binding_->push();
}

void TfrmSetDisch::BitBtn3Click() {
    logic_.BitBtn3Click();
    binding_->push();
}

void TfrmSetDisch::btnExitClick() {
    logic_.btnExitClick(state_);
    // close() goes through done(), which runs FormClose.
    close();
}

void TfrmSetDisch::BitBtnCancelClick() {
    // Returns the scheduler to idle but leaves the dialog open.
    returnToIdle(state_);
}

void TfrmSetDisch::done(int result) {
    logic_.FormClose(state_);
    QDialog::done(result);
}

} // namespace kalv::monitor
