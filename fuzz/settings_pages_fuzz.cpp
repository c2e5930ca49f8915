// Any reply payloads to the register-monitoring and alarm-history exchanges:
// no read beyond the payload, at most 100 register rows, record rows only
// within the announced count.
#include "download/pages/alarm_history.h"
#include "download/pages/register_monitor.h"

#include <cstdlib>

using namespace kalv::download;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RegisterMonitorProtocol registers({});
    registers.Start(0);
    AlarmHistoryProtocol alarms(AlarmMode::Read);
    alarms.Start();
    std::uint32_t now = 0;
    // Each payload: one length byte, then that many bytes (cut at the end of the input).
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        const std::span<const std::uint8_t> payload(data + at + 1, length);
        at += 1 + length;
        registers.Idle(now += 300);
        const RegisterEffects fx = registers.Reply(payload);
        if (fx.rows && fx.rows->size() > kMaxRegisterValues)
            std::abort();
        const AlarmEffects afx = alarms.Reply(payload);
        if (afx.row && afx.row->row >= alarms.totalCount())
            std::abort();
    }
    return 0;
}
