#pragma once
// Decodes and checks one assembled colon line and dispatches it by its
// command code to the page's reply handlers.
#include "download/link/colon_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace kalv::download {

// Decodes a line (':' hex pairs CR LF) into out: the payload, then its checksum
// byte. Returns the count n of decoded bytes, or 0 when the line is dropped:
// no leading ':', no CR LF end, anything but an even number of hex digits,
// fewer than 3 bytes (address, code, checksum), more than capacity, or a
// checksum that does not match.
std::size_t ParseRecord(std::span<const std::uint8_t> line, std::uint8_t* out,
                        std::size_t capacity);

// A reply handler gets the decoded bytes and their count n (the checksum byte
// included): byte 1 is the command code, the first field is at index 2.
using ReplyHandler = std::function<void(const std::uint8_t* nRecvData, std::size_t n)>;

class RecordDispatch {
public:
    void setHandler(std::uint8_t code, ReplyHandler handler);

    // Parses one line and calls the handler of its command code; a dropped line
    // and a code without handler do nothing. True when a handler ran.
    bool HandleRecord(std::span<const std::uint8_t> line);

private:
    std::array<ReplyHandler, 256> handlers_{};
    std::array<std::uint8_t, kRecordBufferSize> nRecvData{};
};

} // namespace kalv::download
