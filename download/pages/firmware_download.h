#pragma once
// The firmware download as the job of a page worker: the boot-loader protocol
// (DownloadProtocol) driven by one link session, then the worker's end steps
// (STOP disabled, the end waits, the idle busy state reported to the page,
// which writes it).
//
// The firmware page, the end-to-end tests and the benchmark all run a
// download this way: PageWorker::start with a job that calls
// DownloadThreadProc with what START fixed.
#include "download/link/device_link.h"
#include "download/link/page_worker.h"
#include "download/pages/download_protocol.h"
#include "download/pages/firmware_image.h"

namespace kalv::download {

// The firmware page's waits: the speed change, 301 tests of the TCP
// connection, and at the end 1500 ms before the page is idle and 500 ms after.
inline constexpr LinkWaits kFirmwareWaits{500, 500, 301, 10, 1500, 500};

// What START fixed for one download: the link, the mode and the image.
struct DownloadRequest {
    DeviceLink link{.waits = kFirmwareWaits};
    DownloadMode mode = DownloadMode::Application;
    ImageCopy image;
    DownloadTiming timing;
    // True when the page queues the stop record itself (SendStopRequest); else
    // the download does when it sees the stop flag.
    bool pageQueuesStopRecord = false;
};

// The worker's own copy of the loaded image, taken at START.
ImageCopy CopyOfImage(const FirmwareImage& image);

// One whole download on the worker's thread, over the link that the request
// names (RunLanDownload or RunSerialDownload); returns its DownloadOutcome
// (Running when the page ended it, NotOpened when the link did not open).
int DownloadThreadProc(const DownloadRequest& request, PageWorker& worker);
// One whole download over the serial port COM<request.link.comPort>.
int RunSerialDownload(const DownloadRequest& request, PageWorker& worker);
// One whole download over TCP to request.link's device address.
int RunLanDownload(const DownloadRequest& request, PageWorker& worker);

// Queues the stop record (address, code 0x19) whole into the page's ring.
void SendStopRequest(TxRing& ring);

} // namespace kalv::download
