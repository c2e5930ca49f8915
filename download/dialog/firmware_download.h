#pragma once
// The firmware download as the job of a page worker: the boot-loader protocol
// (DownloadProtocol) driven by one link session, then the worker's end steps
// (STOP disabled, the end waits, busy state idle).
//
// The firmware page, the end-to-end tests and the benchmark all run a
// download this way: PageWorker::start with a job that calls
// RunFirmwareDownload (the page through its DownloadThreadProc).
#include "download/dialog/download_protocol.h"
#include "download/dialog/firmware_image.h"
#include "download/dialog/link_choice.h"
#include "download/link/lan_manager.h"
#include "download/link/page_worker.h"

#include <functional>
#include <memory>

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
    // True when the page queues the stop record itself (SendStopRequest); else
    // the download does when it sees the stop flag.
    bool pageQueuesStopRecord = false;
};

// The worker's own copy of the loaded image, taken at START.
ImageCopy CopyOfImage(const FirmwareImage& image);

// One whole download on the worker's thread; returns its DownloadOutcome
// (Running when the page ended it, NotOpened when the link did not open).
DownloadOutcome RunFirmwareDownload(const DownloadRequest& request, PageWorker& worker);

// The job for a page worker: RunFirmwareDownload with its outcome as result.
PageWorker::Job FirmwareDownloadJob(DownloadRequest request);

// What the firmware page hands its download: the link choice at START, the
// mode START chose and the loaded image.
struct DownloadStart {
    LinkSnapshot link;
    int nBusyState = BusyApplication;
    std::shared_ptr<const FirmwareImage> image;
};

// The firmware page's download, run on its worker's thread.
using DownloadThreadProc = std::function<int(const DownloadStart&, PageWorker&)>;

struct DownloadProcOptions {
    DownloadTiming timing;
    WorkerWaits waits;
    int lanPort = LAN_PORT;
};
DownloadThreadProc DownloadThreadProcWith(DownloadProcOptions options);
// With the system's values.
DownloadThreadProc DefaultDownloadThreadProc();

// Queues the stop record (address, code 0x19) whole into the page's ring.
void SendStopRequest(TxRing& ring);

} // namespace kalv::download
