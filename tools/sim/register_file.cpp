/*
 * Answers read and write requests against a 65536-entry register array, with all state under one
 * mutex so the simulator thread and a test can share it. handle() filters by code, logs and counts
 * the request, builds the reply and applies the faults. install() hooks handle() into the settings
 * simulator for both codes and passes each result through WriteReply, which applies any delay.
 */
#include "tools/sim/register_file.h"

#include "tools/sim/settings_sim.h"

#include <algorithm>

namespace kalv::sim {

namespace {

// The value is big-endian: bytes 0x01 0x2C give 300.
std::uint16_t u16At(const Bytes& b, std::size_t at) {
    return std::uint16_t(b[at] << 8 | b[at + 1]);
}

void putU16(Bytes& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

} // namespace

RegisterFile::RegisterFile() {
    for (std::size_t i = 0; i < registers_.size(); ++i)
        registers_[i] = std::uint16_t(i);
}

std::optional<SettingsReply> RegisterFile::handle(const Bytes& request) {
    std::lock_guard lock(mutex_);
    // Requests with another code, or without a code byte, are neither logged nor counted, so
    // requests() holds only this device's traffic.
    if (request.size() < 2 || (request[1] != kRead && request[1] != kWrite))
        return std::nullopt;
    requests_.push_back(request);
    // A request with the right code that is too short for the address and field is logged and
    // counted as malformed, and gets no reply.
    if (request.size() < 6) {
        ++counts_.malformed;
        return std::nullopt;
    }
    const std::uint16_t address = u16At(request, 2);
    const std::uint16_t field = u16At(request, 4);
    Bytes reply;
    if (request[1] == kRead) {
        ++counts_.reads;
        reply = readReply(address, field);
    } else {
        ++counts_.writes;
        // Any 16-bit address indexes the array directly, since it has one slot per possible value.
        registers_[address] = field;
        reply = {0x01, kWrite};
        putU16(reply, address);
        putU16(reply, field);
    }
    // The count and any write have already taken effect when the silent fault drops the reply.
    if (faults_.silent)
        return std::nullopt;
    return SettingsReply{std::move(reply), std::chrono::milliseconds(faults_.lateReplyMs)};
}

Bytes RegisterFile::readReply(std::uint16_t address, std::uint16_t quantity) const {
    // A quantity above 500 is cut to 500. The byte count is twice the number of values sent, so
    // quantity 3 gives count 6 followed by three values.
    const std::size_t count = std::min<std::size_t>(quantity, kMaxValues);
    Bytes reply{0x01, kRead};
    putU16(reply, std::uint16_t(2 * count));
    for (std::size_t i = 0; i < count; ++i)
        putU16(reply, registers_[std::uint16_t(address + i)]);
    return reply;
}

void RegisterFile::install(SettingsSimulator& sim) {
    for (const std::uint8_t code : {kRead, kWrite})
        sim.addHandler(code, [this](const Bytes& request, SettingsReplier& out) {
            WriteReply(handle(request), out);
        });
}

std::uint16_t RegisterFile::value(std::uint16_t address) const {
    std::lock_guard lock(mutex_);
    return registers_[address];
}

void RegisterFile::set(std::uint16_t address, std::uint16_t value) {
    std::lock_guard lock(mutex_);
    registers_[address] = value;
}

RegisterFile::Counts RegisterFile::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

std::vector<Bytes> RegisterFile::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

} // namespace kalv::sim
