#pragma once
// A download worker with a thread of its own, for use without the firmware
// page (the simulator's end-to-end tests, the benchmark, tools): it runs
// RunDownload on a QThread and reports by signals, which reach receivers in
// the GUI thread queued (connect them with a context object living there).
// A Yes/No question is a signal answered with answerQuestion(); endSession()
// answers it No. The destructor ends the session and joins the thread.
#include "download/dialog/download_runner.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

namespace kalv::download {

class FirmwareDownloadWorker : public QObject {
    Q_OBJECT
public:
    explicit FirmwareDownloadWorker(QObject* parent = nullptr);
    ~FirmwareDownloadWorker() override;

    // Starts a download; false while the previous one still runs.
    bool start(DownloadRequest request);
    // STOP: no further block; the stop record goes out on the worker's next pass.
    void requestStop() { m_bStopRequested = true; }
    // Closing: the session ends, a pending question is answered No, waits are cut short.
    void endSession();
    void answerQuestion(bool yes);
    bool isRunning() const { return m_bThreadBusy; }
    void wait();
    DownloadOutcome outcome() const { return outcome_; }

signals:
    void statusText(const QString& text);
    void progressRange(int maximum);
    void progressPosition(int position);
    void messageBox(bool error, const QString& text);
    void question(const QString& text);
    void busyChanged(int busyState);
    void stopEnabled(bool enabled);
    // The worker's last step: a DownloadOutcome (Running when ended by endSession).
    void finished(int outcome);

private:
    class Reporter;
    bool ask(const std::string& text);

    DownloadRequest request_;
    TxRing m_TxRing;
    std::atomic<bool> m_bThreadBusy{false};
    std::atomic<bool> m_bSessionEnd{false};
    std::atomic<bool> m_bStopRequested{false};
    std::atomic<bool> closing_{false};
    std::atomic<DownloadOutcome> outcome_{DownloadOutcome::Running};
    std::mutex mutex_;
    std::condition_variable answered_;
    std::optional<bool> answer_;
    std::unique_ptr<QThread> thread_;
};

} // namespace kalv::download
