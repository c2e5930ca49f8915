#pragma once
// Dispatch of received frames by their letter, and the reply handlers that
// belong to the link: setting acknowledgements, the battery-test record and
// the ignored 'D' frame.
#include "monitor/link/battery_state.h"
#include "monitor/link/receive_machine.h"
#include "monitor/link/request_slot.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace kalv::monitor {

using ReplyHandler = std::function<void(const Reply&)>;

class ReplyDispatcher {
public:
    void setHandler(char letter, ReplyHandler handler);
    // Calls the handler of the reply's letter; a reply of any other letter is
    // dropped. A handler that fails (throws) is stopped there and reported
    // through the return value; the error never leaves the dispatcher.
    std::optional<QString> DispatchReply(const Reply& reply) const;

private:
    std::map<char, ReplyHandler> handlers_;
};

// Letters answered with a setting acknowledgement ("1" accepted, "0" refused).
inline constexpr char kAckLetters[] = "CGIJMNOSTX";

// The answer of a setting acknowledgement: true for "1" (accepted), false for
// "0" (refused), nullopt for any other first character of its data.
std::optional<bool> SettingAck(const Reply& reply);

// A setting acknowledgement: the log line for "1" or "0" (nullopt for any
// other first character, which leaves the countdown running). The slot
// returns to idle only when it is idle or holds that letter's command already
// sent (a command of that letter still waiting to be sent stays).
std::optional<QString> HandleSettingAck(RequestSlot& s, const Reply& reply, const QString& now);

// A battery-test record: stores its first 18 characters, marks the record as
// loaded and returns the log line.
QString HandleBattTestLoad(BatteryState& s, const Reply& reply, const QString& now);

// The 'D' frame (DFrame) is not read.
inline void HandleReplyD(const Reply&) {}

} // namespace kalv::monitor
