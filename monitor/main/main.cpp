// pKALV_2730: monitoring and setting program of the KALV-2730C controller.
#include "monitor/main/main_form.h"
#include "platform/date_routines.h"
#include "platform/display.h"
#include "platform/file_replacement.h"
#include "platform/process_locale.h"

#include <QApplication>
#include <cstdlib>

// ProgramMain: the main form and the start-up forms are created, the main
// window restored and the message loop run. Returning destroys the forms and
// then the session (MainFinalize; ProgramFinalize has nothing to release).
int main(int argc, char** argv) {
    if (!kalv::displayAvailable()) {
        kalv::reportNoDisplay("pKALV_2730", "main window");
        return EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    kalv::keepCNumbers();
    kalv::failWritesPastTheFileSizeLimit();
    kalv::SystemClock clock;
    // The session outlives the main form and the dialogs, which hold it.
    kalv::monitor::MonitorSession session(clock);
    kalv::monitor::TMain_Form Main_Form(session);
    Main_Form.createStartupForms();
    Main_Form.showNormal();
    return app.exec();
}
