#pragma once
// The configuration page: reads and writes the controller's environment
// configuration (description, Ethernet, notification and SMS servers, SNMP
// managers). Each press of a button runs one session on the page's worker;
// presses while it runs are ignored. The page hands the worker its controls'
// values by name as they change; the worker shows values on the controls by
// name through queued signals and never touches a widget.
#include "download/pages/page_side.h"

#include <QWidget>
#include <memory>

namespace Ui {
class CConfigDlg;
}

namespace kalv::download {

class CConfigDlg : public QWidget {
    Q_OBJECT
public:
    explicit CConfigDlg(QWidget* parent = nullptr);
    ~CConfigDlg() override;

    // The page is to close: a running session is told to end. True when the
    // page may go now; otherwise workerEnded() follows.
    bool OnDestroy();
    bool threadBusy() const { return side_.threadBusy(); }
    // Where the sessions connect over TCP (the device's port 2000 unless a test says otherwise).
    void setLanPort(int port) { side_.setLanPort(port); }
    PageWorker& worker() { return side_.worker(); }

public slots:
    void OnBnClickedDhcp();
    void OnBnClickedReadConfig();
    void OnBnClickedWriteConfig();

signals:
    // The page's worker has ended.
    void workerEnded();

private:
    void bindControls();
    void OnInitDialog();
    void StartSession(bool readMode);
    QString controlText(const QString& name) const;
    void handInput(QWidget* control);

    std::unique_ptr<Ui::CConfigDlg> ui_;
    bool m_bReadMode = true;
    PageSide side_{*this}; // last: joins the worker before the rest goes
};

} // namespace kalv::download
