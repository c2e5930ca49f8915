#pragma once
// The alarm-history page: reads the controller's stored alarm history into
// the list (one row per record: index, date, alarms) or clears it. Each
// button press runs one session on a worker of its own; both buttons are
// disabled while it runs. The busy state stays 0 (tabs and link stay free).
#include "download/pages/alarm_history.h"

#include <QWidget>
#include <memory>

namespace Ui {
class CAlarmDlg;
}

namespace kalv::download {

class CAlarmDlg : public QWidget {
    Q_OBJECT
public:
    explicit CAlarmDlg(QWidget* parent = nullptr);
    // Ends a running session and waits for its worker.
    ~CAlarmDlg() override;

    bool threadBusy() const { return m_bThreadBusy; }
    Ui::CAlarmDlg& ui() { return *ui_; }

    // Shows what a step of the session produced.
    void showEffects(const AlarmEffects& fx);

public slots:
    void OnBnClickedReadHistory();
    void OnBnClickedClearHistory();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitListCtrl();
    void startSession(AlarmMode mode);
    void setButtonsEnabled(bool enabled);
    void resizeList(std::size_t rows);
    void onWorkerEnded();

    std::unique_ptr<Ui::CAlarmDlg> ui_;
    bool m_bThreadBusy = false;
};

} // namespace kalv::download
