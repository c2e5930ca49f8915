#pragma once
// The controller's serial frame, encoded and decoded by the simulator on its
// own: STX, letter, data, ETX, checksum (letter + data, modulo 256).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kalv::sim {

struct Frame {
    char letter = 0;
    std::string data;
    bool operator==(const Frame&) const = default;
};

std::string encodeFrame(char letter, const std::string& data);

// Splits a byte stream into frames; bytes outside frames and frames with a
// wrong checksum are skipped.
class FrameParser {
public:
    std::vector<Frame> feed(const std::string& bytes);

private:
    std::string pending_;
    bool inFrame_ = false;
    bool wantChecksum_ = false;
};

} // namespace kalv::sim
