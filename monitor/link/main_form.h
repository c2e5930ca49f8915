#pragma once
// The monitor's main form: tool bar, status tab sheets, log memo, status bar,
// the serial port and the three timers. Handlers keep the program's names and
// call the link logic.
#include "monitor/link/battery_tail.h"
#include "monitor/link/form_instances.h"
#include "monitor/link/lamp.h"
#include "monitor/link/monitor_state.h"
#include "monitor/link/record_view.h"
#include "monitor/link/reply_dispatch.h"
#include "monitor/link/scheduler.h"
#include "monitor/link/text_format.h"
#include "platform/date_routines.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTimer;

namespace Ui {
class TMain_Form;
}

namespace kalv {
class ComPort;
class ComSignal;
} // namespace kalv

namespace kalv::monitor {
class RecordViewApplier;
}

namespace kalv::monitor {

class TMain_Form : public QWidget, private TickPort {
    Q_OBJECT
public:
    explicit TMain_Form(const Clock& clock, QWidget* parent = nullptr);
    ~TMain_Form() override;

    // Creates the forms that exist from start-up, in the program's order.
    void createStartupForms();

    MonitorState& state() { return state_; }
    FormInstances& forms() { return forms_; }
    ComPort& comPort() { return *ComPort11; }
    Ui::TMain_Form& ui() { return *ui_; }
    QTimer& timer1() { return *Timer1; }
    QTimer& timer2() { return *Timer2; }
    QTimer& timer3() { return *Timer3; }
    const Clock& clock() const { return clock_; }

    // Adds a line to mmResult.
    void addLog(const QString& line);
    // " " is not added: the date and time as the log lines carry them.
    QString logTimestamp() const;
    // Queues a command (payload into its variable, kind, countdown, send at the
    // next tick). A payload that cannot travel in a frame is refused with a box.
    bool queue(std::uint8_t kind, const QByteArray& payload = {});
    // Shows the port name in the fifth status-bar panel, its device as tooltip.
    void setPortPanel(const QString& comName);
    // Opens ComPort11; on failure shows a box naming the port and its device.
    bool openPort();
    // Enables Connect and Disconnect to match the port and the scheduler.
    void updateLinkButtons();
    // Handler of the history step (set by the history download).
    void setHistoryStep(std::function<void()> step) { historyStep_ = std::move(step); }
    // Called after a battery-test record was stored (starts the battery form's display).
    void setBattTestLoaded(std::function<void()> hook) { battTestLoaded_ = std::move(hook); }

    // Text helpers that the other forms call through the main form.
    static QString ZeroPad(int Value, int Width) { return monitor::ZeroPad(Value, Width); }
    static QString FormatTenths(int Value, char Unit) { return monitor::FormatTenths(Value, Unit); }
    static QString FormatWithUnit(int Value, char Unit) {
        return monitor::FormatWithUnit(Value, Unit);
    }
    static QString NextTestDueDate(const QString& LastTest, const QString& Interval) {
        return monitor::NextTestDueDate(LastTest, Interval);
    }
    static int DaysUntil(const QString& Today, const QString& Due) {
        return monitor::DaysUntil(Today, Due);
    }

    // Applies a status decoder's result: controls, blink timers, battery alert.
    void applyRecordView(const RecordView& view);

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
    void ControlClick();
    void Unit_able_disableClick();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void ComPort11RxChar();
    void ComPort11AfterRead(const QByteArray& chunk);

    // Reply handlers of the status and history records.
    void ShowRectifierStatus(const Reply& reply);
    void ShowAlarmBits(const Reply& reply);
    void ShowUnitStatus(const Reply& reply);
    void History_Display(const Reply& reply);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void placeStatusSheets();
    bool batt1TempLampGrey();
    void wireButtons();
    void registerReplyHandlers();
    void placeStatusWidgets();
    void fitSheetsToContents();
    void showDecoded(const RecordView& view);
    void DispatchReply();
    void onLinkLost(const QString& message);
    bool SendFrame(const QByteArray& payload) override;
    void History_polling() override;

    const Clock& clock_;
    std::unique_ptr<Ui::TMain_Form> ui_;
    MonitorState state_;
    ReplyDispatcher dispatcher_;
    FormInstances forms_;
    ComPort* ComPort11;
    ComSignal* ComSignal11 = nullptr;
    ComSignal* ComSignal12 = nullptr;
    QTimer* Timer1;
    QTimer* Timer2;
    QTimer* Timer3;
    std::array<QLabel*, 5> statusPanels_{};
    std::vector<QWidget*> statusSheets_; // the blocks of panels on the tab sheets
    std::unique_ptr<RecordViewApplier> statusApplier_;
    std::function<void()> historyStep_;
    std::function<void()> battTestLoaded_;
};

} // namespace kalv::monitor
