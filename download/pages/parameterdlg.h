#pragma once
// The register-monitoring page: polls a run of the controller's registers at
// the chosen period between READ START and READ STOP, shows their values and
// the request counters, and writes one register from a double-clicked row
// through the write-value dialog. While it polls, the busy state is 4
// (serial) or 5 (TCP); every change of it is announced by busyStateChanged().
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
    // Stops a running poll and waits for its worker.
    ~CParameterDlg() override;

    void setWriteValueDialog(WriteValueDialog dialog) { writeValueDialog_ = std::move(dialog); }

    bool threadBusy() const { return m_bThreadBusy; }
    // What the worker reads: the edits, and the write accepted last.
    RegisterPageInputsShared& inputs() { return inputs_; }
    Ui::CParameterDlg& ui() { return *ui_; }

    // Shows a read reply's rows: grows at the top, shrinks from the top, every row rewritten.
    void showRows(const std::vector<RegisterRow>& rows);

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
    void publishEdits();
    void setReadButtons(bool polling);
    void onWorkerEnded();

    std::unique_ptr<Ui::CParameterDlg> ui_;
    RegisterPageInputsShared inputs_;
    WriteValueDialog writeValueDialog_;
    bool m_bThreadBusy = false;
};

} // namespace kalv::download
