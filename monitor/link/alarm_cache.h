#pragma once
// Installed and present flags of the alarm bits record and the per-unit
// values of the unit status record that the next record reads again. The
// four units and modules are indexed from 0 (unit 1 at index 0).
#include <array>
#include <cstdint>

namespace kalv::monitor {

struct AlarmCache {
    std::uint8_t Lvd1Installed = 0, Batt1BreakerInstalled = 0;
    std::uint8_t Lvd2Installed = 0, Batt2BreakerInstalled = 0;
    std::uint8_t BattTemp1Installed = 0;
    // RM#1 to RM#4: Rm1Installed, Rm2Installed, Rm3Installed, Rm4Installed
    std::array<std::uint8_t, 4> RmInstalled{};
    std::uint8_t AcUpperInstalled = 0, AcLowerInstalled = 0;
    // Unit1Present, Unit2Present, Unit3Present, Unit4Present
    std::array<std::uint8_t, 4> UnitPresent{1, 1, 1, 1};
    // UnitDcVolt1, UnitDcVolt2, UnitDcVolt3, UnitDcVolt4, in tenths of a volt
    std::array<int, 4> UnitDcVolt{};
    // Unit1AcFail, Unit2AcFail, Unit3AcFail, Unit4AcFail
    std::array<std::uint8_t, 4> UnitAcFail{};
    // UnitAcVolt1, UnitAcVolt2, UnitAcVolt3, UnitAcVolt4, in volts
    std::array<int, 4> UnitAcVolt{220, 220, 220, 220};

    bool operator==(const AlarmCache&) const = default;

    // The AC shelf that feeds unit index u: upper for units 1 and 2, lower for 3 and 4.
    std::uint8_t shelfOfUnit(std::size_t u) const {
        return u < 2 ? AcUpperInstalled : AcLowerInstalled;
    }
};

} // namespace kalv::monitor
