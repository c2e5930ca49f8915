#pragma once
// The log-in form as logic, and the gate in front of the calibration form:
// a good log-in unlocks the calibration form for the rest of the run.
#include "monitor/forms/log_in_credentials.h"
#include "monitor/link/monitor_state.h"

#include <QString>

namespace kalv::monitor {

// Shown for a wrong ID or password (the blanks belong to it).
inline constexpr char kLogInRefused[] = " Please try again ";

class LogIn {
public:
    QString ID_Input, PW_Input;

    // True when ID and password match the stored ones: AdSetUnlocked is set
    // and the scheduler paused for the calibration form. A refusal changes
    // nothing; the caller shows kLogInRefused.
    bool bbtnOKClick(const LogInCredentials& stored, MonitorState& s) const;
};

// The gate: true when the calibration form opens at once (the scheduler is
// then paused), false when the log-in form must be shown first.
bool gateOpensCalibration(MonitorState& s);

} // namespace kalv::monitor
