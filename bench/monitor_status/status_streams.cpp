/*
 * Builds the 'R', 'K' and 'U' record streams of kStreamLength replies each. Each value that
 * changes follows its record's index.
 */
#include "bench/monitor_status/status_streams.h"

#include "tools/sim/alarm_unit_records.h"
#include "tools/sim/rectifier_record.h"

#include <array>
#include <cstdio>
#include <string>

namespace kalv::bench {

using monitor::Reply;

namespace {
Reply reply(char letter, const std::string& data) {
    return {letter, QByteArray::fromStdString(data)};
}
} // namespace

std::vector<Reply> rectifierStream() {
    std::vector<Reply> out;
    for (int i = 0; i < kStreamLength; ++i) {
        sim::RectifierRecord r;
        char text[8];
        std::snprintf(text, sizeof text, "%02d", i % 60);
        r.second = text;
        // Load current "012" for records 0–19 and 40–59, "013" for 20–39; the seconds run 00 to
        // 59.
        std::snprintf(text, sizeof text, "%03d", 12 + (i / 20) % 2);
        r.loadAmp = text;
        out.push_back(reply('R', r.data()));
    }
    return out;
}

std::vector<Reply> alarmStream() {
    std::vector<Reply> out;
    for (int i = 0; i < kStreamLength; ++i) {
        sim::AlarmBitsRecord k = sim::fittedAlarmBits();
        // Bit 5 is set for records 20 to 39.
        if ((i / 20) % 2)
            k.set(5, 1);
        out.push_back(reply('K', k.text()));
    }
    return out;
}

std::vector<Reply> unitStream() {
    std::vector<Reply> out;
    for (int i = 0; i < kStreamLength; ++i) {
        std::array<sim::UnitReading, 4> units{};
        // 100 and 101 alternate every 10 records; the other units stay zero-initialised.
        units[0].ampTenths = 100 + (i / 10) % 2;
        out.push_back(reply('U', sim::unitStatusRecord(units)));
    }
    return out;
}

} // namespace kalv::bench
