// pKALV_2730: monitoring and setting program of the KALV-2730C controller.
#include "monitor/link/main_form.h"
#include "platform/date_routines.h"

#include <QApplication>
#include <QGuiApplication>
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
        std::fprintf(stderr, "pKALV_2730: no display (DISPLAY is not set); cannot open the "
                             "main window.\n");
        return EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    kalv::SystemClock clock;
    kalv::monitor::TMain_Form Main_Form(clock);
    Main_Form.createStartupForms();
    Main_Form.showNormal();
    return app.exec();
}
