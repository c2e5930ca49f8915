#include "tools/sim/register_alarm_cli.h"

namespace kalv::sim {

const char* const kRegisterAlarmUsage =
    "                [--alarm-records N] [--stop-after K] [--late-reply MS]\n";

namespace {

bool parseCount(const char* text, int& out) {
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        if (text[used] != '\0' || value < 0)
            return false;
        out = value;
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace

OptionTaken takeRegisterAlarmOption(int argc, char** argv, int& i, RegisterAlarmOptions& o) {
    const std::string arg = argv[i];
    int* target = arg == "--alarm-records" ? &o.alarmRecords
                  : arg == "--stop-after"  ? &o.alarmFaults.stopAfterRecords
                  : arg == "--late-reply"  ? &o.alarmFaults.lateReplyMs
                                           : nullptr;
    if (!target)
        return OptionTaken::No;
    if (i + 1 >= argc || !parseCount(argv[i + 1], *target))
        return OptionTaken::Bad;
    ++i;
    o.registerFaults.lateReplyMs = o.alarmFaults.lateReplyMs;
    return OptionTaken::Yes;
}

} // namespace kalv::sim
