/*
 * Wires the charger setting dialog by hand. Each ChargerSetting model is bound to the .ui widget
 * of its kind, and the four standard buttons are connected to handlers that call the logic on the
 * main form's state. Every handler that leaves the form open ends in a push, so the widgets show
 * the models again. FormCreate runs last in the constructor, after binding, so its presets reach
 * the widgets through its push. done runs the logic's FormClose for every way of closing.
 */
#include "monitor/forms/setting_form.h"

#include "monitor/forms/control_binding_widget.h"
#include "monitor/link/form_look_widget.h"
#include "monitor/link/main_form.h"
#include "monitor/link/scheduler.h"
#include "platform/message_box.h"
#include "ui_setting_form.h"

namespace kalv::monitor {

// The dialog is a child of the main form, and main_ is the same object used to reach the shared
// state.
TfrmSetting::TfrmSetting(TMain_Form& main)
    : QDialog(&main), main_(main), ui_(std::make_unique<Ui::TfrmSetting>()),
      binding_(new ControlBinding(this)) {
    ui_->setupUi(this);
    applyFormLook(this);
    bindControls();
    connect(ui_->btnSetting, &QPushButton::clicked, this, &TfrmSetting::btnSettingClick);
    connect(ui_->btnSeletAll, &QPushButton::clicked, this, &TfrmSetting::btnSeletAllClick);
    connect(ui_->BitBtn3, &QPushButton::clicked, this, &TfrmSetting::BitBtn3Click);
    connect(ui_->btnExit, &QPushButton::clicked, this, &TfrmSetting::btnExitClick);
    FormCreate();
}

TfrmSetting::~TfrmSetting() = default;

void TfrmSetting::bindControls() {
    auto& b = *binding_;
    auto& l = logic_;
    auto& u = *ui_;
    // The element type is deduced from the first pair as pair<model pointer, widget pointer>, so
    // every later entry in this list must have the same two types; the combo list binds ten of
    // them.
    for (auto [model, widget] : {std::pair{&l.cbFLV, u.cbFLV},
                                 {&l.cbBoxCH_Mode, u.cbBoxCH_Mode},
                                 {&l.cbBoxBoost_Entry, u.cbBoxBoost_Entry},
                                 {&l.cbCHLimit, u.cbCHLimit},
                                 {&l.cbLVD_V, u.cbLVD_V},
                                 {&l.cbLVD_Time, u.cbLVD_Time},
                                 {&l.cbAF_MD, u.cbAF_MD},
                                 {&l.cbDCH_T, u.cbDCH_T},
                                 {&l.cbDCH_ARM, u.cbDCH_ARM},
                                 {&l.cbDCH_ABT, u.cbDCH_ABT}})
        b.combo(*model, widget);
    // The same pattern binds seventeen check models to their check boxes.
    for (auto [model, widget] : {std::pair{&l.cbFL, u.cbFL},
                                 {&l.cbCH_Mode, u.cbCH_Mode},
                                 {&l.cbBoost_En, u.cbBoost_En},
                                 {&l.cbCH_Limit, u.cbCH_Limit},
                                 {&l.cbLVD, u.cbLVD},
                                 {&l.cbLVD_T, u.cbLVD_T},
                                 {&l.cbEQ, u.cbEQ},
                                 {&l.cbEQ_A, u.cbEQ_A},
                                 {&l.cbEQ_End_A, u.cbEQ_End_A},
                                 {&l.cbEQT, u.cbEQT},
                                 {&l.cbEQ_Day, u.cbEQ_Day},
                                 {&l.cbAF, u.cbAF},
                                 {&l.cbAFD_T, u.cbAFD_T},
                                 {&l.cbAFD_V, u.cbAFD_V},
                                 {&l.cbDCHT, u.cbDCHT},
                                 {&l.cbDCHARM, u.cbDCHARM},
                                 {&l.cbDCHABT, u.cbDCHABT}})
        b.check(*model, widget);
    // The one radio group and the two labels are bound on their own, outside the lists.
    b.radio(l.rgCH_Limit, u.rgCH_Limit);
    b.label(l.LabTemp, u.LabTemp);
    b.label(l.BL_Label, u.BL_Label);
}

void TfrmSetting::FormCreate() {
    logic_.FormCreate(main_.state());
    // Without this push the widgets would keep their .ui values instead of the presets.
    binding_->push();
}

void TfrmSetting::btnSettingClick() {
    const auto error = logic_.btnSettingClick(main_.state());
    // The push comes before the box, so the controls show the logic's state while the error is
    // open.
    binding_->push();
    if (error)
        showError(this, *error);
}

void TfrmSetting::btnSeletAllClick() {
    logic_.btnSeletAllClick();
    binding_->push();
}

void TfrmSetting::BitBtn3Click() {
    logic_.BitBtn3Click(main_.state());
    binding_->push();
}

void TfrmSetting::btnExitClick() {
    logic_.btnExitClick(main_.state());
    // close() leads to done, so Exit runs its own rule and then FormClose.
    close();
}

void TfrmSetting::BitBtnCancelClick() {
    returnToIdle(main_.state());
}

void TfrmSetting::done(int result) {
    // The logic's close rule runs first, then QDialog::done hides the dialog and sets the result.
    logic_.FormClose(main_.state());
    QDialog::done(result);
}

} // namespace kalv::monitor
