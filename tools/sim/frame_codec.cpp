/*
 * Builds frames and parses them back. FrameParser keeps a partial frame in pending_ between feed
 * calls, so a frame split across reads is still assembled.
 */
#include "tools/sim/frame_codec.h"

namespace kalv::sim {

std::string encodeFrame(char letter, const std::string& data) {
    unsigned sum = static_cast<unsigned char>(letter);
    for (unsigned char c : data)
        sum += c;
    std::string out;
    out += '\x02';
    out += letter;
    out += data;
    out += '\x03';
    out += static_cast<char>(sum & 0xFF);
    return out;
}

std::vector<Frame> FrameParser::feed(const std::string& bytes) {
    std::vector<Frame> frames;
    for (char c : bytes) {
        // The byte after ETX is always taken as the checksum of the letter plus data. A mismatched
        // or empty frame is dropped, and the parser waits for the next STX.
        if (wantChecksum_) {
            unsigned sum = 0;
            for (unsigned char p : pending_)
                sum += p;
            if (!pending_.empty() && (sum & 0xFF) == static_cast<unsigned char>(c))
                frames.push_back({pending_[0], pending_.substr(1)});
            pending_.clear();
            inFrame_ = wantChecksum_ = false;
        } else if (!inFrame_) {
            if (c == '\x02') {
                inFrame_ = true;
                pending_.clear();
            }
        } else if (c == '\x03') {
            wantChecksum_ = true;
        } else if (pending_.size() < 4096) {
            pending_ += c;
        } else {
            // An over-long frame is abandoned, and bytes up to the next STX are skipped.
            inFrame_ = false;
            pending_.clear();
        }
    }
    return frames;
}

} // namespace kalv::sim
