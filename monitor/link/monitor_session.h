#pragma once
// The monitor's link session: it owns the serial port ComPort11, the request
// scheduler Timer1, the shared program state, the receive path and the reply
// dispatcher. It holds no widget. main() owns it; the main form attaches
// itself as its view, and every dialog receives the session instead of the
// main form.
//
// Usage from a dialog or a form's logic:
//   MonitorState& s = session.state();   // request slot, device cache (NetworkConfig,
//                                        // AdSetUnlocked, ...), battery and history state
//   session.queue(KindAlarm, payload);   // queue one command; a refused payload is
//                                        // shown in a box and false returned
//   session.pause();                     // RequestKind 20 before a modal dialog opens
//   session.returnToIdle();              // Exit and Cancel of a dialog
//   session.returnToIdleIfPaused();      // a dialog's close handler
//   session.startTimer1(); session.stopTimer1(); session.timer1Active();
//   session.connected();                 // port open and Timer1 running
//   session.setHistoryStep(step);        // runs at each send tick of kind 18
//   session.setHistoryView(show);        // shows how a lost link ended the download
//   session.sendFrame("H001");           // frames and writes a payload; false when closed
//   session.setReplyHandler('H', h);     // takes the replies of a letter
//   session.reportRecordError('H', e);   // the one warning line of a record that
//                                        // stopped at a bad field
//   session.setBattTestLoaded(hook);     // runs after a battery-test record was stored
//   session.closeBattAlert();            // closes the alert window, clears BattAlertShown
//   session.log(line + session.logTimestamp());  // a line of the log memo
#include "monitor/link/monitor_state.h"
#include "monitor/link/record_view.h"
#include "monitor/link/reply_dispatch.h"
#include "monitor/link/scheduler.h"
#include "monitor/link/tick_source.h"
#include "platform/date_routines.h"

#include <QObject>
#include <functional>
#include <memory>

namespace kalv {
class ComPort;
}

namespace kalv::monitor {

struct HistoryEffects;

// What the session shows through its view (the main form).
class MonitorView {
public:
    virtual ~MonitorView() = default;
    // Adds a line to the log memo.
    virtual void addLog(const QString& line) = 0;
    // A modal error box.
    virtual void showError(const QString& text) = 0;
    // A status decoder's result on the tab sheets (timers and alert included).
    virtual void showRecord(const RecordView& view) = 0;
    // The port was opened or closed, or Connect or Disconnect ran.
    virtual void linkChanged() = 0;
    // The port's COM name changed.
    virtual void portNameChanged(const QString& comName) = 0;
    // Closes the battery alert window.
    virtual void closeBattAlert() = 0;
};

class MonitorSession : public QObject, private TickPort {
public:
    // Without a view (nullptr) nothing is shown until setView attaches one.
    explicit MonitorSession(const Clock& clock, MonitorView* view = nullptr);
    ~MonitorSession() override;

    // Attaches the view; nullptr detaches it (a view detaches itself before it goes).
    void setView(MonitorView* view);

    MonitorState& state() { return state_; }
    const Clock& clock() const { return clock_; }
    ComPort& comPort() { return *ComPort11; }

    // The link.
    bool portOpen() const;
    bool connected() const;
    // Opens the port; on failure the view shows a box naming the port and its device.
    bool openPort();
    void closePort();
    void setPortName(const QString& comName);
    // Connect: idle, port open, receive state reset, Timer1 on.
    bool connectLink();
    // Disconnect before the port closes: idle, Timer1 off, receive state reset.
    void stopRequests();

    // The request slot.
    bool queue(std::uint8_t kind, const QByteArray& payload = {});
    void pause();
    void returnToIdle();
    void returnToIdleIfPaused();
    void startTimer1();
    void stopTimer1();
    bool timer1Active() const;
    // Replaces what ticks Timer1 (100 ms by default), running if Timer1 ran.
    void setTimer1Ticks(std::unique_ptr<TickSource> ticks);

    // Frames and replies.
    bool sendFrame(const QByteArray& payload) { return SendFrame(payload); }
    void setReplyHandler(char letter, ReplyHandler handler);
    void setHistoryStep(std::function<void()> step) { historyStep_ = std::move(step); }
    void setHistoryView(std::function<void(const HistoryEffects&)> show) {
        historyView_ = std::move(show);
    }
    void setBattTestLoaded(std::function<void()> hook) { battTestLoaded_ = std::move(hook); }
    void reportRecordError(char letter, const QString& error) const;
    // The receive path of one chunk (the port's after-read event).
    void ComPort11AfterRead(const QByteArray& chunk);
    // Hands one reply to the handler of its letter (as a received frame's).
    void dispatch(const Reply& reply);

    // The log memo and the alert window.
    void log(const QString& line) { view().addLog(line); }
    QString logTimestamp() const;
    void closeBattAlert();

    // One tick of the scheduler.
    void Timer1Timer();

private:
    void registerReplyHandlers();
    // The reply handlers, by letter: setting acknowledgements, L, R, K and U.
    void onSettingAck(const Reply& reply);
    void onBattTestLoad(const Reply& reply);
    void ShowRectifierStatus(const Reply& reply);
    void ShowAlarmBits(const Reply& reply);
    void ShowUnitStatus(const Reply& reply);
    MonitorView& view();
    void ComPort11RxChar();
    void showRecord(char letter, const RecordView& record);
    void onLinkLost(const QString& message);
    void endHistoryDownload();
    bool SendFrame(const QByteArray& payload) override;
    void History_polling() override;

    const Clock& clock_;
    MonitorView* view_;
    MonitorState state_;
    ReplyDispatcher dispatcher_;
    ComPort* ComPort11;
    std::unique_ptr<TickSource> Timer1;
    std::function<void()> historyStep_;
    std::function<void(const HistoryEffects&)> historyView_;
    std::function<void()> battTestLoaded_;
};

} // namespace kalv::monitor
