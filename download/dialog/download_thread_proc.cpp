// Stand-in for the download worker until the boot-loader exchange is built:
// it tells the user and ends at once, as a worker's failure end does.
#include "download/dialog/download_session.h"

namespace kalv::download {

DownloadThreadProc DefaultDownloadThreadProc() {
    return [](const DownloadStart& start) {
        start.events->ask(BoxKind::Error,
                          QStringLiteral("Firmware download is not available in this build."));
        g_nBusyState = BusyIdle;
        emit start.events->busyStateChanged();
    };
}

} // namespace kalv::download
