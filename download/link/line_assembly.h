#pragma once
// Assembles colon lines from received bytes, across reads.
//
// ':' opens a line (a ':' inside a line starts it again), LF right after CR
// closes it. Bytes outside a line are ignored. A line that holds anything but
// hex digits between ':' and CR LF, or whose 2048th byte is not its closing LF,
// is dropped, and the bytes up to the next ':' are ignored.
#include "download/link/colon_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kalv::download {

class LineAssembly {
public:
    // Takes one byte; true when it closed a line, which line() then holds
    // (from ':' to LF) until the next byte.
    bool PushByte(std::uint8_t ch);

    std::span<const std::uint8_t> line() const { return {nRecvBuff.data(), lineLength_}; }

    // Feeds bytes in order and calls onLine(line) for each closed line.
    template <typename OnLine> void Feed(std::span<const std::uint8_t> bytes, OnLine&& onLine) {
        for (std::uint8_t ch : bytes)
            if (PushByte(ch))
                onLine(line());
    }

    // Start of a session: no line open, previous byte 0.
    void Reset() { *this = LineAssembly{}; }

private:
    void drop() {
        inLine_ = false;
        count_ = 0;
    }

    std::array<std::uint8_t, kRecordBufferSize> nRecvBuff{};
    std::size_t count_ = 0;
    std::size_t lineLength_ = 0;
    bool inLine_ = false;
    std::uint8_t previous_ = 0;
};

} // namespace kalv::download
