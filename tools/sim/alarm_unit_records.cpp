/*
 * Builds the text of the controller's alarm-bits and unit-status records. An AlarmBitsRecord keeps
 * fourteen four-bit digits that callers set or OR one character at a time before rendering them as
 * hex. unitStatusRecord lays out four units field by field in fixed widths.
 */
#include "tools/sim/alarm_unit_records.h"

#include <cstdio>

namespace kalv::sim {

namespace {
// Pads with zeros to the width, so digits(54, 3) gives "054". A wider value is not cut, so 1234
// stays "1234".
std::string digits(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}
} // namespace

AlarmBitsRecord& AlarmBitsRecord::set(int character, int bits) {
    // Characters count from 1, so character 1 is index 0. at() throws for anything outside 1..14.
    // Only the low four bits are ORed in.
    digits_.at(static_cast<std::size_t>(character - 1)) |= bits & 0xF;
    return *this;
}

AlarmBitsRecord& AlarmBitsRecord::digit(int character, int value) {
    digits_.at(static_cast<std::size_t>(character - 1)) = value & 0xF;
    return *this;
}

std::string AlarmBitsRecord::text() const {
    // Each digit is 0..15 and becomes one upper-case hex character.
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (int d : digits_)
        out += hex[d];
    return out;
}

AlarmBitsRecord fittedAlarmBits() {
    // Digits 9 and 11 are all set, digit 10 is 1, and digit 12 is 4|8 = C.
    return AlarmBitsRecord().digit(9, 0xF).digit(10, 1).digit(11, 0xF).digit(12, 4 | 8);
}

// Fields are grouped, not given unit by unit: four 3-digit DC volts, four 3-digit amps, four
// 4-character temperatures, four 2-hex status bytes and four 3-digit AC volts, so 12+12+16+8+12 =
// 60 characters.
std::string unitStatusRecord(const std::array<UnitReading, 4>& units) {
    std::string out;
    for (const auto& u : units)
        out += digits(u.dcVoltTenths, 3);
    for (const auto& u : units)
        out += digits(u.ampTenths, 3);
    // Pads a short temperature with spaces, or cuts a long one, to exactly four characters.
    for (const auto& u : units)
        out += (u.temperature + "    ").substr(0, 4);
    for (const auto& u : units) {
        char buffer[4];
        std::snprintf(buffer, sizeof buffer, "%02X", u.statusBits & 0xFF);
        out += buffer;
    }
    for (const auto& u : units)
        out += digits(u.acVolt, 3);
    return out;
}

} // namespace kalv::sim
