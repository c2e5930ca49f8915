/*
 * Works out the firmware page's control states and START's decisions from plain values, without
 * widgets. The page's UpdateControls applies FirmwareControlsFor's result; START uses
 * StartActionFor and then BusyStateForStart.
 */
#include "download/pages/firmware_page_states.h"

#include "download/link/link_choice.h"
#include "download/pages/image_base_choices.h"

namespace kalv::download {

FirmwarePageStates FirmwareControlsFor(int busyState, bool workerRunning, bool lanMode,
                                       bool bootRequestChecked, std::uint32_t imageBase) {
    FirmwarePageStates s;
    switch (busyState) {
    case BusyIdle: {
        s.progress = true;
        if (workerRunning)
            return s; // stopping: wait for the worker's end
        s.fileControls = true;
        s.start = true;
        const ImageBaseChoices choices = ImageBaseChoicesFor(imageBase);
        const ModeRadioStates& modes = IdleModeRadios(choices, lanMode);
        s.radioBootRequest = modes.bootRequestEnabled;
        s.radioApplication = modes.applicationEnabled;
        s.checkBootRequest = modes.checkBootRequest;
        s.checkApplication = modes.checkApplication;
        // A check that the mode radios force wins; otherwise the radio keeps its present check.
        s.bootRequestMode = modes.checkBootRequest.value_or(bootRequestChecked);
        // For example, with boot request checked and a base whose choices set
        // waitForRequestCaption, START reads "Wait for Firmware Request".
        s.startCaption = *s.bootRequestMode && choices.waitForRequestCaption
                             ? QStringLiteral("Wait for Firmware Request")
                             : QStringLiteral("START");
        s.stopCaption = QStringLiteral("STOP");
        return s;
    }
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
    // Checked first, so START while stopping is ignored even without an image.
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
