/*
 * Builds the history-clear form from its designer layout. It hands the confirmation base the radio
 * and cancel names and the logic's OK state and handlers; these reach logic_ through this.
 */
#include "monitor/forms/history_clear_form.h"

#include "ui_history_clear_form.h"

namespace kalv::monitor {

TfrmInitial::TfrmInitial(MonitorSession& session, QWidget* parent)
    : ConfirmDialog(session, parent), ui_(std::make_unique<Ui::TfrmInitial>()) {
    ui_->setupUi(this);
    setUpConfirm(logic_, {.choice = "rgInitial",
                          .cancelButton = "BitBtnICancel",
                          .okEnabled = [this] { return logic_.BitBtnOKEnabled; },
                          .ok = [this](RequestSlot& s) { logic_.BitBtnOKClick(s); },
                          .cancel = [this](RequestSlot& s) { logic_.BitBtnICancelClick(s); }});
}

TfrmInitial::~TfrmInitial() = default;

} // namespace kalv::monitor
