#pragma once
// Colon records as the simulated boot-loader writes and reads them, written
// apart from the download tool's own helpers: ':' then the payload as upper-case
// hex pairs, the checksum (two's complement of the byte sum), CR LF.
#include <cstdint>
#include <string>
#include <vector>

namespace kalv::sim {

using Bytes = std::vector<std::uint8_t>;

std::string encodeColonRecord(const Bytes& payload);

// CRC-16 with polynomial 0xA001 (reflected 0x8005), start 0xFFFF, no final XOR.
std::uint16_t crc16(const std::uint8_t* data, std::size_t size);

// Cuts a byte stream into colon lines and returns the payloads of the lines
// whose checksum holds; other lines are counted in rejected().
class ColonLineParser {
public:
    std::vector<Bytes> feed(const std::string& bytes);
    int rejected() const { return rejected_; }

private:
    void finishLine();

    std::string line_;
    bool inLine_ = false;
    int rejected_ = 0;
    std::vector<Bytes> done_;
};

} // namespace kalv::sim
