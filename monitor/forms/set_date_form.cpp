#include "monitor/forms/set_date_form.h"

#include "monitor/forms/date_controls_widget.h"
#include "monitor/link/form_look_widget.h"
#include "monitor/link/monitor_session.h"
#include "platform/message_box.h"
#include "ui_data_set_check_form.h"
#include "ui_set_date_form.h"

#include <QShowEvent>

namespace kalv::monitor {

TfrmDataSetCheck::TfrmDataSetCheck(BattDischSet& batt, QWidget* parent)
    : QDialog(parent), batt_(batt), ui_(std::make_unique<Ui::TfrmDataSetCheck>()) {
    ui_->setupUi(this);
    applyFormLook(this);
    connect(ui_->btnSet, &QPushButton::clicked, this, &TfrmDataSetCheck::btnSetClick);
    connect(ui_->No, &QPushButton::clicked, this, &TfrmDataSetCheck::NoClick);
}

TfrmDataSetCheck::~TfrmDataSetCheck() = default;

void TfrmDataSetCheck::ask(const QString& question) {
    logic_.lbMessage = question;
    ui_->lbMessage->setText(question);
    adjustSize();
    exec();
}

QString TfrmDataSetCheck::message() const {
    return ui_->lbMessage->text();
}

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
    : QDialog(parent), batt_(batt), check_(check), session_(session), state_(session.state()),
      ui_(std::make_unique<Ui::TfrmSetDate>()) {
    ui_->setupUi(this);
    applyFormLook(this);
    FormCreate();
    binding_ = new DateControlsBinding(logic_, ui_->spinedtYear, ui_->cbMonth, ui_->EngCalendar1,
                                       [this](const QString& error) { showError(this, error); });
    connect(ui_->bbtOK, &QPushButton::clicked, this, &TfrmSetDate::bbtOKClick);
    connect(ui_->Button1, &QPushButton::clicked, this, &TfrmSetDate::Button1Click);
    connect(ui_->btnDchTimeSet, &QPushButton::clicked, this, &TfrmSetDate::btnDchTimeSetClick);
}

TfrmSetDate::~TfrmSetDate() = default;

void TfrmSetDate::setMonthEditable(bool editable) {
    binding_->setMonthEditable(editable);
}

void TfrmSetDate::FormCreate() {
    logic_.FormCreate();
}

void TfrmSetDate::FormActivate() {
    logic_.FormActivate(session_.clock().now());
    binding_->push();
}

void TfrmSetDate::Button1Click() {
    logic_.Button1Click(session_.clock().now());
    binding_->push();
}

void TfrmSetDate::btnDchTimeSetClick() {
    logic_.btnDchTimeSetClick(session_.clock().now());
    binding_->push();
}

void TfrmSetDate::bbtOKClick() {
    const auto error =
        logic_.bbtOKClick(batt_, state_, [this](const QString& q) { check_.ask(q); });
    // A date that cannot be taken leaves every date as it was and the form open.
    if (error) {
        showError(this, *error);
        return;
    }
    done(Accepted);
}

void TfrmSetDate::done(int result) {
    logic_.FormClose(state_);
    QDialog::done(result);
}

void TfrmSetDate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormActivate();
        ui_->spinedtYear->setFocus();
    }
}

} // namespace kalv::monitor
