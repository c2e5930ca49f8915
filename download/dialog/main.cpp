// KALV_2730C_Download: firmware download tool of the KALV-2730C controller.
#include "download/dialog/download_app_dlg.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

// True when a window can be shown: a display, or an explicitly chosen platform.
bool displayAvailable() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fprintf(stderr, "KALV_2730C_Download: no display (DISPLAY is not set); cannot open "
                             "the main dialog.\n");
        return EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    kalv::download::theApp.InitInstance();
    return kalv::download::theApp.exitCode();
}
