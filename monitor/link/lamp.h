#pragma once
// Lamps of the main form: ellipses whose brush colour is the state.
#include "monitor/link/record_view.h"

namespace kalv::monitor {

// Brush colour of a lamp: Red an alarm, Lime normal, Gray not installed or
// not applicable.
using Lamp = Shade;

// clRed when the bit is set, clLime when it is clear.
inline Lamp bitLamp(bool set) {
    return set ? Lamp::Red : Lamp::Lime;
}

} // namespace kalv::monitor
