#include "download/dialog/download_app.h"

#include "download/dialog/kalv_2730c_downloaddlg.h"
#include "platform/message_box.h"
#include "platform/settings.h"

#include <QCoreApplication>

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace kalv::download {

CKALV_2730C_DownloadApp theApp;

namespace {
// The socket layer works (AfxSocketInit) when a TCP socket can be made.
bool probeSockets() {
#ifdef _WIN32
    return true;
#else
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
#endif
}
} // namespace

CKALV_2730C_DownloadApp::CKALV_2730C_DownloadApp() : startSockets_(&probeSockets) {}

bool CKALV_2730C_DownloadApp::InitInstance() {
    if (!startSockets_()) {
        showBox(nullptr, BoxKind::Error, QStringLiteral("KALV_2730C_Download"),
                QStringLiteral("Windows sockets initialization failed."));
        exitCode_ = 1;
        return false;
    }
    // The application's settings key is named after the maker (SetRegistryKey).
    QCoreApplication::setOrganizationName(QString::fromLatin1(Settings::organization()));
    QCoreApplication::setApplicationName(QStringLiteral("KALV_2730C_Download"));
    CKALV_2730C_DownloadDlg dlg;
    dlg.exec();
    exitCode_ = 0;
    return false;
}

} // namespace kalv::download
