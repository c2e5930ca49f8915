#pragma once
// The colon record: ':' then the payload bytes as pairs of upper-case hex
// digits, the checksum byte the same way, then CR LF. The payload starts with
// the address byte and the command code; multi-byte fields are big-endian.
#include <cstddef>
#include <cstdint>

namespace kalv::download {

constexpr std::uint8_t DEVICE_ADDRESS = 0x01;

// Every buffer of the record mechanism: the transmit ring, a received line.
constexpr std::size_t kRecordBufferSize = 2048;

// Characters of the record of n payload bytes.
constexpr std::size_t RecordLength(std::size_t n) {
    return 2 * n + 5;
}

// Two's complement of the 8-bit sum of the payload: payload and checksum add to 0.
std::uint8_t CalcRecordChecksum(const std::uint8_t* payload, std::size_t n);

// Writes the record of the payload into out; returns its length, or 0 when it
// does not fit into capacity.
std::size_t EncodeRecord(const std::uint8_t* payload, std::size_t n, char* out,
                         std::size_t capacity);

} // namespace kalv::download
