#pragma once
// How the simulated settings device answers a request of the register and
// alarm-history pages: a reply payload (written as a colon record), when it
// is written, and the device faults that tests ask for.
#include "tools/sim/colon_codec.h"

#include <chrono>
#include <optional>

namespace kalv::sim {

struct SettingsReply {
    Bytes payload;
    std::chrono::milliseconds delay{0}; // written this long after the request arrived
};

struct SettingsFaults {
    bool silent = false;       // no answer at all
    int stopAfterRecords = -1; // alarm history: silent after this many record replies
    int lateReplyMs = 0;       // every answer comes this late
};

class SettingsReplier;

// Writes the reply, if any, once its delay has passed (the device's thread
// waits meanwhile, as a slow controller would).
void WriteReply(const std::optional<SettingsReply>& reply, SettingsReplier& out);

} // namespace kalv::sim
