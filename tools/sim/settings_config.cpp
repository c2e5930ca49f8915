/*
 * Builds the default configuration record and serves it through three simulator handlers. The read
 * handler can truncate its reply or hang up after it. The write handler replaces the stored record
 * under a mutex. Command-line helpers turn a dotted version and a hex string into the byte forms
 * the options hold.
 */
#include "tools/sim/settings_config.h"

#include <cctype>
#include <sstream>

namespace kalv::sim {

namespace {

void putAddress(Bytes& out, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    out.insert(out.end(), {a, b, c, d});
}

} // namespace

Bytes defaultConfigRecord() {
    const Bytes description{0x4B, 0x41, 0x4C, 0x56, 0x2D, 0x32, 0x37, 0x33, 0x30,
                            0x43, 0x20, 0xC1, 0xA4, 0xB7, 0xF9, 0xB1, 0xE2};
    // The first byte is the description's length, 17 here, which tells a reader where the fixed
    // fields after it start.
    Bytes r{std::uint8_t(description.size())};
    r.reserve(description.size() + 55); // the description and the 55 bytes around it
    r.insert(r.end(), description.begin(), description.end());
    r.push_back(0); // DHCP off
    r.insert(r.end(), {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
    putAddress(r, 192, 168, 0, 100);
    putAddress(r, 255, 255, 255, 0);
    putAddress(r, 192, 168, 0, 1);
    putAddress(r, 192, 168, 0, 10);
    r.insert(r.end(), {0x00, 60});
    putAddress(r, 192, 168, 0, 20);
    putAddress(r, 192, 168, 0, 30);
    r.push_back(0x03);
    putAddress(r, 192, 168, 0, 31);
    r.push_back(0x04);
    // Adds three empty manager slots of 5 bytes each. Without the description this makes
    // 1+1+6+16+2+4+5+5+15 = 55 bytes, so the default record is 72 bytes.
    for (int k = 2; k < 5; ++k) {
        putAddress(r, 0, 0, 0, 0);
        r.push_back(0);
    }
    return r;
}

void ConfigDevice::install(SettingsSimulator& sim) {
    sim.addHandler(0x20, [this](const Bytes&, SettingsReplier& out) {
        Bytes reply{0x01, 0xB0};
        reply.reserve(reply.size() + options_.version.size());
        reply.insert(reply.end(), options_.version.begin(), options_.version.end());
        out.reply(reply);
    });
    sim.addHandler(0x22, [this](const Bytes&, SettingsReplier& out) {
        const Bytes stored = record();
        // A big-endian 16-bit length follows the reply code, so the default 72-byte record gives
        // 0x00 0x48.
        Bytes reply{0x01, 0xB2, std::uint8_t(stored.size() >> 8), std::uint8_t(stored.size())};
        reply.reserve(reply.size() + stored.size());
        reply.insert(reply.end(), stored.begin(), stored.end());
        if (options_.truncateRead)
            reply.resize(reply.size() > 24 ? reply.size() - 20 : 4);
        out.reply(reply);
        // The hang-up comes after the reply is written, so the peer gets the reply and then loses
        // the link.
        if (options_.hangUpAfterRead)
            out.hangUp();
    });
    sim.addHandler(0x23,
                   [this](const Bytes& request, SettingsReplier& out) { onWrite(request, out); });
}

void ConfigDevice::onWrite(const Bytes& request, SettingsReplier& out) {
    if (request.size() < 4)
        return;
    // The length is read big-endian from bytes 2 and 3, after the address and code bytes.
    const std::size_t length = std::size_t(request[2]) << 8 | request[3];
    if (request.size() < 4 + length)
        return; // the device keeps what it had and does not answer
    {
        std::lock_guard lock(mutex_);
        // Only the announced length is stored, and any bytes after it are ignored. This runs under
        // the lock that record() and writes() also take.
        options_.record.assign(request.begin() + 4, request.begin() + 4 + long(length));
        ++writes_;
    }
    out.reply({0x01, 0xB3});
}

Bytes ConfigDevice::record() const {
    std::lock_guard lock(mutex_);
    return options_.record;
}

int ConfigDevice::writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

bool parseVersion(const std::string& text, std::array<std::uint8_t, 4>& out) {
    std::istringstream in(text);
    for (std::size_t i = 0; i < 4; ++i) {
        int part = -1;
        char dot = '.';
        if (!(in >> part) || part < 0 || part > 255 || (i < 3 && !(in >> dot)) || dot != '.')
            return false;
        out[i] = std::uint8_t(part);
    }
    return in.peek() == std::char_traits<char>::eof();
}

bool parseHexBytes(const std::string& text, Bytes& out) {
    out.clear();
    std::string digits;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        digits += c;
    }
    // Blanks are dropped first, so "0A 1b" and "0a1B" give the same two bytes; an odd digit count
    // fails.
    if (digits.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        out.push_back(std::uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return true;
}

} // namespace kalv::sim
