#include "monitor/forms/set_time_form.h"

#include "monitor/forms/date_controls_widget.h"
#include "monitor/link/form_look_widget.h"
#include "monitor/link/monitor_session.h"
#include "platform/message_box.h"
#include "ui_set_time_form.h"

#include <QCloseEvent>

namespace kalv::monitor {

TfrmSetTime::TfrmSetTime(MonitorSession& session, QWidget* parent)
    : QDialog(parent), session_(session), state_(session.state()),
      ui_(std::make_unique<Ui::TfrmSetTime>()) {
    ui_->setupUi(this);
    applyFormLook(this);
    FormCreate();
    bindControls();
    connect(ui_->bbtOK, &QPushButton::clicked, this, &TfrmSetTime::bbtOKClick);
    connect(ui_->bbtCancel, &QPushButton::clicked, this, &TfrmSetTime::bbtCancelClick);
    connect(ui_->Button1, &QPushButton::clicked, this, &TfrmSetTime::Button1Click);
    connect(ui_->btnDchTimeSet, &QPushButton::clicked, this, &TfrmSetTime::btnDchTimeSetClick);
}

TfrmSetTime::~TfrmSetTime() = default;

void TfrmSetTime::bindControls() {
    // A month that is not a number is reported; the box's closing activates
    // the form again, which reloads the clock.
    binding_ = new DateControlsBinding(logic_, ui_->spinedtYear, ui_->cbMonth, ui_->EngCalendar1,
                                       [this](const QString& error) {
                                           showError(this, error);
                                           FormActivate();
                                       });
    binding_->spin(logic_.spinedtHour, ui_->spinedtHour, [this] { logic_.spinedtHourExit(); });
    binding_->spin(logic_.spinedtMIn, ui_->spinedtMIn, [this] { logic_.spinedtMInExit(); });
    binding_->spin(logic_.spinedtSec, ui_->spinedtSec, [this] { logic_.spinedtSecExit(); });
}

void TfrmSetTime::setMonthEditable(bool editable) {
    binding_->setMonthEditable(editable);
}

void TfrmSetTime::FormCreate() {
    logic_.FormCreate(state_);
}

void TfrmSetTime::FormActivate() {
    logic_.FormActivate(session_.clock().now());
    binding_->push();
}

void TfrmSetTime::Button1Click() {
    logic_.Button1Click(session_.clock().now());
    binding_->push();
}

void TfrmSetTime::btnDchTimeSetClick() {
    logic_.btnDchTimeSetClick(session_.clock().now());
    binding_->push();
}

void TfrmSetTime::bbtOKClick() {
    // OK closes the form whatever the handler found.
    if (const auto error = logic_.bbtOKClick(state_))
        showError(this, *error);
    done(Accepted);
}

void TfrmSetTime::bbtCancelClick() {
    logic_.bbtCancelClick(state_);
    done(Rejected);
}

void TfrmSetTime::done(int result) {
    logic_.FormClose(state_);
    QDialog::done(result);
}

void TfrmSetTime::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormActivate();
        ui_->spinedtYear->setFocus();
    }
}

void TfrmSetTime::closeEvent(QCloseEvent* event) {
    // The close box runs only the close handler (no Cancel).
    event->accept();
    done(Rejected);
}

} // namespace kalv::monitor
