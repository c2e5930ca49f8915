#pragma once
// Cached device state: the last decoded values of the controller's status
// records, read by the setting dialogs when they open.
#include <QByteArray>
#include <cstdint>

namespace kalv::monitor {

struct DeviceCache {
    // Head of the rectifier status record (volts in tenths, currents in A).
    int FloatVolt = 0, ChargeLimitAmp = 0, ChargeMode = 0, TempCompOn = 0;
    int DcHighVolt = 0, DcLowVolt = 0, BattLowVolt = 0, OvShutdownVolt = 0;
    int LvdOpenVolt = 0, LvdDelaySec = 0, BattTypeIndex = 0, AcFailMode = 0;
    int DischTimeMin = 0, DischAlarmVolt = 0, DischAbortVolt = 0;
    QByteArray BattCurrentSign;
    // Battery tail of the rectifier status record.
    int Batt1HighTemp = 0, Batt1LowTemp = 0, Batt2HighTemp = 0, Batt2LowTemp = 0;
    std::uint8_t BoostEntryLevel = 1;
    std::uint8_t ExtBattCount = 1;
    std::uint8_t LowVoltGate1 = 0, LowVoltGate2 = 0;
    std::uint8_t InitChargeActive = 0;
    std::uint8_t AdSetUnlocked = 0;
};

} // namespace kalv::monitor
