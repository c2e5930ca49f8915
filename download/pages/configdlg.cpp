#include "download/pages/configdlg.h"

#include "download/dialog/link_choice.h"
#include "ui_configdlg.h"

#include <QRegularExpressionValidator>

namespace kalv::download {

namespace {

// An edit that takes letters in upper case, as typed letters are shown.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

void setUpAddressEdit(QLineEdit* edit) {
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[0-9]{0,3}(\\.[0-9]{0,3}){0,3}$")), edit));
}

std::uint32_t addressOf(const QLineEdit* edit) {
    return ParseIpAddress(edit->text()).value_or(0);
}

void showAddress(QLineEdit* edit, std::uint32_t address) {
    edit->setText(FormatIpAddress(address));
}

} // namespace

CConfigDlg::CConfigDlg(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::CConfigDlg>()) {
    ui_->setupUi(this);
    bindControls();
    OnInitDialog();
}

CConfigDlg::~CConfigDlg() = default;

void CConfigDlg::bindControls() {
    macEdits_ = {ui_->editMac1, ui_->editMac2, ui_->editMac3,
                 ui_->editMac4, ui_->editMac5, ui_->editMac6};
    managers_ = {{{ui_->ipManager1, ui_->chkGet1, ui_->chkSet1, ui_->chkTrap1},
                  {ui_->ipManager2, ui_->chkGet2, ui_->chkSet2, ui_->chkTrap2},
                  {ui_->ipManager3, ui_->chkGet3, ui_->chkSet3, ui_->chkTrap3},
                  {ui_->ipManager4, ui_->chkGet4, ui_->chkSet4, ui_->chkTrap4},
                  {ui_->ipManager5, ui_->chkGet5, ui_->chkSet5, ui_->chkTrap5}}};
    for (QLineEdit* mac : macEdits_)
        mac->setValidator(new UpperCaseValidator(mac));
    ui_->editSendPeriod->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    for (QLineEdit* address :
         {ui_->ipAddress, ui_->ipSubnetMask, ui_->ipGateway, ui_->ipNotifyServer, ui_->ipSmsServer})
        setUpAddressEdit(address);
    for (const ManagerControls& m : managers_)
        setUpAddressEdit(m.address);

    connect(ui_->chkDhcp, &QCheckBox::clicked, this, &CConfigDlg::OnBnClickedDhcp);
    connect(ui_->btnReadConfig, &QPushButton::clicked, this, &CConfigDlg::OnBnClickedReadConfig);
    connect(ui_->btnWriteConfig, &QPushButton::clicked, this, &CConfigDlg::OnBnClickedWriteConfig);
    // Every change of a control renews the worker's snapshot.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &CConfigDlg::takeSnapshot);
    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::toggled, this, &CConfigDlg::takeSnapshot);
}

void CConfigDlg::OnInitDialog() {
    OnBnClickedDhcp();
    takeSnapshot();
}

void CConfigDlg::takeSnapshot() {
    snapshot_.set(ControlValues());
}

void CConfigDlg::OnBnClickedDhcp() {
    const bool manual = !ui_->chkDhcp->isChecked();
    ui_->ipAddress->setEnabled(manual);
    ui_->ipSubnetMask->setEnabled(manual);
    ui_->ipGateway->setEnabled(manual);
}

ConfigFields CConfigDlg::ControlValues() const {
    ConfigFields f;
    f.description = ui_->editDescription->text();
    f.dhcp = ui_->chkDhcp->isChecked();
    for (std::size_t i = 0; i < macEdits_.size(); ++i)
        f.mac[i] = macEdits_[i]->text();
    f.ipAddress = addressOf(ui_->ipAddress);
    f.subnetMask = addressOf(ui_->ipSubnetMask);
    f.gateway = addressOf(ui_->ipGateway);
    f.notifyServer = addressOf(ui_->ipNotifyServer);
    f.period = ui_->editSendPeriod->text();
    f.smsServer = addressOf(ui_->ipSmsServer);
    for (std::size_t k = 0; k < managers_.size(); ++k) {
        const ManagerControls& m = managers_[k];
        f.managers[k] = {addressOf(m.address), m.get->isChecked(), m.set->isChecked(),
                         m.trap->isChecked()};
    }
    return f;
}

void CConfigDlg::ApplyConfigRecord(const ConfigFields& f) {
    ui_->editDescription->setText(f.description);
    ui_->chkDhcp->setChecked(f.dhcp);
    for (std::size_t i = 0; i < macEdits_.size(); ++i)
        macEdits_[i]->setText(f.mac[i]);
    showAddress(ui_->ipAddress, f.ipAddress);
    showAddress(ui_->ipSubnetMask, f.subnetMask);
    showAddress(ui_->ipGateway, f.gateway);
    showAddress(ui_->ipNotifyServer, f.notifyServer);
    ui_->editSendPeriod->setText(f.period);
    showAddress(ui_->ipSmsServer, f.smsServer);
    for (std::size_t k = 0; k < managers_.size(); ++k) {
        const ManagerControls& m = managers_[k];
        showAddress(m.address, f.managers[k].address);
        m.get->setChecked(f.managers[k].get);
        m.set->setChecked(f.managers[k].set);
        m.trap->setChecked(f.managers[k].trap);
    }
    OnBnClickedDhcp();
}

void CConfigDlg::ClearFields() {
    ui_->editVersion->clear();
    ApplyConfigRecord(ConfigFields{});
    // An empty page shows no MAC digits and no period.
    for (QLineEdit* mac : macEdits_)
        mac->clear();
    ui_->editSendPeriod->clear();
}

void CConfigDlg::ShowVersion(const QString& text) {
    ui_->editVersion->setText(text);
}

void CConfigDlg::OnBnClickedReadConfig() {
    StartSession(true);
}

void CConfigDlg::OnBnClickedWriteConfig() {
    StartSession(false);
}

void CConfigDlg::StartSession(bool) {}

} // namespace kalv::download
