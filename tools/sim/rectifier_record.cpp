/*
 * Builds the rectifier record's text by joining string fields in a fixed order, and lets callers
 * overwrite any field by name. Two static tables map names to member pointers: the head fields
 * come before the SNMP block and the tail fields after it. data() walks the head fields, then the
 * four managers, then the community lengths and texts, then the tail fields. set() searches the
 * same tables, then handles the communities and the snmp<n>. names. The tables fix the wire order,
 * so moving an entry moves its bytes in the record.
 */
#include "tools/sim/rectifier_record.h"

#include <utility>
#include <vector>

namespace kalv::sim {

namespace {

using Field = std::string RectifierRecord::*;

// Every plain field in record order, by name.
const std::vector<std::pair<const char*, Field>>& headFields() {
    // Built once, on the first call, and returned by reference. The order of entries is the order
    // of the bytes in data(), and each name is the key that set() matches.
    static const std::vector<std::pair<const char*, Field>> fields{
        {"dcVolt", &RectifierRecord::dcVolt},
        {"loadAmp", &RectifierRecord::loadAmp},
        {"battSign", &RectifierRecord::battSign},
        {"battAmp", &RectifierRecord::battAmp},
        {"batt1TempSign", &RectifierRecord::batt1TempSign},
        {"batt1Temp", &RectifierRecord::batt1Temp},
        {"furtherSign", &RectifierRecord::furtherSign},
        {"further", &RectifierRecord::further},
        {"rackTempSign", &RectifierRecord::rackTempSign},
        {"rackTemp", &RectifierRecord::rackTemp},
        {"bank1L", &RectifierRecord::bank1L},
        {"bank1R", &RectifierRecord::bank1R},
        {"bank2L", &RectifierRecord::bank2L},
        {"bank2R", &RectifierRecord::bank2R},
        {"floatVolt", &RectifierRecord::floatVolt},
        {"equalizeVolt", &RectifierRecord::equalizeVolt},
        {"operatingVolt", &RectifierRecord::operatingVolt},
        {"chargeLimit", &RectifierRecord::chargeLimit},
        {"chargeMode", &RectifierRecord::chargeMode},
        {"battTestOn", &RectifierRecord::battTestOn},
        {"tempCompOn", &RectifierRecord::tempCompOn},
        {"eqChargeAmp", &RectifierRecord::eqChargeAmp},
        {"eqEndAmp", &RectifierRecord::eqEndAmp},
        {"initChargeRunning", &RectifierRecord::initChargeRunning},
        {"initChargeState", &RectifierRecord::initChargeState},
        {"dischargeRate", &RectifierRecord::dischargeRate},
        {"dcHigh", &RectifierRecord::dcHigh},
        {"dcLow", &RectifierRecord::dcLow},
        {"battLow", &RectifierRecord::battLow},
        {"ovShutdown", &RectifierRecord::ovShutdown},
        {"lvdOpen", &RectifierRecord::lvdOpen},
        {"lvdDelay", &RectifierRecord::lvdDelay},
        {"afDrop", &RectifierRecord::afDrop},
        {"battType", &RectifierRecord::battType},
        {"acFailMode", &RectifierRecord::acFailMode},
        {"dischTime", &RectifierRecord::dischTime},
        {"dischAlarm", &RectifierRecord::dischAlarm},
        {"dischAbort", &RectifierRecord::dischAbort},
        {"mainVersion", &RectifierRecord::mainVersion},
        {"alarmVersion", &RectifierRecord::alarmVersion},
        {"year", &RectifierRecord::year},
        {"month", &RectifierRecord::month},
        {"day", &RectifierRecord::day},
        {"hour", &RectifierRecord::hour},
        {"minute", &RectifierRecord::minute},
        {"second", &RectifierRecord::second},
        {"mac", &RectifierRecord::mac},
        {"ip", &RectifierRecord::ip},
        {"gateway", &RectifierRecord::gateway},
        {"subnet", &RectifierRecord::subnet},
        {"server1", &RectifierRecord::server1},
        {"server1Enabled", &RectifierRecord::server1Enabled},
        {"server2", &RectifierRecord::server2},
        {"server2Enabled", &RectifierRecord::server2Enabled},
    };
    return fields;
}

// These fields are written after the SNMP managers and communities. They are kept in their own
// list because that block sits between the two lists in the record.
const std::vector<std::pair<const char*, Field>>& tailFields() {
    static const std::vector<std::pair<const char*, Field>> fields{
        {"batt1High", &RectifierRecord::batt1High},
        {"batt1Low", &RectifierRecord::batt1Low},
        {"initChargeEnd", &RectifierRecord::initChargeEnd},
        {"batt2High", &RectifierRecord::batt2High},
        {"batt2Low", &RectifierRecord::batt2Low},
        {"lastTest", &RectifierRecord::lastTest},
        {"testInterval", &RectifierRecord::testInterval},
        {"extStrings", &RectifierRecord::extStrings},
        {"health", &RectifierRecord::health},
        {"manualTest", &RectifierRecord::manualTest},
        {"boostEntry", &RectifierRecord::boostEntry},
        {"actualWmin", &RectifierRecord::actualWmin},
        {"depth", &RectifierRecord::depth},
        {"compDepth", &RectifierRecord::compDepth},
        {"remaining", &RectifierRecord::remaining},
        {"remainingTime", &RectifierRecord::remainingTime},
        {"gate1", &RectifierRecord::gate1},
        {"gate2", &RectifierRecord::gate2},
        {"capacityTested", &RectifierRecord::capacityTested},
        {"dischargeDisplay", &RectifierRecord::dischargeDisplay},
        {"bbuBits", &RectifierRecord::bbuBits},
        {"chargeStart", &RectifierRecord::chargeStart},
    };
    return fields;
}

} // namespace

// Each field is appended as stored, with no padding or width check. A value longer or shorter than
// its width shifts every later field.
std::string RectifierRecord::data() const {
    std::string out;
    for (const auto& [name, field] : headFields())
        out += this->*field;
    // Each manager adds address, enabled and trapEnabled in turn. With the defaults that is 8+1+1
    // = 10 characters per manager, 40 for all four.
    for (const auto& m : snmp)
        out += m.address + m.enabled + m.trapEnabled;
    // Each community length is written as one digit, modulo 10. "public" gives 6 and "private"
    // gives 7, so "67"; a 12-character community would give 2.
    out += std::to_string(readCommunity.size() % 10) + std::to_string(writeCommunity.size() % 10);
    out += readCommunity + writeCommunity;
    for (const auto& [name, field] : tailFields())
        out += this->*field;
    return out;
}

bool RectifierRecord::set(const std::string& name, const std::string& value) {
    // Plain fields are looked up first, head list then tail list. No name appears in both lists,
    // so at most one field can match.
    for (const auto* list : {&headFields(), &tailFields()}) {
        for (const auto& [fieldName, field] : *list) {
            if (name == fieldName) {
                this->*field = value;
                return true;
            }
        }
    }
    if (name == "readCommunity" || name == "writeCommunity") {
        (name == "readCommunity" ? readCommunity : writeCommunity) = value;
        return true;
    }
    // snmp<n>.address / .enabled / .trapEnabled, n from 1 to 4
    if (name.size() > 6 && name.compare(0, 4, "snmp") == 0 && name[5] == '.' && name[4] >= '1' &&
        name[4] <= '4') {
        // The digit picks the array slot, '1' giving index 0, so "snmp2.address" changes snmp[1].
        SnmpManagerFields& m = snmp[std::size_t(name[4] - '1')];
        const std::string part = name.substr(6);
        std::string* target = part == "address"       ? &m.address
                              : part == "enabled"     ? &m.enabled
                              : part == "trapEnabled" ? &m.trapEnabled
                                                      : nullptr;
        // An unknown part such as "snmp1.port" falls through to return false and leaves the record
        // unchanged.
        if (target) {
            *target = value;
            return true;
        }
    }
    return false;
}

} // namespace kalv::sim
