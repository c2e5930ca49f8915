#pragma once
// Colon records of the settings pages' tests, written by the simulator's own
// encoder so that a fault in the page's codec cannot hide itself.
#include "tools/sim/colon_codec.h"

#include <string>
#include <vector>

namespace kalv::test {

// The record of a request payload on the wire.
inline std::string Wire(const std::vector<std::uint8_t>& payload) {
    return kalv::sim::encodeColonRecord(payload);
}

// A reply line as the controller writes it.
inline std::vector<std::uint8_t> ReplyLine(const kalv::sim::Bytes& payload) {
    const std::string line = kalv::sim::encodeColonRecord(payload);
    return {line.begin(), line.end()};
}

} // namespace kalv::test
