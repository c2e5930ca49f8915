// Feeds arbitrary records to the alarm bits and unit status decoders: they
// never throw or read past a record, a refused alarm bits record changes
// nothing, and every text they write is bounded.
#include "monitor/link/alarm_unit_decoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kalv::monitor;
    if (size < 2)
        return 0;
    DeviceCache device;
    device.ExtBattCount = data[0] % 3;
    device.LowVoltGate1 = data[0] & 8 ? 1 : 0;
    device.LowVoltGate2 = data[0] & 16 ? 1 : 0;
    device.ChargeMode = data[1] % 7;
    device.BattCurrentSign = data[1] & 0x80 ? "+" : "-";
    const QByteArray record(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    AlarmCache alarms;
    const AlarmCache before = alarms;
    const RecordView k = decodeAlarmBits(alarms, device, record);
    if (k.error && (!k.colours.empty() || !k.texts.empty() || !(before == alarms)))
        std::abort();

    const RecordView u = decodeUnitStatus(alarms, device, record);
    for (const auto& [name, text] : u.texts)
        if (text.size() > 32)
            std::abort();
    return 0;
}
