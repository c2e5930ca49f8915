#pragma once
// Builders of the controller's alarm bits ('K') and unit status ('U') records,
// written apart from the monitor's decoders.
#include <array>
#include <string>

namespace kalv::sim {

// 14 hex digits, character 1 first; each digit holds four alarm or
// installed bits (1, 2, 4, 8).
class AlarmBitsRecord {
public:
    AlarmBitsRecord& set(int character, int bits);    // ORs bits into character 1..14
    AlarmBitsRecord& digit(int character, int value); // replaces the digit
    std::string text() const;

private:
    std::array<int, 14> digits_{};
};

struct UnitReading {
    int dcVoltTenths = 540;
    int ampTenths = 100;
    std::string temperature = "25.0"; // four characters, sent as they are
    int statusBits = 0;               // 80 UV, 40 FF, 20 OT, 10 OV, 08 CS, 04 AF, 02 SD, 01 DR
    int acVolt = 220;
};

// A controller with everything fitted and no alarm: both LVDs and battery
// breakers, the battery-1 temperature sensor, modules 1 to 4 and both AC
// shelves.
AlarmBitsRecord fittedAlarmBits();

// The 60-character unit status record of four units.
std::string unitStatusRecord(const std::array<UnitReading, 4>& units);

} // namespace kalv::sim
