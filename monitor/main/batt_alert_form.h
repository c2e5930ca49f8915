#pragma once
// The battery-test alert window TfrmShow (unit uShow): a modeless, stay-on-top
// window that the status decoder fills and shows when a discharge test or a
// battery replacement falls due. Closing it lets the alert be raised again.
#include "monitor/link/record_view.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmShow;
}

namespace kalv::monitor {

class MonitorSession;

class TfrmShow : public QDialog {
    Q_OBJECT
public:
    TfrmShow(MonitorSession& session, QWidget* parent);
    ~TfrmShow() override;

    // Sets the width and the two messages, then shows the window without waiting.
    void showAlert(const BattAlert& alert);

    void FormClose();

    // Escape hides a dialog without a close event: it lets the alert be
    // raised again like the close box does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MonitorSession& session_;
    std::unique_ptr<Ui::TfrmShow> ui_;
};

} // namespace kalv::monitor
