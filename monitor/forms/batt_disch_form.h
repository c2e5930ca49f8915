#pragma once
// TBattDisch, the battery discharge-test form: a setting dialog over the
// battery-test logic. One instance lives for the whole run; its 1 s timer
// shows the controller's record when it arrives.
#include "monitor/forms/batt_disch_set.h"
#include "monitor/forms/setting_dialog_form.h"

#include <QPointer>
#include <memory>

class QTimer;

namespace Ui {
class TBattDisch;
}

namespace kalv::monitor {

class TfrmDataSetCheck;
class TfrmSetDate;

class TBattDisch : public SettingDialog {
    Q_OBJECT
public:
    // Takes the session's battery-test records: each one switches the display
    // on. The session must outlive the form.
    TBattDisch(MonitorSession& session, QWidget* parent);
    ~TBattDisch() override;

    BattDischSet& logic() { return logic_; }
    // The confirmation box of early test dates (created after this form).
    void setDataSetCheck(TfrmDataSetCheck* check) { check_ = check; }

    // The main form's "Battery Discharge": asks for the record, starts the
    // display and shows the form modally.
    void openForRecord();
    // Switches the display on (also when a record arrives while the form is closed).
    void startTimer1();

    void Timer1Timer();
    void cbBoxBattTypeChange();
    void IntervalBoxChange();
    void cbbBankQtyChange();
    void edtDTChange() {}
    void edtDTCapaChange();
    void btnDTsetClick();
    void btnTestDateSetClick();
    // Every way of closing runs FormClose and stops the display.
    void done(int result) override;

private:
    void bindHandlers();
    // The setting dialog's controls, then the colours and enabled states.
    void showAll();
    void closeAlertAfterSave();

    std::unique_ptr<Ui::TBattDisch> ui_;
    BattDischSet logic_;
    QTimer* Timer1;
    TfrmDataSetCheck* check_ = nullptr;
    QPointer<TfrmSetDate> frmSetDate; // the newest test-date form, null once it has closed
};

} // namespace kalv::monitor
