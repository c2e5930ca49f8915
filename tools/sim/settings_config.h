#pragma once
// The controller's environment configuration for the settings simulator:
// answers the version request 0x20 (0xB0), the record read 0x22 (0xB2) and
// the record write 0x23 (0xB3, the record is stored as written).
#include "tools/sim/settings_sim.h"

#include <array>
#include <mutex>

namespace kalv::sim {

// A stored record of 55 + n bytes: description "KALV-2730C 정류기" (code page
// 949), DHCP off, MAC 00:1A:2B:3C:4D:5E, 192.168.0.100/255.255.255.0 via
// 192.168.0.1, notification server 192.168.0.10 every 60 s, SMS server
// 192.168.0.20, manager 1 192.168.0.30 with GET and SET, manager 2
// 192.168.0.31 with TRAP, the others 0.0.0.0 without rights.
Bytes defaultConfigRecord();

struct ConfigDeviceOptions {
    std::array<std::uint8_t, 4> version{1, 0, 0, 0};
    Bytes record = defaultConfigRecord();
    // The read reply announces the whole record but carries 20 bytes fewer.
    bool truncateRead = false;
    // The link is closed right after the read reply (pty: hang-up; TCP: reset).
    bool hangUpAfterRead = false;
};

class ConfigDevice {
public:
    explicit ConfigDevice(ConfigDeviceOptions options = {}) : options_(std::move(options)) {}

    // Adds the handlers of 0x20, 0x22 and 0x23 to the simulator.
    void install(SettingsSimulator& sim);

    Bytes record() const;
    int writes() const;

private:
    void onWrite(const Bytes& request, SettingsReplier& out);

    ConfigDeviceOptions options_;
    mutable std::mutex mutex_;
    int writes_ = 0;
};

// "a.b.c.d" into the four version bytes; false when it is not four numbers 0..255.
bool parseVersion(const std::string& text, std::array<std::uint8_t, 4>& out);
// Hex pairs (blanks allowed) into bytes; false on anything else.
bool parseHexBytes(const std::string& text, Bytes& out);

} // namespace kalv::sim
