/*
 * The battery-test alert window: the constructor styles both messages as bold red on yellow,
 * showAlert fills the window and raises it without blocking, and closing clears the session's
 * shown flag so that the status decoder can raise the alert again.
 */
#include "monitor/main/batt_alert_form.h"

#include "monitor/link/monitor_session.h"
#include "monitor/view/form_keys.h"
#include "monitor/view/form_look.h"
#include "monitor/view/record_view_applier.h"
#include "ui_batt_alert_form.h"

#include <QCloseEvent>

namespace kalv::monitor {

namespace {

void setColours(QWidget* label, Shade background) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, shadeColour(background));
    palette.setColor(QPalette::WindowText, shadeColour(Shade::Red));
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

} // namespace

TfrmShow::TfrmShow(MonitorSession& session, QWidget* parent)
    : QDialog(parent), session_(session), ui_(std::make_unique<Ui::TfrmShow>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmShow"));
    applyFormLook(this);
    setFormKeys(*this);
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // A window of its own that does not keep the program running once the
    // main form has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setColours(ui_->lbMessage, Shade::Yellow);
    setColours(ui_->lbMessage2, Shade::Yellow);
}

TfrmShow::~TfrmShow() = default;

void TfrmShow::showAlert(const BattAlert& alert) {
    // The width comes from the alert; the current height is kept.
    resize(alert.width, height());
    ui_->lbMessage->setText(alert.message);
    ui_->lbMessage2->setText(alert.message2);
    // Only the second message's background follows the alert; the first keeps the yellow set in
    // the constructor.
    setColours(ui_->lbMessage2, alert.message2Colour);
    show();
    raise();
}

void TfrmShow::FormClose() {
    session_.state().BattAlertShown = false;
}

void TfrmShow::closeEvent(QCloseEvent* event) {
    FormClose();
    QDialog::closeEvent(event);
}

} // namespace kalv::monitor
