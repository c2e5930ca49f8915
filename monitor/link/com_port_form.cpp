/*
 * Lets the user pick the serial port from eight radio buttons for COM1 to COM8, grouped with ids 0
 * to 7. The constructor preselects the current port. OK closes the port, renames it to the choice
 * and reopens it; Cancel reopens it unchanged. Either one queues an idle request after a
 * successful open. Every way of closing goes through done, which first runs FormClose to return
 * the scheduler to idle if it was paused.
 */
#include "monitor/link/com_port_form.h"

#include "monitor/link/form_look_widget.h"
#include "monitor/link/main_form.h"
#include "monitor/link/scheduler.h"
#include "platform/com_names.h"
#include "platform/com_port.h"
#include "ui_com_port_form.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>

namespace kalv::monitor {

TfrmComPort::TfrmComPort(TMain_Form& main)
    : QDialog(&main), main_(main), ui_(std::make_unique<Ui::TfrmComPort>()),
      rgPort_(new QButtonGroup(this)) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmComPort"));
    applyFormLook(this);
    const QList<QRadioButton*> items = {ui_->rgPortItem0, ui_->rgPortItem1, ui_->rgPortItem2,
                                        ui_->rgPortItem3, ui_->rgPortItem4, ui_->rgPortItem5,
                                        ui_->rgPortItem6, ui_->rgPortItem7};
    // Each button's id is its port number minus 1.
    for (int i = 0; i < items.size(); ++i)
        rgPort_->addButton(items[i], i);
    items[0]->setChecked(true);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TfrmComPort::Btn_OK);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TfrmComPort::Btn_Cancel);
    // FormCreate must run after the buttons join the group, or selectIndex finds no button.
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
    const auto n = comNumber(main_.comPort().deviceName());
    // A port outside COM1 to COM8, or a name with no number, leaves the first item checked.
    if (n && *n >= 1 && *n <= 8)
        selectIndex(*n - 1);
}

void TfrmComPort::Btn_OK() {
    ComPort& port = main_.comPort();
    port.close();
    const int index = selectedIndex();
    // checkedId gives -1 when nothing is checked, which keeps the old name. Index 2 gives "COM3".
    if (index >= 0)
        port.setDeviceName(QStringLiteral("COM%1").arg(index + 1));
    // The status bar names the chosen port also when it fails to open.
    main_.setPortPanel(port.deviceName());
    if (main_.openPort()) {
        main_.state().RequestKind = KindIdle;
        main_.state().SendPending = 1;
    }
    done(QDialog::Accepted);
}

void TfrmComPort::Btn_Cancel() {
    if (main_.openPort()) {
        main_.state().RequestKind = KindIdle;
        main_.state().SendPending = 1;
    }
    done(QDialog::Rejected);
}

void TfrmComPort::FormClose() {
    returnToIdleIfPaused(main_.state());
}

void TfrmComPort::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape is routed to Cancel so the port is reopened. QDialog's default reject would close
        // without reopening.
        ui_->BitBtn2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmComPort::done(int result) {
    // OK, Cancel and reject all end here, so FormClose runs before the dialog closes.
    FormClose();
    QDialog::done(result);
}

} // namespace kalv::monitor
