/*
 * A matching log-in sets AdSetUnlocked to 1 and pauses requests. The gate opens the calibration
 * form only while that flag is 1.
 */
#include "monitor/forms/log_in.h"

#include "monitor/link/scheduler.h"

namespace kalv::monitor {

bool LogIn::bbtnOKClick(const LogInCredentials& stored, MonitorState& s) const {
    if (!credentialsMatch(stored, ID_Input, PW_Input))
        return false;
    s.AdSetUnlocked = 1;
    pauseRequests(s);
    return true;
}

bool gateOpensCalibration(MonitorState& s) {
    if (s.AdSetUnlocked != 1)
        return false;
    pauseRequests(s);
    return true;
}

} // namespace kalv::monitor
