#pragma once
// The thread that carries one firmware download over the serial port or TCP.
//
// It owns its link, runs the download protocol over it and reports to the
// page only by signals (status, progress, busy state, message boxes, the end),
// which reach receivers in the GUI thread queued: connect them with a context
// object that lives there. It never shows a box itself. A Yes/No question is
// sent as a signal and answered with answerQuestion(); closing the page
// (endSession) answers it No. The page joins the worker before it goes away.
#include "download/dialog/download_protocol.h"
#include "download/dialog/firmware_image.h"
#include "download/link/lan_manager.h"
#include "download/link/tx_ring.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

namespace kalv::download {

// Waits of the worker, in milliseconds.
struct WorkerWaits {
    int beforeReopenMs = 500; // serial switch: after closing the port at 57600
    int afterReopenMs = 500;  // serial switch: after opening it at 115200
    int connectTests = 301;   // TCP: tests of the connection, one per connectStepMs
    int connectStepMs = 10;
    int endMs = 1500;     // normal end: after closing the link, before the page is idle
    int lastStepMs = 500; // normal end: before the worker's last step
};

struct DownloadRequest {
    LinkKind link = LinkKind::Serial;
    int comPort = 1;
    std::uint32_t deviceIp = 0;
    int lanPort = LAN_PORT;
    DownloadMode mode = DownloadMode::Application;
    ImageCopy image;
    DownloadTiming timing;
    WorkerWaits waits;
};

// The worker's own copy of the loaded image, taken at START.
ImageCopy CopyOfImage(const FirmwareImage& image);

namespace worker_texts {
inline constexpr const char* kSerialOpenFail = "Fail To Open The Serial Port.";
inline constexpr const char* kSocketOpenFail = "Fail To Open The Socket.";
inline constexpr const char* kNotConnected = "Cannot conneted Device.";
} // namespace worker_texts

class FirmwareDownloadWorker : public QObject {
    Q_OBJECT
public:
    explicit FirmwareDownloadWorker(QObject* parent = nullptr);
    ~FirmwareDownloadWorker() override; // ends the session and joins

    // Starts a download; false while the previous worker still runs.
    bool start(DownloadRequest request);
    // STOP: no further block; the stop record goes out on the worker's next pass.
    void requestStop();
    // The page is closing: the session ends, a pending question is answered No
    // and the end's waits are skipped.
    void endSession();
    void answerQuestion(bool yes);
    // From START until the worker's last step (m_bThreadBusy).
    bool isRunning() const { return m_bThreadBusy; }
    // Joins a worker that has ended or is ending.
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
    // The worker's last step: a DownloadOutcome (Running when the page ended it).
    void finished(int outcome);

private:
    class Link;
    class SerialLink;
    class LanLink;

    void DownloadThreadProc();
    void RunSerialDownload();
    void RunLanDownload();
    // Runs the pass loop until the session ends; false when the link did not reopen.
    bool runLoop(Link& link, bool serial);
    // Carries out the effects; true when they asked for the speed switch.
    bool apply(const DownloadEffects& fx);
    bool askUser(const std::string& text);
    bool switchSpeed(Link& link);
    void normalEnd(Link& link);
    void failureEnd(const char* text);
    // Waits ms unless the page is closing; false when it is.
    bool pause(int ms);
    std::uint32_t now() const;

    DownloadRequest request_;
    std::optional<DownloadProtocol> protocol_;
    TxRing m_TxRing;
    std::atomic<bool> m_bThreadBusy{false};
    std::atomic<bool> m_bSessionEnd{false};
    std::atomic<bool> m_bStopRequested{false};
    std::atomic<bool> closing_{false};
    std::atomic<DownloadOutcome> outcome_{DownloadOutcome::Running};
    std::mutex mutex_; // guards the answer and wakes waits
    std::condition_variable wake_;
    std::optional<bool> answer_;
    std::unique_ptr<QThread> thread_; // a QThread, so that the serial port may use notifiers
    std::chrono::steady_clock::time_point started_;
};

} // namespace kalv::download
