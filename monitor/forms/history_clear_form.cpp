#include "monitor/forms/history_clear_form.h"

#include "monitor/forms/radio_group_widget.h"
#include "monitor/link/monitor_session.h"
#include "ui_history_clear_form.h"

namespace kalv::monitor {

TfrmInitial::TfrmInitial(MonitorSession& session, QWidget* parent)
    : SettingDialog(session, parent), ui_(std::make_unique<Ui::TfrmInitial>()) {
    ui_->setupUi(this);
    setUpForm(logic_);
    // The state has run its handler by now; show what it enabled.
    connect(ui_->rgInitial, &RadioGroupWidget::itemClicked, this, &TfrmInitial::rgInitialClick);
    bindButton("BitBtnOK", [this] { BitBtnOKClick(); });
    bindButton("BitBtnICancel", [this] { BitBtnICancelClick(); });
}

TfrmInitial::~TfrmInitial() = default;

void TfrmInitial::rgInitialClick() {
    ui_->BitBtnOK->setEnabled(logic_.BitBtnOKEnabled);
}

void TfrmInitial::BitBtnOKClick() {
    logic_.BitBtnOKClick(session().state());
    accept();
}

void TfrmInitial::BitBtnICancelClick() {
    logic_.BitBtnICancelClick(session().state());
    reject();
}

} // namespace kalv::monitor
