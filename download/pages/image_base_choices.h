#pragma once
// What the firmware page offers for the flash base of its image: the file
// kind (filter and loader), the mode radio checked after a load, the mode
// radios offered when idle on each link, and whether START may ask to wait
// for the boot-loader's request. This program's base is kImageBase (0x4000);
// 0x2000 and 0x10000 are the other bases the page knows.
#include <QString>
#include <cstdint>
#include <optional>

namespace kalv::download {

// Enable states of the hidden mode radios, and the checks forced on them.
struct ModeRadioStates {
    bool bootRequestEnabled = false;
    bool applicationEnabled = false;
    std::optional<bool> checkBootRequest; // nullopt: the check stays as it is
    std::optional<bool> checkApplication;
};

struct ImageBaseChoices {
    // Raw binary file (filter and LoadBinFileAndShow); else Intel HEX
    // (LoadHexFileAndShow).
    bool binaryFile = false;
    // The file dialog's filter as description|pattern pairs ending in "||".
    const char* fileFilter = nullptr;
    // The boot-loader-request radio is checked after a load; else the
    // application radio.
    bool bootRequestAfterLoad = false;
    ModeRadioStates idleSerial;
    ModeRadioStates idleLan;
    // START reads "Wait for Firmware Request" while the boot-loader-request
    // mode is chosen.
    bool waitForRequestCaption = false;
};

inline constexpr const char* kHexFileFilter = "Intel HEX File (*.hex)|*.hex||";
inline constexpr const char* kBinFileFilter = "Binary File (*.bin)|*.bin||";

// 0x2000 and 0x10000 have their own rows; every other base is offered as
// 0x4000, though only 0x4000 itself has the waiting caption.
ImageBaseChoices ImageBaseChoicesFor(std::uint32_t imageBase);

// The idle mode radios of a base's choices on the chosen link.
const ModeRadioStates& IdleModeRadios(const ImageBaseChoices& choices, bool lanMode);

// A description|pattern filter as the Qt file dialog takes it: "description
// (patterns)" per pair, joined by ";;"; a description that already names its
// patterns in parentheses is taken as it is, and ';' between patterns becomes
// a blank.
QString DialogFileFilter(const QString& filter);

} // namespace kalv::download
