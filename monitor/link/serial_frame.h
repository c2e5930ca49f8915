#pragma once
// The controller's serial frame, shared with the download tool (platform/),
// under the monitor's names.
#include "platform/serial_frame.h"

namespace kalv::monitor {

using kalv::ETX;
using kalv::payloadFitsFrame;
using kalv::RxChecksum;
using kalv::SerialFrame;
using kalv::STX;
using kalv::TxChecksum;

} // namespace kalv::monitor
