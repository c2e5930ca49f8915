/*
 * Encodes colon records and computes the CRC. ColonLineParser collects the characters between ':'
 * and CR LF across feed calls, and finishLine decodes and checks each line. Good payloads wait in
 * done_ until feed hands them back.
 */
#include "tools/sim/colon_codec.h"

namespace kalv::sim {

namespace {
const char kHex[] = "0123456789ABCDEF";

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

std::string encodeColonRecord(const Bytes& payload) {
    std::string out = ":";
    unsigned sum = 0;
    auto put = [&](std::uint8_t b) {
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    };
    for (std::uint8_t b : payload) {
        put(b);
        sum += b;
    }
    // This byte makes the sum of payload and checksum 0 modulo 256. For example, payload 01 02
    // sums to 3, so the checksum is FD.
    put(std::uint8_t((0x100 - (sum & 0xFF)) & 0xFF));
    out += "\r\n";
    return out;
}

std::uint16_t crc16(const std::uint8_t* data, std::size_t size) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return crc;
}

void ColonLineParser::finishLine() {
    // line_ holds the characters between ':' and CR LF.
    inLine_ = false;
    // The line needs at least three bytes, counting the checksum. An odd character count cannot
    // split into hex pairs.
    if (line_.size() < 6 || line_.size() % 2 != 0) {
        ++rejected_;
        return;
    }
    Bytes bytes;
    unsigned sum = 0;
    for (std::size_t i = 0; i < line_.size(); i += 2) {
        const int hi = hexValue(line_[i]);
        const int lo = hexValue(line_[i + 1]);
        if (hi < 0 || lo < 0) {
            ++rejected_;
            return;
        }
        bytes.push_back(std::uint8_t(hi * 16 + lo));
        sum += bytes.back();
    }
    // The checksum byte was summed with the rest, so a good line totals 0. pop_back then removes
    // the checksum from the payload.
    if ((sum & 0xFF) != 0) {
        ++rejected_;
        return;
    }
    bytes.pop_back();
    done_.push_back(std::move(bytes));
}

std::vector<Bytes> ColonLineParser::feed(const std::string& bytes) {
    for (char c : bytes) {
        if (c == ':') {
            // A ':' inside an unfinished line rejects that line and starts a new one.
            if (inLine_)
                ++rejected_;
            inLine_ = true;
            line_.clear();
        } else if (!inLine_) {
            continue;
        } else if (c == '\n' && !line_.empty() && line_.back() == '\r') {
            line_.pop_back();
            finishLine();
        } else if (line_.size() < 4096) {
            line_ += c;
        } else {
            // An over-long line is rejected, and everything up to the next ':' is ignored.
            inLine_ = false;
            ++rejected_;
        }
    }
    std::vector<Bytes> out;
    out.swap(done_);
    return out;
}

} // namespace kalv::sim
