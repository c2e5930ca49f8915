#pragma once
// The configuration page: reads and writes the controller's environment
// configuration (description, Ethernet, notification and SMS servers, SNMP
// managers). Each press of a button runs one session on the page's worker;
// presses while it runs are ignored. The worker sees the controls only
// through their snapshot and reports back by queued signals.
#include "download/pages/config_record.h"
#include "download/pages/control_snapshot.h"

#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QLineEdit;

namespace Ui {
class CConfigDlg;
}

namespace kalv::download {

class CConfigDlg : public QWidget {
    Q_OBJECT
public:
    explicit CConfigDlg(QWidget* parent = nullptr);
    ~CConfigDlg() override;

    // Fills the controls from a record that was read, then OnBnClickedDhcp.
    void ApplyConfigRecord(const ConfigFields& fields);
    // Empties the page: version and description, DHCP, MAC, addresses 0.0.0.0,
    // period, rights.
    void ClearFields();
    void ShowVersion(const QString& text);
    // What the controls hold now.
    ConfigFields ControlValues() const;
    // The same, as the worker reads it.
    const ControlSnapshot<ConfigFields>& snapshot() const { return snapshot_; }

public slots:
    void OnBnClickedDhcp();
    void OnBnClickedReadConfig();
    void OnBnClickedWriteConfig();

private:
    struct ManagerControls {
        QLineEdit* address;
        QCheckBox* get;
        QCheckBox* set;
        QCheckBox* trap;
    };
    void OnInitDialog();
    void bindControls();
    void takeSnapshot();
    void StartSession(bool readMode);

    std::unique_ptr<Ui::CConfigDlg> ui_;
    std::array<QLineEdit*, 6> macEdits_{};
    std::array<ManagerControls, kSnmpManagers> managers_{};
    ControlSnapshot<ConfigFields> snapshot_;
};

} // namespace kalv::download
