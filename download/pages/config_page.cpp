/*
 * Sets up the configuration page's widgets and connects them to a PageSide, which owns the worker
 * thread. Every control in the shared table hands its current text to the worker whenever it
 * changes, and once at start-up, so a write session can build its record without touching widgets.
 * The read and write buttons each start one session through the side. The DHCP box turns the three
 * manual address controls on or off.
 */
#include "download/pages/config_page.h"

#include "download/link/ip_address_validator.h"
#include "download/pages/config_controls.h"
#include "download/pages/config_session.h"
#include "ui_config_page.h"

#include <QRegularExpressionValidator>

namespace kalv::download {

namespace {

// An edit that takes letters in upper case, as typed letters are shown.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Upper-cases the input in place and accepts any text, so the edit shows capitals as they are
    // typed; the hex reading happens only when the record is built.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

CConfigDlg::CConfigDlg(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::CConfigDlg>()) {
    ui_->setupUi(this);
    bindControls();
    connect(&side_, &PageSide::ended, this, &CConfigDlg::workerEnded);
    OnInitDialog();
}

// The owner normally waits for workerEnded(); else the side ends the session
// and joins its worker.
CConfigDlg::~CConfigDlg() = default;

void CConfigDlg::bindControls() {
    for (QLineEdit* mac :
         {ui_->editMac1, ui_->editMac2, ui_->editMac3, ui_->editMac4, ui_->editMac5, ui_->editMac6})
        mac->setValidator(new UpperCaseValidator(mac));
    ui_->editSendPeriod->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    // Each table name is found by object name. Edits whose names start with "ip" also get the
    // IP-address validator.
    for (const QString& name : ConfigControlNames()) {
        QWidget* control = findChild<QWidget*>(name);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            if (name.startsWith(QLatin1String("ip")))
                edit->setValidator(new IpAddressValidator(edit));
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { handInput(edit); });
        } else if (auto* box = qobject_cast<QAbstractButton*>(control)) {
            connect(box, &QAbstractButton::toggled, this, [this, box] { handInput(box); });
        }
        // Also handed over once here, so the worker holds a value even for controls the user never
        // touches.
        handInput(control);
    }
    // Every change of the box's state (mouse, keys, assistive technology)
    // applies the rule, not only a click.
    connect(ui_->chkDhcp, &QCheckBox::toggled, this, &CConfigDlg::OnBnClickedDhcp);
    connect(ui_->btnReadConfig, &QPushButton::clicked, this, &CConfigDlg::OnBnClickedReadConfig);
    connect(ui_->btnWriteConfig, &QPushButton::clicked, this, &CConfigDlg::OnBnClickedWriteConfig);
}

void CConfigDlg::OnInitDialog() {
    OnBnClickedDhcp();
}

void CConfigDlg::handInput(QWidget* control) {
    // The worker reads the controls' values by name when it builds a record.
    side_.worker().setInput(control->objectName(), controlText(control->objectName()));
}

QString CConfigDlg::controlText(const QString& name) const {
    QWidget* control = findChild<QWidget*>(name);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* box = qobject_cast<QAbstractButton*>(control))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

// Manual addressing is enabled only while DHCP is off. OnInitDialog runs this once so the starting
// state matches the box.
void CConfigDlg::OnBnClickedDhcp() {
    const bool manual = !ui_->chkDhcp->isChecked();
    ui_->ipAddress->setEnabled(manual);
    ui_->ipSubnetMask->setEnabled(manual);
    ui_->ipGateway->setEnabled(manual);
}

void CConfigDlg::OnBnClickedReadConfig() {
    StartSession(true);
}

void CConfigDlg::OnBnClickedWriteConfig() {
    StartSession(false);
}

// A press while a session runs is dropped. The init-capture copies the side's link at the moment
// of the press into the worker's task.
void CConfigDlg::StartSession(bool readMode) {
    if (side_.threadBusy())
        return;
    m_bReadMode = readMode;
    side_.start([link = side_.link(), readMode](PageWorker& worker) {
        return ConfigThreadProc(link, readMode, worker);
    });
}

// Passes the close to the side, which tells a running session to end and reports whether the page
// may go now.
bool CConfigDlg::OnDestroy() {
    return side_.OnDestroy();
}

} // namespace kalv::download
