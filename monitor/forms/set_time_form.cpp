#include "monitor/forms/set_time_form.h"

#include "monitor/link/monitor_session.h"
#include "platform/message_box.h"
#include "ui_set_time_form.h"

#include <QCloseEvent>

namespace kalv::monitor {

TfrmSetTime::TfrmSetTime(MonitorSession& session, QWidget* parent)
    : DateDialog(session, parent), ui_(std::make_unique<Ui::TfrmSetTime>()) {
    ui_->setupUi(this);
    FormCreate();
    auto& u = *ui_;
    // A month that is not a number is reported; the box's closing activates
    // the form again, which reloads the clock.
    bindDate(logic_, {u.Button1, u.btnDchTimeSet}, [this](const QString& error) {
        showError(this, error);
        FormActivate();
    });
    connect(u.bbtOK, &QPushButton::clicked, this, &TfrmSetTime::bbtOKClick);
    connect(u.bbtCancel, &QPushButton::clicked, this, &TfrmSetTime::bbtCancelClick);
}

TfrmSetTime::~TfrmSetTime() = default;

void TfrmSetTime::FormCreate() {
    logic_.FormCreate(session().state());
}

void TfrmSetTime::bbtOKClick() {
    // OK closes the form whatever the handler found.
    if (const auto error = logic_.bbtOKClick(session().state()))
        showError(this, *error);
    done(Accepted);
}

void TfrmSetTime::bbtCancelClick() {
    logic_.bbtCancelClick(session().state());
    done(Rejected);
}

void TfrmSetTime::done(int result) {
    logic_.FormClose(session().state());
    QDialog::done(result);
}

void TfrmSetTime::closeEvent(QCloseEvent* event) {
    // The close box runs only the close handler (no Cancel).
    event->accept();
    done(Rejected);
}

} // namespace kalv::monitor
