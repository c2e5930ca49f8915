#pragma once
// The About box: the program's name and version.
#include <QDialog>
#include <memory>

namespace Ui {
class CAboutDlg;
}

namespace kalv::download {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

private:
    std::unique_ptr<Ui::CAboutDlg> ui_;
};

} // namespace kalv::download
