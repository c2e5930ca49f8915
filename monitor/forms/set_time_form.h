#pragma once
// TfrmSetTime, the clock form: shows the clock logic and runs its handlers.
// Created anew by each press of the main form's Clock button.
#include "monitor/forms/set_time.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmSetTime;
}

namespace kalv::monitor {

class DateControlsBinding;
class MonitorSession;

class TfrmSetTime : public QDialog {
    Q_OBJECT
public:
    TfrmSetTime(MonitorSession& session, QWidget* parent);
    ~TfrmSetTime() override;

    SetTime& logic() { return logic_; }
    // The opener turns the pick-only month list into an editable combo.
    void setMonthEditable(bool editable);

    void FormCreate();
    void FormActivate();
    void Button1Click();
    void btnDchTimeSetClick();
    void bbtOKClick();
    void bbtCancelClick();
    // Every way of closing runs FormClose; Escape presses Cancel.
    void done(int result) override;
    void reject() override { bbtCancelClick(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void bindControls();

    MonitorSession& session_;
    MonitorState& state_;
    std::unique_ptr<Ui::TfrmSetTime> ui_;
    SetTime logic_;
    DateControlsBinding* binding_ = nullptr;
};

} // namespace kalv::monitor
