#pragma once
// The download tool's main dialog: the link choice (Serial with its COM list,
// or LAN with the device's IP address) and the tab control with the firmware
// page and the settings pages. Publishes the link choice in the link globals; keeps the link
// controls disabled and refuses tab changes while an exchange runs.
#include "download/link/port_listing.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class CKALV_2730C_DownloadDlg;
}

namespace kalv::download {

class CAlarmDlg;
class CConfigDlg;
class CFirmwareDlg;
class CParameterDlg;

class CKALV_2730C_DownloadDlg : public QDialog {
    Q_OBJECT
public:
    // Fills the list with the PC's serial ports; a failure keeps the entries before it.
    using PortLister = std::function<PortListResult(std::vector<SSerInfo>&)>;
    // System command of the About entry.
    static constexpr unsigned IDM_ABOUTBOX = 0x10;
    // Address shown when the setting names none.
    static constexpr const char* kDefaultDeviceAddress = "192.168.0.100";

    // lister gives the PC's serial ports (EnumerateComPorts when empty).
    explicit CKALV_2730C_DownloadDlg(PortLister lister = {}, QWidget* parent = nullptr);
    ~CKALV_2730C_DownloadDlg() override;

    void UpdateLinkControls();
    // True when the tab change is refused (an exchange runs).
    bool OnTcnSelchangingTab() const;
    void OnSysCommand(unsigned nID);

    CFirmwareDlg& firmwarePage() { return *m_FirmwarePage; }
    CParameterDlg& monitorPage() { return *m_MonitorPage; }
    CAlarmDlg& alarmPage() { return *m_AlarmPage; }
    CConfigDlg& configPage() { return *m_ConfigPage; }
    Ui::CKALV_2730C_DownloadDlg& ui() { return *ui_; }

public slots:
    void OnBnClickedSerial();
    void OnBnClickedLan();
    void OnCbnSelchangeComPort();
    void OnIpnFieldchangedDeviceIp();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnInitDialog();
    void InitPagesAndLink();
    void FillComPortList();
    void OnTcnSelchangeTab(int index);
    bool pageAllowsClose();

    std::unique_ptr<Ui::CKALV_2730C_DownloadDlg> ui_;
    CFirmwareDlg* m_FirmwarePage = nullptr; // owned by the tab control
    CParameterDlg* m_MonitorPage = nullptr; // the register-monitoring page, likewise
    CAlarmDlg* m_AlarmPage = nullptr;       // the alarm-history page, likewise
    CConfigDlg* m_ConfigPage = nullptr;     // owned by the tab control
    QWidget* m_pCurrentPage = nullptr;
    PortLister lister_;
    int currentTab_ = 0;
    bool closePending_ = false;
};

} // namespace kalv::download
