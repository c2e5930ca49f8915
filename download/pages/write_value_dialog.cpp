/*
 * Qt form of the write-value dialog over SetParaModel. DoModal fills the edits from the model,
 * then runs exec. OK hands the typed text to the model before it accepts; Cancel rejects and
 * leaves the model's value.
 */
#include "download/pages/write_value_dialog.h"

#include "ui_write_value_dialog.h"

namespace kalv::download {

CSetParaDlg::CSetParaDlg(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::CSetParaDlg>()) {
    ui_->setupUi(this);
    connect(ui_->btnOk, &QPushButton::clicked, this, &CSetParaDlg::OnBnClickedOk);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &CSetParaDlg::OnBnClickedCancel);
}

CSetParaDlg::~CSetParaDlg() = default;

int CSetParaDlg::DoModal() {
    // The edits are filled here rather than in the constructor, so SetAddress and SetValue take
    // effect when called before DoModal.
    OnInitDialog();
    return exec();
}

void CSetParaDlg::OnInitDialog() {
    ui_->editAddress->setText(model_.addressText());
    ui_->editValue->setText(model_.valueText());
}

void CSetParaDlg::OnBnClickedOk() {
    model_.Accept(ui_->editValue->text());
    accept();
}

void CSetParaDlg::OnBnClickedCancel() {
    reject();
}

} // namespace kalv::download
