#pragma once
// TfrmSetTime, the clock form: shows the clock logic and runs its handlers.
// Created anew by each press of the main form's Clock button.
#include "monitor/forms/date_dialog_form.h"
#include "monitor/forms/set_time.h"

#include <memory>

namespace Ui {
class TfrmSetTime;
}

namespace kalv::monitor {

class TfrmSetTime : public DateDialog {
    Q_OBJECT
public:
    TfrmSetTime(MonitorSession& session, QWidget* parent);
    ~TfrmSetTime() override;

    SetTime& logic() { return logic_; }

    void FormCreate();
    void bbtOKClick();
    void bbtCancelClick();
    // Every way of closing runs FormClose.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmSetTime> ui_;
    SetTime logic_;
};

} // namespace kalv::monitor
