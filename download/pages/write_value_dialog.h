#pragma once
// The write-value dialog "데이터 쓰기": shows a register's address (read-only)
// and its value in hex; OK (also Enter) takes the typed value as hex and ends
// with Accepted, CANCEL, Escape and the close box end with Rejected and keep
// the value. Talks to nothing but its caller.
#include "download/pages/write_value_model.h"

#include <QDialog>
#include <memory>

namespace Ui {
class CSetParaDlg;
}

namespace kalv::download {

class CSetParaDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSetParaDlg(QWidget* parent = nullptr);
    ~CSetParaDlg() override;

    void SetAddress(std::uint32_t address) { model_.SetAddress(address); }
    void SetValue(std::uint32_t value) { model_.SetValue(value); }
    std::uint32_t GetValue() const { return model_.GetValue(); }

    // Runs the dialog modally: QDialog::Accepted (IDOK) or QDialog::Rejected (IDCANCEL).
    int DoModal();

    Ui::CSetParaDlg& ui() { return *ui_; }

public slots:
    void OnBnClickedOk();
    void OnBnClickedCancel();

private:
    void OnInitDialog();

    std::unique_ptr<Ui::CSetParaDlg> ui_;
    SetParaModel model_;
};

} // namespace kalv::download
