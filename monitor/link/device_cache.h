#pragma once
// Cached device state: the last decoded values of the controller's status
// records, read by the setting dialogs when they open.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace kalv::monitor {

// One address of the network configuration: four octets as received, each
// empty until a status record has reported it.
using Ipv4Octets = std::array<std::optional<int>, 4>;

// An SNMP manager of the network configuration.
struct SnmpManager {
    Ipv4Octets Address{};
    bool Enabled = false;
    bool TrapEnabled = false;
};

// The controller's network configuration as the rectifier status record
// reports it (the Ethernet page shows it; the network form reads it here).
struct NetworkConfig {
    std::array<QByteArray, 6> MacPairs{}; // six pairs of hex digits, as received
    Ipv4Octets DeviceIp{};
    Ipv4Octets Gateway{};
    Ipv4Octets SubnetMask{};
    Ipv4Octets TcpServer1{};
    bool TcpServer1Enabled = false;
    Ipv4Octets TcpServer2{};
    bool TcpServer2Enabled = false;
    std::array<SnmpManager, 4> SnmpManagers{};
    QByteArray ReadCommunity;
    QByteArray WriteCommunity;
};

struct DeviceCache {
    // Head of the rectifier status record. Volts in tenths, currents in amperes.
    int FloatVolt = 0;
    int EqualizeVolt = 0;
    int OperatingVolt = 0;
    int ChargeLimitAmp = 0; // 0 = off
    int ChargeMode = 0;     // 1 float .. 6 discharge
    int BattTestOn = 0;
    int TempCompOn = 0;
    int EqChargeAmp = 0;
    int EqEndAmp = 0;
    int InitChargeState = 0; // 1 running, 2 completed, 3 interrupted, 4 failed
    int BattAmp = 0;
    int DcHighVolt = 0;
    int DcLowVolt = 0;
    int BattLowVolt = 0;
    int OvShutdownVolt = 0;
    int LvdOpenVolt = 0;
    int LvdDelaySec = 0;
    int AfDropVolt = 0;
    int BattTypeIndex = 0; // 0 first battery type, 1 second
    int AcFailMode = 0;
    int DischTimeMin = 0;
    int DischAlarmVolt = 0;
    int DischAbortVolt = 0;
    std::uint8_t InitChargeActive = 0;
    QByteArray BattCurrentSign; // "+" charging, "-" discharging
    QString ControllerDate;     // the controller's date, yyyymmdd as received
    NetworkConfig Network;

    // Battery tail of the rectifier status record.
    int Batt1HighTemp = 0;
    int Batt1LowTemp = 0; // as code: above 20 means minus (code - 20)
    int Batt2HighTemp = 0;
    int Batt2LowTemp = 0;
    QString InitialChargeTime; // what pnlInitial_Time shows: a time stamp or a status text
    std::uint8_t ExtBattCount = 1;
    int ManualTestActive = 0;
    std::uint8_t BoostEntryLevel = 1;
    std::uint8_t LowVoltGate1 = 0, LowVoltGate2 = 0;
    int CapacityTested = 0;
    std::uint8_t AdSetUnlocked = 0;

    // Set by the alarm bits record: the battery-1 temperature lamp is grey (its
    // sensor is not fitted), so the rectifier record leaves that temperature blank.
    bool Batt1TempLampGrey = false;
};

} // namespace kalv::monitor
