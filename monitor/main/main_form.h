#pragma once
// The monitor's main form: tool bar, status tab sheets, log memo, status bar
// and the two blink timers. It is the view of the monitor session, which owns
// the port and the scheduler; main() owns the session, which outlives the form
// and every dialog. Handlers keep the program's names.
#include "monitor/link/monitor_session.h"
#include "monitor/link/record_view.h"
#include "monitor/main/form_instances.h"
#include "platform/date_routines.h"

#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class QLabel;
class QTimer;

namespace Ui {
class TMain_Form;
}

namespace kalv {
class ComSignal;
}

namespace kalv::monitor {
class RecordViewApplier;
}

namespace kalv::monitor {

class TMain_Form : public QWidget, private MonitorView {
    Q_OBJECT
public:
    // Attaches itself as the session's view until it is destroyed.
    explicit TMain_Form(MonitorSession& session, QWidget* parent = nullptr);
    ~TMain_Form() override;

    // Creates the forms that exist from start-up, in the program's order.
    void createStartupForms();

    // The form instance variables (a null pointer for a form not created yet).
    const FormInstances& forms() const { return forms_; }

    // Event handlers.
    void ExitClick();
    void PortClick();
    void btnConnectClick();
    void btnDisconnectClick();
    void ClockClick();
    void btnAlarmClick();
    void SettingClick();
    void Alarm_HistoryClick();
    void InitialClick();
    void IP_SettingClick();
    void SpeedButton5Click();
    void Expand_BatteryClick();
    void SpeedButton3Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void Unit_able_disableClick();
    void Timer2Timer();
    void Timer3Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    TfrmHistory* newHistoryForm();
    void placeStatusSheets();
    void wireButtons();
    void placeStatusWidgets();
    void fitSheetsToContents();
    // Shows the port name in the fifth status-bar panel, its device as tooltip.
    void setPortPanel(const QString& comName);
    // Enables Connect and Disconnect to match the port and the scheduler.
    void updateLinkButtons();
    // A new calibration form, shown modally; a new log-in form that opens one.
    void openCalibrationForm();
    TfrmRecControl* newLogInForm();

    // The session's view.
    void addLog(const QString& line) override;
    void showError(const QString& text) override;
    void showRecord(const RecordView& view) override;
    void linkChanged() override { updateLinkButtons(); }
    void portNameChanged(const QString& comName) override { setPortPanel(comName); }
    void closeBattAlert() override;

    std::unique_ptr<Ui::TMain_Form> ui_;
    MonitorSession& session_;
    FormInstances forms_;
    QTimer* Timer2;
    QTimer* Timer3;
    ComSignal* ComSignal11; // lights pnl_TX on each transmitted chunk
    ComSignal* ComSignal12; // lights pnl_RX on each received chunk
    std::array<QLabel*, 5> statusPanels_{};
    std::vector<QWidget*> statusSheets_; // the blocks of panels on the tab sheets
    std::unique_ptr<RecordViewApplier> statusApplier_;
    std::unique_ptr<TfrmShow> battAlert_; // frmShow, a window of its own
};

} // namespace kalv::monitor
