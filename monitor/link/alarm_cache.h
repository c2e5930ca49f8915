#pragma once
// Installed and present flags of the alarm bits record and the per-unit
// values of the unit status record that the next record reads again.
#include <cstdint>

namespace kalv::monitor {

struct AlarmCache {
    std::uint8_t Lvd1Installed = 0, Batt1BreakerInstalled = 0;
    std::uint8_t Lvd2Installed = 0, Batt2BreakerInstalled = 0;
    std::uint8_t BattTemp1Installed = 0;
    std::uint8_t Rm1Installed = 0, Rm2Installed = 0, Rm3Installed = 0, Rm4Installed = 0;
    std::uint8_t AcUpperInstalled = 0, AcLowerInstalled = 0;
    std::uint8_t Unit1Present = 1, Unit2Present = 1, Unit3Present = 1, Unit4Present = 1;
    int UnitDcVolt1 = 0, UnitDcVolt2 = 0, UnitDcVolt3 = 0, UnitDcVolt4 = 0;
    std::uint8_t Unit1AcFail = 0, Unit2AcFail = 0, Unit3AcFail = 0, Unit4AcFail = 0;
    int UnitAcVolt1 = 220, UnitAcVolt2 = 220, UnitAcVolt3 = 220, UnitAcVolt4 = 220;

    bool operator==(const AlarmCache&) const = default;

    // Unit n (1 to 4) by number.
    std::uint8_t& unitPresent(int n);
    int& unitDcVolt(int n);
    std::uint8_t& unitAcFail(int n);
    int& unitAcVolt(int n);
    std::uint8_t& rmInstalled(int n);
    // The AC shelf that feeds unit n: upper for units 1 and 2, lower for 3 and 4.
    std::uint8_t shelfOfUnit(int n) const { return n <= 2 ? AcUpperInstalled : AcLowerInstalled; }
};

} // namespace kalv::monitor
