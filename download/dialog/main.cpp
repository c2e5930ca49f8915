// KALV_2730C_Download: firmware download tool of the KALV-2730C controller.
#include "download/dialog/download_app.h"

#include "platform/display.h"
#include "platform/file_replacement.h"
#include "platform/process_locale.h"

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    // Checked before QApplication is built, so a machine without a display gets a report and
    // EXIT_FAILURE before any Qt setup.
    if (!kalv::displayAvailable()) {
        kalv::reportNoDisplay("KALV_2730C_Download", "main dialog");
        return EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    // Runs after the QApplication constructor, which on Unix sets the process locale from the
    // environment.
    kalv::keepCNumbers();
    kalv::failWritesPastTheFileSizeLimit();
    kalv::download::theApp.InitInstance();
    return kalv::download::theApp.exitCode();
}
