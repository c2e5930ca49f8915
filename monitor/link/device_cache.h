#pragma once
// Cached device state: the last decoded values of the controller's status
// records, read by the setting dialogs when they open.
#include <QByteArray>
#include <cstdint>

namespace kalv::monitor {

struct DeviceCache {
    // Installed flags of the rectifier units (alarm bits record).
    std::uint8_t Unit1Present = 1, Unit2Present = 1, Unit3Present = 1, Unit4Present = 1;
    // AC input voltage of each unit (unit status record).
    int UnitAcVolt1 = 220, UnitAcVolt2 = 220, UnitAcVolt3 = 220, UnitAcVolt4 = 220;
    // Battery tail of the rectifier status record.
    std::uint8_t BoostEntryLevel = 1;
    std::uint8_t ExtBattCount = 1;
    std::uint8_t LowVoltGate1 = 0, LowVoltGate2 = 0;
    std::uint8_t InitChargeActive = 0;
    std::uint8_t AdSetUnlocked = 0;
};

} // namespace kalv::monitor
