#pragma once
// One whole firmware download, run on the calling (worker) thread: opens the
// link, runs the download protocol over it until the session ends, closes it.
//
// The thread that owns the run supplies the page's transmit ring and flags
// (DownloadControl) and a reporter that carries status, progress, message
// boxes and the question to the GUI thread. The run never touches a widget.
#include "download/dialog/download_protocol.h"
#include "download/dialog/firmware_image.h"
#include "download/link/lan_manager.h"
#include "download/link/tx_ring.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace kalv::download {

// Waits of the worker, in milliseconds.
struct WorkerWaits {
    int beforeReopenMs = 500; // serial switch: after closing the port at 57600
    int afterReopenMs = 500;  // serial switch: after opening it at 115200
    int connectTests = 301;   // TCP: tests of the connection, one per connectStepMs
    int connectStepMs = 10;
    int endMs = 1500;     // normal end: after closing the link, before the page is idle
    int lastStepMs = 500; // normal end: after the page is idle, before the worker's last step
};

// What START fixed for one download: the link, the mode and the image.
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

// The page's side of the run, shared between threads.
struct DownloadControl {
    TxRing& ring;
    std::atomic<bool>& sessionEnd;    // leave once the ring is empty
    std::atomic<bool>& stopRequested; // STOP was pressed
    // True when the page queues the stop record itself; else the run does.
    bool pageQueuesStopRecord = false;
    // The page is closing: waits are cut short.
    std::function<bool()> closing = [] { return false; };
};

class DownloadReporter {
public:
    virtual ~DownloadReporter() = default;
    virtual void status(const std::string& text) = 0;
    virtual void progressRange(int maximum) = 0;
    virtual void progressPosition(int position) = 0;
    virtual void message(bool error, const std::string& text) = 0;
    // Yes/No; blocks until answered (No when the page is closing).
    virtual bool ask(const std::string& text) = 0;
    virtual void stopEnabled(bool enabled) = 0;
    // The download is over and the page is idle again (busy state 0).
    virtual void idle() = 0;
};

namespace worker_texts {
inline constexpr const char* kSerialOpenFail = "Fail To Open The Serial Port.";
inline constexpr const char* kSocketOpenFail = "Fail To Open The Socket.";
inline constexpr const char* kNotConnected = "Cannot conneted Device.";
} // namespace worker_texts

// Runs the download; returns its outcome (Running when the page ended it).
DownloadOutcome RunDownload(const DownloadRequest& request, DownloadControl& control,
                            DownloadReporter& reporter);

} // namespace kalv::download
