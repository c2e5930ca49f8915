#pragma once
// The alarm-history page: reads the controller's stored alarm history into
// the list (one row per record: index, date, alarms) or clears it. Each
// button press runs one session on the page's worker; both buttons are
// disabled while it runs. The busy state stays 0 (tabs and link stay free).
// The page stops and joins its worker before it goes.
#include "download/pages/alarm_history.h"
#include "download/pages/page_side.h"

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
    ~CAlarmDlg() override;

    // The device's TCP port (LAN_PORT; tests aim it at a loopback listener).
    void setLanPort(int port) { side_.setLanPort(port); }

    bool threadBusy() const { return side_.threadBusy(); }
    PageWorker& worker() { return side_.worker(); }
    Ui::CAlarmDlg& ui() { return *ui_; }

    // Brings the list to a scan's size (grows at the end, shrinks from the
    // top) or fills one row.
    void showListChange(const SessionRows& change);

public slots:
    void OnBnClickedReadHistory();
    void OnBnClickedClearHistory();

signals:
    // The page's worker has ended.
    void sessionEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitListCtrl();
    void startSession(AlarmMode mode);
    void setButtonsEnabled(bool enabled);
    void resizeList(std::size_t rows);
    void onWorkerEnded();

    std::unique_ptr<Ui::CAlarmDlg> ui_;
    PageSide side_{*this}; // last: joins the worker before the rest goes
};

} // namespace kalv::download
