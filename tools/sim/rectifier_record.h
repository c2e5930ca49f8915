#pragma once
// The controller's rectifier status record ('R'), built field by field. Every
// field is fixed-width text as the controller sends it; the defaults describe
// a healthy 48 V system on float charge. The two community lengths follow the
// community texts.
#include <array>
#include <string>

namespace kalv::sim {

struct SnmpManagerFields {
    std::string address = "00000000";
    std::string enabled = "0";
    std::string trapEnabled = "0";
};

struct RectifierRecord {
    // Measurements.
    std::string dcVolt = "540", loadAmp = "012", battSign = "+", battAmp = "005";
    std::string batt1TempSign = "+", batt1Temp = "253", furtherSign = "+", further = "000";
    std::string rackTempSign = "+", rackTemp = "241";
    std::string bank1L = "135", bank1R = "135", bank2L = "134", bank2R = "136";
    // Charger settings.
    std::string floatVolt = "540", equalizeVolt = "560", operatingVolt = "545";
    std::string chargeLimit = "050", chargeMode = "1", battTestOn = "1", tempCompOn = "1";
    std::string eqChargeAmp = "030", eqEndAmp = "005";
    std::string initChargeRunning = "0", initChargeState = "2", dischargeRate = "0100";
    // Alarm settings.
    std::string dcHigh = "580", dcLow = "460", battLow = "440", ovShutdown = "600";
    std::string lvdOpen = "420", lvdDelay = "10", afDrop = "180", battType = "49";
    std::string acFailMode = "1", dischTime = "30", dischAlarm = "460", dischAbort = "440";
    // Firmware versions, clock.
    std::string mainVersion = "20140703", alarmVersion = "21140815";
    std::string year = "2026", month = "12", day = "16";
    std::string hour = "10", minute = "11", second = "12";
    // Network.
    std::string mac = "0050C2123456", ip = "C0A80164", gateway = "C0A80101", subnet = "FFFFFF00";
    std::string server1 = "C0A8010A", server1Enabled = "1";
    std::string server2 = "0A000001", server2Enabled = "0";
    std::array<SnmpManagerFields, 4> snmp{{{"C0A80114", "1", "1"}, {"C0A80115", "1", "0"}, {}, {}}};
    std::string readCommunity = "public", writeCommunity = "private";
    // Battery tail.
    std::string batt1High = "45", batt1Low = "05", initChargeEnd = "12161030";
    std::string batt2High = "40", batt2Low = "22";
    std::string lastTest = "20260601", testInterval = "1", extStrings = "1", health = "1";
    std::string manualTest = "0", boostEntry = "1";
    std::string actualWmin = "000000", depth = "00000", compDepth = "00000";
    std::string remaining = "400000", remainingTime = "010";
    std::string gate1 = "0", gate2 = "0", capacityTested = "1", dischargeDisplay = "0";
    std::string bbuBits = "0", chargeStart = "12161000";

    // The record's data (what follows the letter R in the frame).
    std::string data() const;
    // Sets a field by its name above ("snmp1.address" for the managers);
    // false for an unknown name.
    bool set(const std::string& name, const std::string& value);
};

} // namespace kalv::sim
