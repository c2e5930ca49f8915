#pragma once
// Whether a program can show a window at all, checked before the GUI starts,
// so that a headless start says so and ends instead of hanging or aborting.
#include <QtGlobal>
#include <cstdio>

namespace kalv {

// True when a window can be shown: a display, or an explicitly chosen platform.
inline bool displayAvailable() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// Prints why the program cannot start without a display.
inline void reportNoDisplay(const char* program, const char* window) {
    std::fprintf(stderr, "%s: no display (DISPLAY is not set); cannot open the %s.\n", program,
                 window);
}

} // namespace kalv
