#pragma once
// The register-monitoring page: polls a run of the controller's registers at
// the chosen period between READ START and READ STOP, shows their values and
// the request counters, and writes one register from a double-clicked row
// through the write-value dialog. While it polls, the busy state is 4
// (serial) or 5 (TCP); every change of it is announced by busyStateChanged().
// The worker sees the edits through the page worker's inputs and reports by
// queued signals; the page stops and joins it before it goes.
#include "download/pages/page_side.h"
#include "download/pages/register_page_inputs.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class CParameterDlg;
}

namespace kalv::download {

class CParameterDlg : public QWidget {
    Q_OBJECT
public:
    // Runs the write-value dialog for a register; the value entered on OK.
    using WriteValueDialog =
        std::function<std::optional<std::uint32_t>(std::uint32_t address, std::uint32_t value)>;

    explicit CParameterDlg(QWidget* parent = nullptr);
    ~CParameterDlg() override;

    void setWriteValueDialog(WriteValueDialog dialog) { writeValueDialog_ = std::move(dialog); }
    // The device's TCP port (LAN_PORT; tests aim it at a loopback listener).
    void setLanPort(int port) { side_.setLanPort(port); }

    bool threadBusy() const { return side_.threadBusy(); }
    // The write accepted last, until the worker takes it.
    RegisterWriteSlot& writes() { return writes_; }
    PageWorker& worker() { return side_.worker(); }
    Ui::CParameterDlg& ui() { return *ui_; }

    // Shows a read reply's rows: grows at the top, shrinks from the top, every row rewritten.
    void showRows(const SessionRows& rows);

public slots:
    void OnBnClickedReadStart();
    void OnBnClickedReadStop();
    void OnNMDblclkResultList();

signals:
    // g_nBusyState changed: the main dialog updates its link controls.
    void busyStateChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitControls();
    void publishEdit(const QString& name, const QString& text);
    void setReadButtons(bool polling);
    void onWorkerEnded();

    std::unique_ptr<Ui::CParameterDlg> ui_;
    RegisterWriteSlot writes_;
    WriteValueDialog writeValueDialog_;
    PageSide side_{*this}; // last: joins the worker before the rest goes
};

} // namespace kalv::download
