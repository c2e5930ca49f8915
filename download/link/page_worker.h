#pragma once
// The worker of a download-tool page: one thread per page action, which runs
// a job (usually one RunLinkSession) and reports to the page by queued
// signals. It never touches a widget; the page's side of it (PageSide) shows
// its reports, answers its questions and joins it.
//
//   worker.start([link = TakeDeviceLink(pageLink)](PageWorker& w) {
//       MyProtocol protocol;
//       SessionControl control = w.control();
//       RunLinkSession(link, protocol, control, w);
//       return 0;                            // the job's result, in finished()
//   });
//   worker.requestStop();                    // STOP / READ STOP
//   worker.wake();                           // work handed to the job another way
//   worker.setInput("editValue", text);      // GUI thread: fresh values for the job,
//   w.input("editValue");                    // read by the job at its next use
//   worker.endSession(); worker.join();      // the page goes (the destructor does both)
//
// A question or a message that blocks the worker waits for the page's
// answer; endSession() answers every pending and later question No and
// releases every wait, so join() never needs the GUI thread.
#include "download/link/link_session.h"
#include "download/link/session_protocol.h"
#include "download/link/tx_ring.h"
#include "download/link/wake_signal.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

namespace kalv::download {

class PageWorker : public QObject, public SessionReporter {
    Q_OBJECT
public:
    using Job = std::function<int(PageWorker&)>;

    explicit PageWorker(QObject* parent = nullptr);
    ~PageWorker() override;

    // Starts the job on a new thread; false while the previous one still runs.
    bool start(Job job);
    // The page's stop flag (STOP, READ STOP); cleared by start().
    void requestStop();
    // Ends the job's idle wait at once: the page handed it work (a write it asks
    // for) that the job's next idle pass takes.
    void wake() { wake_.wake(); }
    // The page goes: the session ends, questions are answered No, waits end.
    void endSession();
    void answerQuestion(bool yes);
    void messageClosed();
    bool isRunning() const { return running_; }
    // Waits for the thread to end (no-op when none runs).
    void join();
    // Waits at most timeoutMs; true when no thread runs any more.
    bool join(int timeoutMs);

    TxRing& ring() { return ring_; }
    const std::atomic<bool>& stopFlag() const { return stop_; }
    const std::atomic<bool>& closingFlag() const { return closing_; }
    bool closing() const { return closing_; }
    // What a session on the worker's thread needs of it: the ring, the flags
    // and the wake-up.
    SessionControl control() { return {ring_, stop_, closing_, &wake_}; }

    // Worker thread: SessionReporter, plus what a job reports besides.
    void status(const QString& text) override;
    void progressRange(int maximum) override;
    void progressPosition(int position) override;
    void rows(const SessionRows& rows) override;
    void field(const QString& name, const QString& text) override;
    void message(const SessionMessage& message) override;
    bool ask(const QString& text) override;
    void enable(const QString& name, bool enabled);
    void busy(int busyState);
    // Sleeps ms, cut short when the page goes; false then.
    bool pause(int ms);

    // Values that the page hands its job (its edits), by name: set on the GUI
    // thread, read on the worker thread; empty when never set.
    void setInput(const QString& name, const QString& value);
    QString input(const QString& name) const;

signals:
    void statusText(const QString& text);
    void progressRangeChanged(int maximum);
    void progressChanged(int position);
    void rowsChanged(const SessionRows& rows);
    void fieldText(const QString& name, const QString& text);
    void enabledChanged(const QString& name, bool enabled);
    // blocking: the worker waits for messageClosed().
    void messageBox(bool error, const QString& text, bool blocking);
    void question(const QString& text);
    void busyChanged(int busyState);
    // The job's last step, with its result.
    void finished(int result);

private:
    // Waits until the page answers (or goes); the answer, No when it went.
    bool waitForPage();

    TxRing ring_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false}; // STOP or READ STOP was pressed (the register page's m_bStop)
    std::atomic<bool> closing_{false};
    WakeSignal wake_; // woken after a flag is set
    std::mutex mutex_;
    std::condition_variable answered_;
    std::optional<bool> answer_;
    std::unique_ptr<QThread> thread_;
    mutable std::mutex inputsMutex_;
    std::map<QString, QString> inputs_;
};

} // namespace kalv::download
