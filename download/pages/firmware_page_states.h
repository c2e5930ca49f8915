#pragma once
// The firmware page's control states and START's checks, apart from widgets.
#include "download/pages/firmware_image.h"

#include <QString>
#include <optional>

namespace kalv::download {

struct FirmwarePageStates {
    bool fileControls = false; // path edit, "...", RELOAD, the file message
    bool radioBootRequest = false;
    bool radioApplication = false;
    bool start = false;
    bool stop = false;
    bool progress = false; // progress bar and status line
    // Checks that the state forces on the hidden mode radios.
    std::optional<bool> checkBootRequest;
    std::optional<bool> checkApplication;
    // Captions, set in the idle state only.
    std::optional<QString> startCaption;
    std::optional<QString> stopCaption;
    // The boot-loader-request radio's check as the idle state leaves it; the
    // page keeps it as its boot-request mode.
    std::optional<bool> bootRequestMode;
};

// States for the busy state, whether this page's worker still runs (after
// STOP until it has ended: the stopping state), the link, the mode radio and
// the image base (whose idle mode radios the page offers).
FirmwarePageStates FirmwareControlsFor(int busyState, bool workerRunning, bool lanMode,
                                       bool bootRequestChecked, std::uint32_t imageBase);

enum class StartAction {
    Ignore,    // the page's previous worker still runs
    NeedImage, // "Please!! First load the Firmware "
    Start,
};
StartAction StartActionFor(bool workerRunning, const FirmwareImage* image);

// The busy state that START sets for the mode radio.
int BusyStateForStart(bool bootRequestChecked);

} // namespace kalv::download
