#pragma once
// TBattDisch, the battery discharge-test form: shows the battery-test logic
// and runs its handlers. One instance lives for the whole run; its 1 s timer
// shows the controller's record when it arrives.
#include "monitor/forms/batt_disch_set.h"
#include "platform/date_routines.h"

#include <QDialog>
#include <functional>
#include <memory>

class QTimer;

namespace Ui {
class TBattDisch;
}

namespace kalv::monitor {

class ControlBinding;
class TfrmDataSetCheck;
class TfrmSetDate;

class TBattDisch : public QDialog {
    Q_OBJECT
public:
    struct Links {
        MonitorState& state;
        const Clock& clock;
        std::function<QString()> initialChargeTime; // the main form's pnlInitial_Time
        std::function<void()> closeAlert;           // closes the battery-alert window
    };
    TBattDisch(Links links, QWidget* parent);
    ~TBattDisch() override;

    BattDischSet& logic() { return logic_; }
    QTimer& timer1() { return *Timer1; }
    // The confirmation box of early test dates (created after this form).
    void setDataSetCheck(TfrmDataSetCheck* check) { check_ = check; }
    TfrmSetDate* frmSetDate() const { return frmSetDate_; }

    // The main form's "Battery Discharge": asks for the record, starts the
    // display and shows the form modally.
    void openForRecord();

    // Switches the display on (also when a record arrives while the form is closed).
    void startTimer1();

    void FormCreate();
    void Timer1Timer();
    void cbBoxBattTypeChange();
    void IntervalBoxChange();
    void cbbBankQtyChange();
    void edtDTChange() {}
    void edtDTCapaChange();
    void btnDTsetClick();
    void btnTestDateSetClick();
    void btnSettingClick();
    void btnExitClick();
    // Every way of closing runs FormClose.
    void done(int result) override;

private:
    void bindControls();
    void push();

    Links links_;
    std::unique_ptr<Ui::TBattDisch> ui_;
    BattDischSet logic_;
    ControlBinding* binding_;
    QTimer* Timer1;
    TfrmDataSetCheck* check_ = nullptr;
    TfrmSetDate* frmSetDate_ = nullptr;
};

} // namespace kalv::monitor
