#pragma once
// The options of the settings device that concern the register and
// alarm-history pages, for the simulator's command line:
//   --alarm-records N   stored alarm records (default 5)
//   --stop-after K      alarm history: silent after K record replies
//   --late-reply MS     every register and alarm reply comes MS late
#include "tools/sim/settings_replies.h"

#include <string>

namespace kalv::sim {

struct RegisterAlarmOptions {
    int alarmRecords = 5;
    SettingsFaults registerFaults;
    SettingsFaults alarmFaults;
};

enum class OptionTaken { No, Yes, Bad };

// Looks at argv[i]: when it is one of these options, takes it (and its value,
// advancing i) into options.
OptionTaken takeRegisterAlarmOption(int argc, char** argv, int& i, RegisterAlarmOptions& options);

extern const char* const kRegisterAlarmUsage;

} // namespace kalv::sim
