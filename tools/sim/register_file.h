#pragma once
// The simulated controller's 16-bit registers for the register-monitoring
// page: read (0x04: address, quantity; answered with the byte count and the
// values) and write (0x06: address, value; answered with the same fields).
// Register n holds n until it is written. Thread-safe: the simulator's
// thread answers while a test reads and sets registers.
#include "tools/sim/settings_replies.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kalv::sim {

class SettingsSimulator;

class RegisterFile {
public:
    static constexpr std::uint8_t kRead = 0x04;
    static constexpr std::uint8_t kWrite = 0x06;
    // The most values that one reply carries (its colon line stays below 2048 characters).
    static constexpr std::size_t kMaxValues = 500;

    RegisterFile();
    explicit RegisterFile(SettingsFaults faults) : RegisterFile() { faults_ = faults; }

    // The answer to a request payload (address, code, fields); nullopt when
    // the device stays silent or the request is not one of its two codes.
    std::optional<SettingsReply> handle(const Bytes& request);
    // Adds the handlers of 0x04 and 0x06 to the settings simulator.
    void install(SettingsSimulator& sim);

    std::uint16_t value(std::uint16_t address) const;
    void set(std::uint16_t address, std::uint16_t value);

    struct Counts {
        int reads = 0;
        int writes = 0;
        int malformed = 0;
    };
    Counts counts() const;
    // Every request payload received, in order.
    std::vector<Bytes> requests() const;

private:
    Bytes readReply(std::uint16_t address, std::uint16_t quantity) const;

    mutable std::mutex mutex_;
    std::array<std::uint16_t, 65536> registers_{};
    SettingsFaults faults_;
    Counts counts_;
    std::vector<Bytes> requests_;
};

} // namespace kalv::sim
