/*
 * Builds the main dialog from its generated form, wires the link controls and the tab control, and
 * writes the user's link choice into the link globals g_nComPort, g_dwDeviceIp and g_bLanMode. The
 * order is fixed: the signal connections come first, then OnInitDialog sets g_nBusyState to
 * BusyIdle, creates the four pages, fills the COM list and picks Serial or LAN. The pages drive
 * the link controls through busyStateChanged. A close waits on the firmware and config pages and
 * finishes through workerEnded once closePending_ is set. An application-wide event filter
 * swallows Enter and Escape for this window.
 */
#include "download/dialog/kalv_2730c_downloaddlg.h"

#include "download/dialog/aboutdlg.h"
#include "download/link/ip_address_validator.h"
#include "download/link/link_choice.h"
#include "download/pages/alarm_history_page.h"
#include "download/pages/config_page.h"
#include "download/pages/firmware_page.h"
#include "download/pages/register_page.h"
#include "platform/settings.h"
#include "ui_kalv_2730c_downloaddlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace kalv::download {

namespace {
// The entry that the system menu carries on other platforms; here in the
// dialog's context menu and behind the "?" button beside the tabs.
const char* const kAboutEntry = "&About KALV_2730C_Download...";
} // namespace

CKALV_2730C_DownloadDlg::CKALV_2730C_DownloadDlg(PortLister lister, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::CKALV_2730C_DownloadDlg>()),
      lister_(lister ? std::move(lister) : PortLister(&EnumerateComPorts)) {
    ui_->setupUi(this);
    // Only the button that becomes checked acts; the one being unchecked also emits
    // toggled(false), which is ignored, so each switch runs one handler.
    connect(ui_->radioSerial, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            OnBnClickedSerial();
    });
    connect(ui_->radioLan, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            OnBnClickedLan();
    });
    connect(ui_->comboComPort, &QComboBox::currentIndexChanged, this,
            &CKALV_2730C_DownloadDlg::OnCbnSelchangeComPort);
    ui_->editDeviceIp->setValidator(new IpAddressValidator(this));
    connect(ui_->editDeviceIp, &QLineEdit::textChanged, this,
            &CKALV_2730C_DownloadDlg::OnIpnFieldchangedDeviceIp);
    // currentChanged fires after the tab has already moved, so a refused change is undone by
    // moving back to currentTab_; the blocker keeps that move from re-entering this handler.
    connect(ui_->tabMain, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == currentTab_)
            return;
        if (OnTcnSelchangingTab()) {
            const QSignalBlocker block(ui_->tabMain);
            ui_->tabMain->setCurrentIndex(currentTab_);
            return;
        }
        OnTcnSelchangeTab(index);
    });
    // Called last so that the connections above are in place when OnInitDialog checks the radio
    // buttons and sets the address field.
    OnInitDialog();
}

CKALV_2730C_DownloadDlg::~CKALV_2730C_DownloadDlg() = default;

void CKALV_2730C_DownloadDlg::OnInitDialog() {
    auto* about = new QToolButton(ui_->tabMain);
    about->setObjectName(QStringLiteral("btnAbout"));
    about->setText(QStringLiteral("?"));
    about->setToolTip(QString::fromLatin1(kAboutEntry).remove(QLatin1Char('&')));
    about->setAutoRaise(true);
    // Passes IDM_ABOUTBOX so the button takes the same path as the context menu entry.
    connect(about, &QToolButton::clicked, this, [this] { OnSysCommand(IDM_ABOUTBOX); });
    ui_->tabMain->setCornerWidget(about, Qt::TopRightCorner);
    setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    // Installed on the application rather than the dialog, so key presses addressed to any child
    // widget reach eventFilter before that widget handles them.
    qApp->installEventFilter(this);
    // Set before InitPagesAndLink, whose radio toggles and UpdateLinkControls read the busy state.
    g_nBusyState = BusyIdle;
    InitPagesAndLink();
}

void CKALV_2730C_DownloadDlg::InitPagesAndLink() {
    m_FirmwarePage = new CFirmwareDlg(ui_->tabMain);
    m_MonitorPage = new CParameterDlg(ui_->tabMain);
    m_ConfigPage = new CConfigDlg(ui_->tabMain);
    m_AlarmPage = new CAlarmDlg(ui_->tabMain);
    // Matches tab 0, the first page added below.
    m_pCurrentPage = m_FirmwarePage;
    {
        // Blocked so clearing and adding tabs does not run the tab-change handler; currentTab_ is
        // set by hand below instead.
        const QSignalBlocker block(ui_->tabMain);
        ui_->tabMain->clear();
        ui_->tabMain->addTab(m_FirmwarePage, QStringLiteral("Update F/W"));
        ui_->tabMain->addTab(m_MonitorPage, QStringLiteral("Registers"));
        ui_->tabMain->addTab(m_ConfigPage, QStringLiteral("Config"));
        ui_->tabMain->addTab(m_AlarmPage, QStringLiteral("Alarm History"));
    }
    currentTab_ = 0;
    // The pages' owner (SetOwnerDialog): every change of their busy state
    // updates the link controls.
    connect(m_FirmwarePage, &CFirmwareDlg::busyStateChanged, this,
            &CKALV_2730C_DownloadDlg::UpdateLinkControls);
    connect(m_MonitorPage, &CParameterDlg::busyStateChanged, this,
            &CKALV_2730C_DownloadDlg::UpdateLinkControls);
    // A close waits for the pages' workers; the last one to end closes the dialog.
    const auto closeWhenPending = [this] {
        if (closePending_)
            close();
    };
    connect(m_FirmwarePage, &CFirmwareDlg::workerEnded, this, closeWhenPending);
    connect(m_ConfigPage, &CConfigDlg::workerEnded, this, closeWhenPending);

    // Checking Serial here already runs OnBnClickedSerial through toggled, before the COM list is
    // filled; the final choice is made after FillComPortList.
    ui_->radioSerial->setChecked(true);
    const QString fallback = QString::fromLatin1(kDefaultDeviceAddress);
    // A missing or unparsable saved address falls back to kDefaultDeviceAddress.
    const auto address = ParseDottedIpAddress(Settings().deviceAddress(fallback))
                             .value_or(*ParseIpAddress(fallback));
    ui_->editDeviceIp->setText(FormatIpAddress(address));
    g_dwDeviceIp = address;

    FillComPortList();
    // FillComPortList blocks the combo's signals, so the selected port is published here by hand;
    // with no usable port LAN is chosen, and checking it runs OnBnClickedLan.
    if (g_bSerialAvailable) {
        OnCbnSelchangeComPort();
        ui_->radioSerial->setChecked(true);
    } else {
        ui_->radioLan->setChecked(true);
    }
    // Needed for the Serial case: radioSerial was already checked, so setChecked(true) emitted no
    // toggled and no handler ran.
    UpdateLinkControls();
}

void CKALV_2730C_DownloadDlg::FillComPortList() {
    // Blocked so clearing and refilling does not publish intermediate selections through
    // OnCbnSelchangeComPort.
    const QSignalBlocker block(ui_->comboComPort);
    ui_->comboComPort->clear();
    g_bSerialAvailable = false;
    std::vector<SSerInfo> ports;
    // A listing that fails shows nothing: the ports found before the failure are offered.
    (void)lister_(ports);
    for (const SSerInfo& port : ports) {
        // Ports whose friendly name gives no COM entry are left out, and g_bSerialAvailable stays
        // false unless at least one entry is added.
        const auto entry = ComEntryFromFriendlyName(port.strFriendlyName);
        if (!entry)
            continue;
        ui_->comboComPort->addItem(*entry);
        // The device path is kept in the item's tool-tip role; OnCbnSelchangeComPort copies it to
        // the combo's own tool tip.
        ui_->comboComPort->setItemData(ui_->comboComPort->count() - 1, port.strDevPath,
                                       Qt::ToolTipRole);
        ui_->comboComPort->setCurrentIndex(0);
        g_bSerialAvailable = true;
    }
}

void CKALV_2730C_DownloadDlg::UpdateLinkControls() {
    // LinkControlsFor decides from the busy state, the checked radio button and whether any port
    // was listed; g_bLanMode is written only when it returns a mode.
    const auto s = LinkControlsFor(g_nBusyState, ui_->radioSerial->isChecked(), g_bSerialAvailable);
    ui_->radioSerial->setEnabled(s.serialRadio);
    ui_->radioLan->setEnabled(s.lanRadio);
    ui_->comboComPort->setEnabled(s.comList);
    ui_->editDeviceIp->setEnabled(s.ipControl);
    if (s.lanMode)
        g_bLanMode = *s.lanMode;
}

void CKALV_2730C_DownloadDlg::OnBnClickedSerial() {
    UpdateLinkControls();
}

void CKALV_2730C_DownloadDlg::OnBnClickedLan() {
    UpdateLinkControls();
}

void CKALV_2730C_DownloadDlg::OnCbnSelchangeComPort() {
    g_nComPort = ComNumberFromEntry(ui_->comboComPort->currentText());
    ui_->comboComPort->setToolTip(ui_->comboComPort->currentData(Qt::ToolTipRole).toString());
}

void CKALV_2730C_DownloadDlg::OnIpnFieldchangedDeviceIp() {
    // Text that does not parse, such as a partly typed address, leaves the previous g_dwDeviceIp
    // in place.
    if (const auto address = ParseIpAddress(ui_->editDeviceIp->text()))
        g_dwDeviceIp = *address;
}

bool CKALV_2730C_DownloadDlg::OnTcnSelchangingTab() const {
    return g_nBusyState != BusyIdle;
}

void CKALV_2730C_DownloadDlg::OnTcnSelchangeTab(int index) {
    currentTab_ = index;
    // Routed by the page the tab holds, not by its position.
    m_pCurrentPage = ui_->tabMain->widget(index);
}

void CKALV_2730C_DownloadDlg::OnSysCommand(unsigned nID) {
    // The low four bits are masked off, so any nID from 0x10 to 0x1F opens the About box, e.g.
    // 0x13 & 0xFFF0 = 0x10.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout(this);
        // Modal: returns only once the About box is closed.
        dlgAbout.exec();
    }
}

void CKALV_2730C_DownloadDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(QString::fromLatin1(kAboutEntry), this, [this] { OnSysCommand(IDM_ABOUTBOX); });
    menu.exec(event->globalPos());
}

bool CKALV_2730C_DownloadDlg::eventFilter(QObject* watched, QEvent* event) {
    // Enter and Escape do nothing anywhere in this window.
    if (IsSwallowedKey(event) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // isAncestorOf needs both widgets in the same window, so a separate window opened by this
        // dialog, such as the About box, still gets its Enter and Escape.
        if (widget == this || isAncestorOf(widget))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool CKALV_2730C_DownloadDlg::pageAllowsClose() {
    // Every page is told at once; each running worker is then awaited.
    const bool firmwareIdle = !m_FirmwarePage || m_FirmwarePage->OnDestroy();
    const bool configIdle = !m_ConfigPage || m_ConfigPage->OnDestroy();
    if (firmwareIdle && configIdle)
        return true;
    // The next workerEnded calls close(), which runs this check again, so the dialog goes only
    // once both pages report idle.
    closePending_ = true; // closes once the pages' workers have ended
    return false;
}

void CKALV_2730C_DownloadDlg::closeEvent(QCloseEvent* event) {
    if (!pageAllowsClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CKALV_2730C_DownloadDlg::reject() {
    // QDialog::reject ends the dialog without a closeEvent, so it needs the same gate; with
    // workers running it returns, and the close follows later through closePending_.
    if (pageAllowsClose())
        QDialog::reject();
}

} // namespace kalv::download
