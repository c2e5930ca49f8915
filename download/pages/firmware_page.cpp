#include "download/pages/firmware_page.h"

#include "download/link/link_choice.h"

namespace kalv::download {

FirmwarePageStates FirmwareControlsFor(int busyState, bool workerRunning, bool lanMode,
                                       bool bootRequestChecked) {
    FirmwarePageStates s;
    switch (busyState) {
    case BusyIdle:
        s.progress = true;
        if (workerRunning)
            return s; // stopping: wait for the worker's end
        s.fileControls = true;
        s.start = true;
        s.radioApplication = true;
        s.radioBootRequest = !lanMode;
        if (lanMode) {
            s.checkApplication = true;
            s.checkBootRequest = false;
            bootRequestChecked = false;
        }
        s.startCaption = bootRequestChecked ? QStringLiteral("Wait for Firmware Request")
                                            : QStringLiteral("START");
        s.stopCaption = QStringLiteral("STOP");
        return s;
    case BusyBootRequest:
    case BusyApplication:
        s.stop = true;
        s.progress = true;
        return s;
    default:
        return s; // another page's exchange: everything disabled
    }
}

StartAction StartActionFor(bool workerRunning, const FirmwareImage* image) {
    if (workerRunning)
        return StartAction::Ignore;
    if (!image || image->empty())
        return StartAction::NeedImage;
    return StartAction::Start;
}

int BusyStateForStart(bool bootRequestChecked) {
    return bootRequestChecked ? BusyBootRequest : BusyApplication;
}

} // namespace kalv::download
