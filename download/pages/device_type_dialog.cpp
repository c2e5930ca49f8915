/*
 * Builds the device-selection dialog, whose three radio buttons join one button group under the
 * ids 0 to 2. The group is written from m_nDevice only on the first show. Each click and OK read
 * it back, so once accept() returns, m_nDevice holds the id of the last checked button.
 */
#include "download/pages/device_type_dialog.h"

#include "ui_device_type_dialog.h"

#include <QButtonGroup>

namespace kalv::download {

CSelectDlg::CSelectDlg(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::CSelectDlg>()) {
    ui_->setupUi(this);
    // A caption without system menu: no close box; Escape still cancels.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    group_ = new QButtonGroup(this);
    // These ids are the values m_nDevice takes; changing them changes what a caller reads after
    // the dialog closes.
    group_->addButton(ui_->radioK60Mqx, 0);
    group_->addButton(ui_->radioK10NonOs, 1);
    group_->addButton(ui_->radioK60Usb, 2);
    connect(ui_->btnOk, &QPushButton::clicked, this, &CSelectDlg::OnBnClickedOk);
    connect(group_, &QButtonGroup::idClicked, this, &CSelectDlg::OnBnClickedDevice);
}

CSelectDlg::~CSelectDlg() = default;

void CSelectDlg::showEvent(QShowEvent* event) {
    // Opening writes the member into the group, so "K60(MQX)" starts checked.
    if (!initialised_) {
        initialised_ = true;
        UpdateData(false);
    }
    QDialog::showEvent(event);
}

void CSelectDlg::UpdateData(bool saveAndValidate) {
    if (saveAndValidate) {
        m_nDevice = group_->checkedId();
        return;
    }
    // A value with no button, such as -1, leaves the group as it is.
    if (QAbstractButton* button = group_->button(m_nDevice))
        button->setChecked(true);
}

void CSelectDlg::OnBnClickedDevice() {
    UpdateData(true);
}

void CSelectDlg::OnBnClickedOk() {
    UpdateData(true);
    accept();
}

} // namespace kalv::download
