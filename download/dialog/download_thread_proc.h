#pragma once
// The firmware page's download thread procedure with its timing made
// explicit, for the simulator's tests and tools; DefaultDownloadThreadProc()
// is this with the system's values.
#include "download/dialog/download_runner.h"
#include "download/dialog/download_session.h"

namespace kalv::download {

struct DownloadProcOptions {
    DownloadTiming timing;
    WorkerWaits waits;
    int lanPort = LAN_PORT;
};

DownloadThreadProc DownloadThreadProcWith(DownloadProcOptions options);

} // namespace kalv::download
