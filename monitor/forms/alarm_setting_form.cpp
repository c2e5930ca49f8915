#include "monitor/forms/alarm_setting_form.h"

#include "monitor/forms/control_binding_widget.h"
#include "monitor/link/form_look_widget.h"
#include "monitor/link/main_form.h"
#include "platform/message_box.h"
#include "ui_alarm_setting_form.h"

namespace kalv::monitor {

TfrmAlarm::TfrmAlarm(TMain_Form& main)
    : QDialog(&main), main_(main), ui_(std::make_unique<Ui::TfrmAlarm>()),
      binding_(new ControlBinding(this)) {
    ui_->setupUi(this);
    applyFormLook(this);
    bindControls();
    connect(ui_->btnSetting, &QPushButton::clicked, this, &TfrmAlarm::btnSettingClick);
    connect(ui_->btnSeletAll, &QPushButton::clicked, this, &TfrmAlarm::btnSeletAllClick);
    connect(ui_->BitBtn3, &QPushButton::clicked, this, &TfrmAlarm::BitBtn3Click);
    connect(ui_->btnExit, &QPushButton::clicked, this, &TfrmAlarm::btnExitClick);
    FormCreate();
}

TfrmAlarm::~TfrmAlarm() = default;

void TfrmAlarm::bindControls() {
    auto& b = *binding_;
    auto& l = logic_;
    auto& u = *ui_;
    for (auto [model, widget] : {std::pair{&l.cbbOV, u.cbbOV},
                                 {&l.cbbUV, u.cbbUV},
                                 {&l.cbbBLV, u.cbbBLV},
                                 {&l.cbbOV_SD, u.cbbOV_SD},
                                 {&l.cbbBHT, u.cbbBHT},
                                 {&l.cbbBLT, u.cbbBLT},
                                 {&l.cbbBHT2, u.cbbBHT2},
                                 {&l.cbbBLT2, u.cbbBLT2}})
        b.combo(*model, widget);
    for (auto [model, widget] : {std::pair{&l.cbDCOV, u.cbDCOV},
                                 {&l.cbDCLV, u.cbDCLV},
                                 {&l.cbBAT_LV, u.cbBAT_LV},
                                 {&l.cbDCOV_SD, u.cbDCOV_SD},
                                 {&l.cbBHT, u.cbBHT},
                                 {&l.cbBLT, u.cbBLT},
                                 {&l.cbBHT2, u.cbBHT2},
                                 {&l.cbBLT2, u.cbBLT2}})
        b.check(*model, widget);
    for (auto [model, widget] : {std::pair{&l.rgBR1, u.rgBR1},
                                 {&l.rgBF1, u.rgBF1},
                                 {&l.rgBR2, u.rgBR2},
                                 {&l.rgBF2, u.rgBF2},
                                 {&l.rgBPB, u.rgBPB},
                                 {&l.rgAC1, u.rgAC1},
                                 {&l.rgAC2, u.rgAC2},
                                 {&l.rgRM1, u.rgRM1},
                                 {&l.rgRM2, u.rgRM2},
                                 {&l.rgRM3, u.rgRM3},
                                 {&l.rgRM4, u.rgRM4}})
        b.radio(*model, widget);
}

void TfrmAlarm::FormCreate() {
    logic_.FormCreate(main_.state());
    binding_->push();
}

void TfrmAlarm::btnSettingClick() {
    const auto error = logic_.btnSettingClick(main_.state());
    binding_->push();
    if (error)
        showError(this, *error);
}

void TfrmAlarm::btnSeletAllClick() {
    logic_.btnSeletAllClick();
    binding_->push();
}

void TfrmAlarm::BitBtn3Click() {
    logic_.BitBtn3Click();
    binding_->push();
}

void TfrmAlarm::btnExitClick() {
    logic_.btnExitClick(main_.state());
    close();
}

} // namespace kalv::monitor
