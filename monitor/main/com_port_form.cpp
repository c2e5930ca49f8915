/*
 * The COM-port dialog: eight radio items with ids 0 to 7 stand for COM1 to COM8, and the current
 * port's item is preselected. OK or Cancel reopens the session's port and, when it opens, returns
 * the request slot to idle. Every way of closing goes through done, which also releases a slot
 * that is still paused.
 */
#include "monitor/main/com_port_form.h"

#include "monitor/link/monitor_session.h"
#include "monitor/view/form_keys.h"
#include "monitor/view/form_look.h"
#include "platform/com_names.h"
#include "platform/com_port.h"
#include "ui_com_port_form.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace kalv::monitor {

TfrmComPort::TfrmComPort(MonitorSession& session, QWidget* parent)
    : QDialog(parent), session_(session), ui_(std::make_unique<Ui::TfrmComPort>()),
      rgPort_(new QButtonGroup(this)) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmComPort"));
    applyFormLook(this);
    setFormKeys(*this);
    const QList<QRadioButton*> items = {ui_->rgPortItem0, ui_->rgPortItem1, ui_->rgPortItem2,
                                        ui_->rgPortItem3, ui_->rgPortItem4, ui_->rgPortItem5,
                                        ui_->rgPortItem6, ui_->rgPortItem7};
    // Each button id equals its list index, so checkedId maps straight to the port number minus
    // one.
    for (int i = 0; i < items.size(); ++i)
        rgPort_->addButton(items[i], i);
    // COM1 stays chosen when FormCreate finds no number from 1 to 8 in the current name.
    items[0]->setChecked(true);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TfrmComPort::Btn_OK);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TfrmComPort::Btn_Cancel);
    FormCreate();
}

TfrmComPort::~TfrmComPort() = default;

int TfrmComPort::selectedIndex() const {
    return rgPort_->checkedId();
}

void TfrmComPort::selectIndex(int index) {
    if (auto* button = rgPort_->button(index))
        button->setChecked(true);
}

void TfrmComPort::FormCreate() {
    // Preselects the item of the current port, COM1 to COM8.
    const auto n = comNumber(session_.comPort().deviceName());
    if (n && *n >= 1 && *n <= 8)
        selectIndex(*n - 1);
}

void TfrmComPort::Btn_OK() {
    session_.closePort();
    const int index = selectedIndex();
    // The status bar names the chosen port also when it fails to open.
    session_.setPortName(index >= 0 ? QStringLiteral("COM%1").arg(index + 1)
                                    : session_.comPort().deviceName());
    if (session_.openPort())
        session_.returnToIdle();
    done(QDialog::Accepted);
}

void TfrmComPort::Btn_Cancel() {
    // The Port button on the main form closed the port; Cancel reopens it under its unchanged
    // name.
    if (session_.openPort())
        session_.returnToIdle();
    done(QDialog::Rejected);
}

void TfrmComPort::FormClose() {
    session_.returnToIdleIfPaused();
}

void TfrmComPort::done(int result) {
    FormClose();
    QDialog::done(result);
}

} // namespace kalv::monitor
