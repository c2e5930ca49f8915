#pragma once
// The battery-test alert window TfrmShow (unit uShow): a modeless, stay-on-top
// window that the status decoder fills and shows when a discharge test or a
// battery replacement falls due. Closing it lets the alert be raised again.
// It belongs to no other window, so that a form shown modally to the main
// form leaves it usable.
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
    explicit TfrmShow(MonitorSession& session, QWidget* parent = nullptr);
    ~TfrmShow() override;

    // Sets the width and the two messages, then shows the window without waiting.
    void showAlert(const BattAlert& alert);

    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MonitorSession& session_;
    std::unique_ptr<Ui::TfrmShow> ui_;
};

} // namespace kalv::monitor
