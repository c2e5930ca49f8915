/*
 * Parses the three register and alarm-history options, each taking one non-negative int value,
 * into RegisterAlarmOptions. The result tells the caller whether the argument was not one of these
 * options, was taken, or had a missing or bad value.
 */
#include "tools/sim/register_alarm_cli.h"

#include "tools/sim/cli_number.h"

#include <limits>

namespace kalv::sim {

const char* const kRegisterAlarmUsage =
    "                [--alarm-records N] [--stop-after K] [--late-reply MS]\n";

OptionTaken takeRegisterAlarmOption(int argc, char** argv, int& i, RegisterAlarmOptions& o) {
    const std::string arg = argv[i];
    int* target = arg == "--alarm-records" ? &o.alarmRecords
                  : arg == "--stop-after"  ? &o.alarmFaults.stopAfterRecords
                  : arg == "--late-reply"  ? &o.alarmFaults.lateReplyMs
                                           : nullptr;
    if (!target)
        return OptionTaken::No;
    if (i + 1 >= argc ||
        !optionNumber(arg, argv[i + 1], 0, std::numeric_limits<int>::max(), *target))
        return OptionTaken::Bad;
    ++i;
    // This copy runs after each option taken, so --late-reply delays both register and alarm
    // replies, whichever order the options come in.
    o.registerFaults.lateReplyMs = o.alarmFaults.lateReplyMs;
    return OptionTaken::Yes;
}

} // namespace kalv::sim
