/*
 * Sends an optional reply through the replier after sleeping for its delay on the calling thread;
 * an empty optional sends nothing.
 */
#include "tools/sim/settings_replies.h"

#include "tools/sim/settings_sim.h"

#include <thread>

namespace kalv::sim {

void WriteReply(const std::optional<SettingsReply>& reply, SettingsReplier& out) {
    if (!reply)
        return;
    if (reply->delay.count() > 0)
        std::this_thread::sleep_for(reply->delay);
    out.reply(reply->payload);
}

} // namespace kalv::sim
