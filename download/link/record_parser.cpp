/*
 * Turns one colon line into bytes and calls the handler registered for its command code.
 * ParseRecord decodes into a fixed buffer owned by RecordDispatch. HandleRecord reuses that buffer
 * for every line, so the pointer a handler receives is overwritten by the next parsed line.
 */
#include "download/link/record_parser.h"

#include "download/link/byte_helpers.h"

namespace kalv::download {

std::size_t ParseRecord(std::span<const std::uint8_t> line, std::uint8_t* out,
                        std::size_t capacity) {
    const std::size_t length = line.size();
    if (length < 5 || line[0] != ':' || line[length - 2] != '\r' || line[length - 1] != '\n')
        return 0;
    // The leading ':' and the CR LF are not digits. Example: ":0103FC\r\n" has length 9, 6 digits,
    // n = 3 bytes.
    const std::size_t digits = length - 3;
    if (digits % 2 != 0)
        return 0;
    const std::size_t n = digits / 2;
    if (n < 3 || n > capacity)
        return 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto* pair = reinterpret_cast<const char*>(line.data() + 1 + 2 * i);
        if (!IsHexDigit(std::uint8_t(pair[0])) || !IsHexDigit(std::uint8_t(pair[1])))
            return 0;
        out[i] = HexToByte(pair);
    }
    // The last decoded byte must equal the checksum computed over the n-1 bytes before it.
    if (CalcRecordChecksum(out, n - 1) != out[n - 1])
        return 0;
    return n;
}

void RecordDispatch::setHandler(std::uint8_t code, ReplyHandler handler) {
    handlers_[code] = std::move(handler);
}

bool RecordDispatch::HandleRecord(std::span<const std::uint8_t> line) {
    const std::size_t n = ParseRecord(line, nRecvData.data(), nRecvData.size());
    if (n == 0)
        return false;
    // Byte 1 is the command code; as a uint8_t it always falls within the 256 handler slots.
    const auto& handler = handlers_[nRecvData[1]];
    if (!handler)
        return false;
    handler(nRecvData.data(), n);
    return true;
}

} // namespace kalv::download
