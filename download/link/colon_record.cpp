/*
 * Builds the colon record of a payload: the checksum byte makes payload plus checksum sum to zero
 * modulo 256, and the encoder checks the fit before writing anything.
 */
#include "download/link/colon_record.h"

#include "download/link/byte_helpers.h"

namespace kalv::download {

std::uint8_t CalcRecordChecksum(const std::uint8_t* payload, std::size_t n) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += payload[i];
    // Payload 01 03 sums to 4, giving 0xFC; a sum of 0 gives 0x100, which the cast turns into 0.
    return std::uint8_t(0x100 - (sum & 0xFF));
}

std::size_t EncodeRecord(const std::uint8_t* payload, std::size_t n, char* out,
                         std::size_t capacity) {
    // For 2 payload bytes: ':' plus 4 digits plus 2 checksum digits plus CR LF is 9 = 2*2+5.
    const std::size_t length = RecordLength(n);
    if (length > capacity)
        return 0;
    std::size_t at = 0;
    auto putByte = [&](std::uint8_t b) {
        out[at++] = NibbleToHexChar(b >> 4);
        out[at++] = NibbleToHexChar(b);
    };
    out[at++] = ':';
    for (std::size_t i = 0; i < n; ++i)
        putByte(payload[i]);
    putByte(CalcRecordChecksum(payload, n));
    out[at++] = '\r';
    out[at++] = '\n';
    return at;
}

} // namespace kalv::download
