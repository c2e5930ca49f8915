#pragma once
// "Select Device": the target's processor type from three radio buttons,
// recorded as the index of the checked one in m_nDevice (0 "K60(MQX)",
// 1 "K10(non-OS)", 2 "K60(USB)"). Nothing in the program opens it.
#include <QDialog>
#include <memory>

class QButtonGroup;

namespace Ui {
class CSelectDlg;
}

namespace kalv::download {

class CSelectDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSelectDlg(QWidget* parent = nullptr);
    ~CSelectDlg() override;

    // Index of the checked radio button; -1 when none is checked.
    int m_nDevice = 0;

public slots:
    void OnBnClickedOk();
    void OnBnClickedDevice();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Controls and member: TRUE reads the group into m_nDevice, FALSE writes it.
    void UpdateData(bool saveAndValidate);

    std::unique_ptr<Ui::CSelectDlg> ui_;
    QButtonGroup* group_ = nullptr;
    bool initialised_ = false;
};

} // namespace kalv::download
