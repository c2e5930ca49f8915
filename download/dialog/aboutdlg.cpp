/*
 * Builds the About dialog from its generated form and gives it the style's computer icon at 32×32.
 */
#include "download/dialog/aboutdlg.h"

#include "ui_aboutdlg.h"

#include <QStyle>

namespace kalv::download {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::CAboutDlg>()) {
    ui_->setupUi(this);
    ui_->lblIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
}

CAboutDlg::~CAboutDlg() = default;

} // namespace kalv::download
