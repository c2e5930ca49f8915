/*
 * Configuration page widget that owns its PageWorker directly. It connects the worker's signals
 * for field texts, message boxes, questions and the end of a run, and starts one session per
 * button press. Controls hand their texts to the worker as they change, and field texts from the
 * worker come back through ApplyField, which sets edits and check boxes by name. The busy flag is
 * set when a session starts and cleared only when the finished signal is handled, which also joins
 * the worker and emits workerEnded.
 */
#include "download/pages/configdlg.h"

#include "download/dialog/link_choice.h"
#include "download/link/ip_address_validator.h"
#include "download/pages/config_controls.h"
#include "download/pages/config_session.h"
#include "platform/message_box.h"
#include "ui_configdlg.h"

#include <QCoreApplication>
#include <QRegularExpressionValidator>

namespace kalv::download {

namespace {

const char* const kBoxTitle = "KALV_2730C_Download";

// An edit that takes letters in upper case, as typed letters are shown.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

CConfigDlg::CConfigDlg(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::CConfigDlg>()) {
    ui_->setupUi(this);
    bindControls();
    connect(&worker_, &PageWorker::fieldText, this, &CConfigDlg::ApplyField);
    connect(&worker_, &PageWorker::messageBox, this, &CConfigDlg::onWorkerMessage);
    connect(&worker_, &PageWorker::question, this, &CConfigDlg::onWorkerQuestion);
    connect(&worker_, &PageWorker::finished, this, &CConfigDlg::onWorkerFinished);
    OnInitDialog();
}

CConfigDlg::~CConfigDlg() {
    // The owner normally waits for workerEnded(); what the worker sends
    // meanwhile is still delivered while the page waits.
    worker_.endSession();
    // Joins in short waits and handles events between them, so messages and questions the worker
    // queues meanwhile are still delivered and answered.
    while (!worker_.join(10))
        QCoreApplication::processEvents();
}

void CConfigDlg::bindControls() {
    for (QLineEdit* mac :
         {ui_->editMac1, ui_->editMac2, ui_->editMac3, ui_->editMac4, ui_->editMac5, ui_->editMac6})
        mac->setValidator(new UpperCaseValidator(mac));
    ui_->editSendPeriod->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    for (const std::string& name : ConfigControlNames()) {
        QWidget* control = findChild<QWidget*>(QString::fromStdString(name));
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            // rfind at position 0 tests for a prefix: names that begin with "ip" get the address
            // validator.
            if (name.rfind("ip", 0) == 0)
                edit->setValidator(new IpAddressValidator(edit));
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { handInput(edit); });
        } else if (auto* box = qobject_cast<QAbstractButton*>(control)) {
            connect(box, &QAbstractButton::toggled, this, [this, box] { handInput(box); });
        }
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
    worker_.setInput(control->objectName().toStdString(),
                     controlText(control->objectName()).toStdString());
}

QString CConfigDlg::controlText(const QString& name) const {
    QWidget* control = findChild<QWidget*>(name);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* box = qobject_cast<QAbstractButton*>(control))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

// Sets an edit's text, or checks a box only for "1". After the DHCP box is set, the address
// controls' enabled state is applied again.
void CConfigDlg::ApplyField(const QString& name, const QString& text) {
    QWidget* control = findChild<QWidget*>(name);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* box = qobject_cast<QAbstractButton*>(control))
        box->setChecked(text == QLatin1String("1"));
    if (name == QLatin1String(kDhcpControl))
        OnBnClickedDhcp();
}

void CConfigDlg::OnBnClickedDhcp() {
    const bool manual = !ui_->chkDhcp->isChecked();
    ui_->ipAddress->setEnabled(manual);
    ui_->ipSubnetMask->setEnabled(manual);
    ui_->ipGateway->setEnabled(manual);
}

// Reads the values straight from the widgets, not from the copies held by the worker.
ConfigFields CConfigDlg::ControlValues() const {
    return ConfigFromControls([this](const std::string& name) {
        return controlText(QString::fromStdString(name)).toStdString();
    });
}

void CConfigDlg::ApplyConfigRecord(const ConfigFields& fields) {
    for (const auto& [name, text] : ConfigControlTexts(fields))
        ApplyField(QString::fromStdString(name), QString::fromStdString(text));
}

void CConfigDlg::ClearFields() {
    for (const auto& [name, text] : ClearedControlTexts())
        ApplyField(QString::fromStdString(name), QString::fromStdString(text));
}

void CConfigDlg::OnBnClickedReadConfig() {
    StartSession(true);
}

void CConfigDlg::OnBnClickedWriteConfig() {
    StartSession(false);
}

// The flag is set before the worker starts, so a second press is dropped. The link snapshot and
// the page's LAN port are taken now and copied into the task.
void CConfigDlg::StartSession(bool readMode) {
    if (m_bThreadBusy)
        return;
    m_bReadMode = readMode;
    m_bThreadBusy = true;
    SettingsLink link;
    link.link = TakeLinkSnapshot();
    link.lanPort = lanPort_;
    worker_.start([link, readMode](PageWorker& worker) {
        ConfigSession session(readMode, LinkName(link),
                              [&worker](const std::string& name) { return worker.input(name); });
        return int(RunSettingsSession(link, session, worker));
    });
}

// No box is shown while the worker is closing. A blocking message is acknowledged either way.
void CConfigDlg::onWorkerMessage(bool error, const QString& text, bool blocking) {
    if (!worker_.closing())
        showBox(this, error ? BoxKind::Error : BoxKind::Information, QString::fromLatin1(kBoxTitle),
                text);
    if (blocking)
        worker_.messageClosed();
}

// While closing, the answer is no without asking. An answer is handed back in every case.
void CConfigDlg::onWorkerQuestion(const QString& text) {
    const bool yes =
        !worker_.closing() &&
        showBox(this, BoxKind::Question, QString::fromLatin1(kBoxTitle), text) == BoxAnswer::Yes;
    worker_.answerQuestion(yes);
}

// A finished signal with no session marked busy is ignored. The worker is joined before the flag
// clears, so a new press cannot start while the old thread remains.
void CConfigDlg::onWorkerFinished() {
    if (!m_bThreadBusy)
        return;
    worker_.join();
    m_bThreadBusy = false;
    emit workerEnded();
}

// Tells a running session to end. Returns true only when no session is busy; otherwise workerEnded
// follows.
bool CConfigDlg::OnDestroy() {
    worker_.endSession();
    return !m_bThreadBusy;
}

} // namespace kalv::download
