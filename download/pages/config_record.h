#pragma once
// The controller's environment configuration record SEnvConfigRecord and the
// colon-record payloads of the configuration page.
//
// Record layout (55 + n bytes, multi-byte numbers big-endian, an IPv4 address
// first octet first): n, n bytes of description (code page 949), DHCP (0/1),
// six MAC bytes, IP address, subnet mask, gateway, IP-notification server,
// send period in seconds (u16), SMS server, then per SNMP manager its address
// and its rights byte (bit 0 GET, bit 1 SET, bit 2 TRAP).
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kalv::download {

constexpr std::uint8_t CFG_CMD_VERSION = 0x20;
constexpr std::uint8_t CFG_RSP_VERSION = 0xB0;
constexpr std::uint8_t CFG_CMD_READ = 0x22;
constexpr std::uint8_t CFG_RSP_READ = 0xB2;
constexpr std::uint8_t CFG_CMD_WRITE = 0x23;
constexpr std::uint8_t CFG_RSP_WRITE = 0xB3;

// Bytes of the record besides the description.
constexpr std::size_t kConfigFixedBytes = 55;
constexpr int kSnmpManagers = 5;

struct SnmpManager {
    std::uint32_t address = 0;
    bool get = false;
    bool set = false;
    bool trap = false;

    bool operator==(const SnmpManager&) const = default;
};

// What the page's controls hold (the edits as their texts, the IP-address
// controls as numbers whose high byte is the first field).
struct ConfigFields {
    QString description;
    bool dhcp = false;
    std::array<QString, 6> mac;
    std::uint32_t ipAddress = 0;
    std::uint32_t subnetMask = 0;
    std::uint32_t gateway = 0;
    std::uint32_t notifyServer = 0;
    QString period;
    std::uint32_t smsServer = 0;
    std::array<SnmpManager, kSnmpManagers> managers;

    bool operator==(const ConfigFields&) const = default;
};

// The record from the controls: the description cut to 40 bytes at a
// character boundary, each MAC text read as hex (its low 8 bits), the period
// read as decimal (its low 16 bits).
std::vector<std::uint8_t> BuildConfigRecord(const ConfigFields& fields);

// The controls from a record; nullopt when the record is shorter than its
// own fields (55 + its description length).
std::optional<ConfigFields> ParseConfigRecord(std::span<const std::uint8_t> record);

// Payloads the page sends (address byte first).
std::vector<std::uint8_t> VersionRequestPayload();
std::vector<std::uint8_t> ConfigReadPayload();
std::vector<std::uint8_t> ConfigWritePayload(std::span<const std::uint8_t> record);

struct FirmwareVersion {
    std::array<std::uint8_t, 4> parts{};
    bool operator==(const FirmwareVersion&) const = default;
};
// The version this tool supports.
constexpr FirmwareVersion kSupportedVersion{{1, 0, 0, 0}};

// "v%d.%d.%d.%d".
QString FormatVersion(const FirmwareVersion& version);
// The three-line question for a version that is not the supported one.
QString VersionQuestion(const FirmwareVersion& board);

} // namespace kalv::download
