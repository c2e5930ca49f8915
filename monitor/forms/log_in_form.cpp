/*
 * Qt log-in dialog. OK reads both fields into a LogIn check against the stored credentials and
 * clears the password field. A refusal shows a message and still accepts the dialog. A good log-in
 * first runs the calibration callback, which shows its form modally, and then accepts.
 */
#include "monitor/forms/log_in_form.h"

#include "monitor/link/monitor_session.h"
#include "monitor/view/form_keys.h"
#include "monitor/view/form_look.h"
#include "platform/message_box.h"
#include "ui_log_in_form.h"

#include <QCoreApplication>

namespace kalv::monitor {

TfrmRecControl::TfrmRecControl(MonitorSession& session, QWidget* parent,
                               std::function<void()> openCalibration)
    : QDialog(parent), session_(session), openCalibration_(std::move(openCalibration)),
      ui_(std::make_unique<Ui::TfrmRecControl>()) {
    ui_->setupUi(this);
    applyFormLook(this);
    setFormKeys(*this);
    connect(ui_->bbtnOK, &QPushButton::clicked, this, &TfrmRecControl::bbtnOKClick);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TfrmRecControl::BitBtn2Click);
}

TfrmRecControl::~TfrmRecControl() = default;

void TfrmRecControl::bbtnOKClick() {
    LogIn check;
    check.ID_Input = ui_->ID_Input->text();
    check.PW_Input = ui_->PW_Input->text();
    // Clears the password right after reading it, so it does not stay in the widget whatever the
    // outcome.
    ui_->PW_Input->clear();
    // Either way the form closes: the button carries the OK result.
    if (!check.bbtnOKClick(storedLogInCredentials(), session_.state())) {
        showBox(this, BoxKind::Information, QCoreApplication::applicationName(),
                QString::fromLatin1(kLogInRefused));
        accept();
        return;
    }
    // The log-in form goes once the calibration form has been closed.
    if (openCalibration_)
        openCalibration_();
    accept();
}

void TfrmRecControl::BitBtn2Click() {
    reject();
}

} // namespace kalv::monitor
