/*
 * Puts the battery-date logic and its confirmation box on Qt dialogs. TfrmSetDate's OK passes
 * SetDate::bbtOKClick a callback that opens the shared TfrmDataSetCheck modally, so the question
 * is answered before OK returns. Both dialogs write into the same BattDischSet.
 */
#include "monitor/forms/set_date_form.h"

#include "monitor/link/monitor_session.h"
#include "monitor/view/form_keys.h"
#include "monitor/view/form_look.h"
#include "monitor/view/modal_form.h"
#include "platform/message_box.h"
#include "ui_data_set_check_form.h"
#include "ui_set_date_form.h"

namespace kalv::monitor {

TfrmDataSetCheck::TfrmDataSetCheck(BattDischSet& batt, QWidget* parent)
    : QDialog(parent), batt_(batt), ui_(std::make_unique<Ui::TfrmDataSetCheck>()) {
    ui_->setupUi(this);
    applyFormLook(this);
    setFormKeys(*this);
    connect(ui_->btnSet, &QPushButton::clicked, this, &TfrmDataSetCheck::btnSetClick);
    connect(ui_->No, &QPushButton::clicked, this, &TfrmDataSetCheck::NoClick);
}

TfrmDataSetCheck::~TfrmDataSetCheck() = default;

// Stores and shows the question, resizes the box to the new text, then blocks in execModal until
// Yes or no closes it.
void TfrmDataSetCheck::ask(const QString& question) {
    logic_.lbMessage = question;
    ui_->lbMessage->setText(question);
    adjustSize();
    execModal(*this);
}

// Copies the held-back dates into the battery form, then closes as accepted.
void TfrmDataSetCheck::btnSetClick() {
    logic_.btnSetClick(batt_);
    accept();
}

void TfrmDataSetCheck::NoClick() {
    logic_.NoClick();
    reject();
}

TfrmSetDate::TfrmSetDate(BattDischSet& batt, TfrmDataSetCheck& check, MonitorSession& session,
                         QWidget* parent)
    : DateDialog(session, parent), batt_(batt), check_(check),
      ui_(std::make_unique<Ui::TfrmSetDate>()) {
    ui_->setupUi(this);
    FormCreate();
    auto& u = *ui_;
    bindDate(logic_, {u.Button1, u.btnDchTimeSet},
             [this](const QString& error) { showError(this, error); });
    connect(u.bbtOK, &QPushButton::clicked, this, &TfrmSetDate::bbtOKClick);
}

TfrmSetDate::~TfrmSetDate() = default;

void TfrmSetDate::FormCreate() {
    logic_.FormCreate();
}

// The callback runs inside the logic call, so the form closes only after any confirmation has been
// answered.
void TfrmSetDate::bbtOKClick() {
    const auto error =
        logic_.bbtOKClick(batt_, session().state(), [this](const QString& q) { check_.ask(q); });
    // A date that cannot be taken leaves every date as it was and the form open.
    if (error) {
        showError(this, *error);
        return;
    }
    done(Accepted);
}

void TfrmSetDate::done(int result) {
    logic_.FormClose(session().state());
    QDialog::done(result);
}

} // namespace kalv::monitor
