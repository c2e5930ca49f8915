/*
 * Simulates the device's boot-loader on a worker thread over a pseudo-terminal or TCP endpoint.
 * run alternates periodic status frames with polling for bytes. Before the boot phase, letter
 * frames are parsed and a 'P' "QMRB" frame can switch into it, while a TCP link starts already in
 * it. In the boot phase, colon records drive the info, image-announce, block, end, stop and answer
 * codes. Every observation goes into report_ through update, which takes mutex_ and wakes
 * waitUntil. Pacing, address tracking and the fault options are used by the worker thread.
 */
#include "tools/sim/bootloader_sim.h"

#include <thread>

namespace kalv::sim {

namespace {

// Every reply starts with this address byte.
constexpr std::uint8_t kAddress = 0x01;
constexpr unsigned kBootSpeed = 115200;
// One character on the wire at 115200 baud: start bit, 8 data bits, stop bit.
constexpr std::chrono::nanoseconds kCharTime{1'000'000'000LL * 10 / kBootSpeed};

// Big-endian: 0x00012345 is pushed as 00 01 23 45.
void putU32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

// Reads four bytes big-endian from at. Callers first check that the payload holds at least at+4
// bytes.
std::uint32_t getU32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
           std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Sleeps until the time point with a short spin at the end, so that the pacing
// does not add the scheduler's lateness to every character on the wire.
void sleepPrecisely(std::chrono::steady_clock::time_point until) {
    // Sleeps until 300 us before the deadline, then busy-waits the rest.
    constexpr auto spin = std::chrono::microseconds(300);
    if (until - std::chrono::steady_clock::now() > spin)
        std::this_thread::sleep_until(until - spin);
    while (std::chrono::steady_clock::now() < until) {
    }
}

} // namespace

// A TCP link has no frame step, so it starts in the boot phase and reports that from the start.
BootloaderSimulator::BootloaderSimulator(SimLink link, BootloaderOptions options)
    : link_(link), options_(std::move(options)), endpoint_(link, options_.tcpPort) {
    if (link_ == SimLink::Tcp) {
        bootPhase_ = true;
        report_.bootPhase = true;
    }
}

BootloaderSimulator::~BootloaderSimulator() {
    stop();
}

std::string BootloaderSimulator::devicePath() const {
    return endpoint_.devicePath();
}

unsigned BootloaderSimulator::lineSpeed() const {
    return endpoint_.lineSpeed();
}

void BootloaderSimulator::start() {
    // exchange makes a second start do nothing, so only one worker thread is ever made.
    if (running_.exchange(true))
        return;
    thread_ = std::thread([this] { run(); });
}

void BootloaderSimulator::stop() {
    // Only the call that moves running_ from true to false joins, which lets the destructor call
    // stop again without harm.
    if (!running_.exchange(false))
        return;
    if (thread_.joinable())
        thread_.join();
}

// Changes the report under the lock and notifies after releasing it, so woken waiters do not block
// again on mutex_.
template <typename F> void BootloaderSimulator::update(F f) {
    {
        std::lock_guard lock(mutex_);
        f(report_);
    }
    changed_.notify_all();
}

BootloaderReport BootloaderSimulator::report() const {
    std::lock_guard lock(mutex_);
    return report_;
}

std::string BootloaderSimulator::rawReceived() const {
    std::lock_guard lock(mutex_);
    return raw_;
}

bool BootloaderSimulator::waitUntil(const std::function<bool(const BootloaderReport&)>& condition,
                                    std::chrono::milliseconds deadline) const {
    std::unique_lock lock(mutex_);
    // Returns the condition's final value, false if it still fails at the deadline.
    return changed_.wait_for(lock, deadline, [&] { return condition(report_); });
}

void BootloaderSimulator::writeAll(const std::string& bytes, bool bestEffort) {
    if (options_.paceLineRate && bootPhase_) {
        // The reply takes its time on the wire before the program has it.
        const auto now = Clock::now();
        // The wire is busy until the later of now and the end of the previous write, plus this
        // write's characters. A 9-character ack takes about 781 us.
        wireFreeAt_ = std::max(now, wireFreeAt_) + kCharTime * bytes.size();
        sleepPrecisely(wireFreeAt_);
    }
    // A reader that takes nothing for a while (no program on the port) must not
    // hold the simulator up: the rest of the bytes is dropped.
    endpoint_.write(bytes, bestEffort ? 0 : 2000);
}

void BootloaderSimulator::reply(const Bytes& payload, bool corrupt) {
    std::string record = encodeColonRecord(payload);
    // Counts the record's length before any filler is added, so filler is not counted in the
    // transfer.
    update([&](BootloaderReport& r) { r.charsInTransfer += record.size(); });
    if (options_.fillerBeforeReplies > 0)
        record.insert(0, std::size_t(options_.fillerBeforeReplies), '~');
    if (corrupt)
        record[record.size() - 3] = record[record.size() - 3] == '0' ? '1' : '0';
    writeAll(record);
}

void BootloaderSimulator::hangUp() {
    endpoint_.hangUp();
    update([](BootloaderReport& r) { r.disconnected = true; });
}

void BootloaderSimulator::streamStatus() {
    // Status frames go only over the pseudo-terminal, before the boot phase, and when a period is
    // set.
    if (link_ != SimLink::Pty || bootPhase_ || options_.statusPeriodMs <= 0)
        return;
    const auto now = Clock::now();
    if (now < nextStatus_)
        return;
    nextStatus_ = now + std::chrono::milliseconds(options_.statusPeriodMs);
    // Sent best-effort, so a port with no reader drops them instead of delaying the loop.
    writeAll(encodeFrame('R', "0543005430012000250001000") + encodeFrame('K', "0000000000000000") +
                 encodeFrame('U', "1111000000000000"),
             true);
}

void BootloaderSimulator::eraseFor(int ms) {
    // The device is busy erasing its flash: whatever arrives meanwhile is lost.
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    // Ends early when the simulator stops or the endpoint closes. The 5 ms polls only count the
    // bytes that are thrown away.
    while (running_ && Clock::now() < end && endpoint_.isOpen()) {
        const std::size_t n = endpoint_.poll(5).size();
        if (n > 0)
            update([&](BootloaderReport& r) { r.droppedWhileErasing += int(n); });
    }
}

void BootloaderSimulator::handleFrame(const Frame& frame) {
    // Any other frame is ignored.
    if (frame.letter != 'P' || frame.data != "QMRB")
        return;
    const unsigned speed = lineSpeed();
    // The entry request is counted, with the line speed it came at, even when it will not be
    // answered below.
    update([&](BootloaderReport& r) {
        ++r.enterFrames;
        r.enterFrameSpeed = speed;
    });
    if (link_ == SimLink::Tcp || bootPhase_)
        return;
    // Sends a copy with its last character lowered by one, and then the correct answer.
    if (options_.corruptEnterAnswer) {
        std::string damaged = encodeFrame('P', options_.enterAnswer);
        damaged.back() = char(damaged.back() - 1);
        writeAll(damaged);
    }
    writeAll(encodeFrame('P', options_.enterAnswer));
    // Only the answer "1" switches to the boot phase. Any other answer leaves the device reading
    // frames.
    if (options_.enterAnswer == "1") {
        bootPhase_ = true;
        update([](BootloaderReport& r) { r.bootPhase = true; });
    }
}

void BootloaderSimulator::handleBlock(const Bytes& p) {
    // Layout: p[2..5] address, p[6..7] data size, then the data. A 100-byte block makes p 108
    // bytes long.
    const std::uint32_t address = getU32(p, 2);
    const int size = p[6] << 8 | p[7];
    if (p.size() != std::size_t(8 + size) || size < 1 || size > 100) {
        update([](BootloaderReport& r) { ++r.protocolErrors; });
        return;
    }
    // The same address and size as the last accepted block count as a resend. The data is written
    // again, and the block is acked without counting a new block.
    const bool repeat = lastAddress_ && address == *lastAddress_ && size == lastSize_;
    // A new block must start where the last one ended, beginning at kImageBase after an
    // announcement.
    if (address != nextAddress_ && !repeat) {
        update([](BootloaderReport& r) { ++r.protocolErrors; });
        return;
    }
    int index = 0;
    update([&](BootloaderReport& r) {
        // Grows the image to cover the block, filling any gap with 0xFF.
        const std::size_t offset = address - kImageBase;
        if (r.image.size() < offset + std::size_t(size))
            r.image.resize(offset + std::size_t(size), 0xFF);
        std::copy(p.begin() + 8, p.end(), r.image.begin() + long(offset));
        if (repeat) {
            ++r.repeatedBlocks;
        } else {
            ++r.blocks;
            r.blockAddresses.push_back(address);
            r.blockSizes.push_back(size);
        }
        // Zero-based index of the latest new block. For a resend, this is the block being resent.
        index = r.blocks - 1;
    });
    if (!repeat) {
        lastAddress_ = address;
        lastSize_ = size;
        nextAddress_ = address + std::uint32_t(size);
    }
    // A negative setting turns this off. With N=3, the link hangs up right after the third block,
    // before it is acked.
    if (options_.disconnectAfterBlocks >= 0 && index + 1 >= options_.disconnectAfterBlocks) {
        hangUp();
        return;
    }
    // Drops the ack of that block once. Its resend counts as a repeat and is acked.
    if (!repeat && index == options_.dropAckOfBlock && !droppedOnce_) {
        droppedOnce_ = true;
        return;
    }
    // Corrupts the ack of one block once, in the same way.
    const bool corrupt = !repeat && index == options_.corruptAckOfBlock && !corruptedOnce_;
    corruptedOnce_ = corruptedOnce_ || corrupt;
    reply({kAddress, 0xA7}, corrupt);
    // Start time for the turnaround that handleBytes measures on the next read.
    ackWrittenAt_ = Clock::now();
}

void BootloaderSimulator::handleRecord(const Bytes& p) {
    if (p.size() < 2) {
        update([](BootloaderReport& r) { ++r.protocolErrors; });
        return;
    }
    // A record arriving at the wrong line speed is counted and otherwise ignored.
    if (link_ == SimLink::Pty && lineSpeed() != kBootSpeed) {
        update([](BootloaderReport& r) { ++r.wrongSpeedRecords; });
        return;
    }
    const std::uint8_t code = p[1];
    // A silent device still counts info requests but answers nothing.
    if (options_.silent) {
        if (code == 0x13)
            update([](BootloaderReport& r) { ++r.infoRequests; });
        return;
    }
    switch (code) {
    case 0x13: {
        update([](BootloaderReport& r) { ++r.infoRequests; });
        // Answer A3: stored length as 4 bytes, then the CRC as 2 bytes, high byte first.
        Bytes answer{kAddress, 0xA3};
        putU32(answer, options_.storedLength);
        answer.push_back(std::uint8_t(options_.storedCrc >> 8));
        answer.push_back(std::uint8_t(options_.storedCrc));
        reply(answer);
        break;
    }
    case 0x16:
        if (p.size() < 8) {
            update([](BootloaderReport& r) { ++r.protocolErrors; });
            return;
        }
        // A new announcement resets the whole transfer. The character count restarts with this
        // record.
        update([&](BootloaderReport& r) {
            ++r.imageInfos;
            r.announcedLength = getU32(p, 2);
            r.announcedCrc = std::uint16_t(p[6] << 8 | p[7]);
            r.image.clear();
            r.blockAddresses.clear();
            r.blockSizes.clear();
            r.blocks = 0;
            r.verified = false;
            r.announcedAt = Clock::now();
            r.charsInTransfer = encodeColonRecord(p).size();
        });
        nextAddress_ = kImageBase;
        lastAddress_.reset();
        if (options_.eraseMs > 0)
            eraseFor(options_.eraseMs);
        // The ack comes only after any simulated erase.
        reply({kAddress, 0xA6});
        break;
    case 0x17:
        // The record is counted before the size check, so a short block is still counted in the
        // transfer.
        update([&](BootloaderReport& r) { r.charsInTransfer += encodeColonRecord(p).size(); });
        if (p.size() < 8) {
            update([](BootloaderReport& r) { ++r.protocolErrors; });
            return;
        }
        handleBlock(p);
        break;
    case 0x18: {
        int result = 0;
        update([&](BootloaderReport& r) {
            ++r.ends;
            r.charsInTransfer += encodeColonRecord(p).size();
            r.verified = r.image.size() == r.announcedLength &&
                         crc16(r.image.data(), r.image.size()) == r.announcedCrc;
            // 2 when the length or CRC does not match, 1 for a name mismatch on a verified image,
            // otherwise 0.
            result = !r.verified ? 2 : options_.nameMismatch ? 1 : 0;
            r.endResult = result;
        });
        // On success, the next 0x13 answer reports the new firmware.
        if (result == 0) {
            const auto done = report();
            options_.storedLength = done.announcedLength;
            options_.storedCrc = done.announcedCrc;
        }
        reply({kAddress, 0xA8, std::uint8_t(result)});
        update([](BootloaderReport& r) { r.resultAt = Clock::now(); });
        if (options_.hangUpAfterResult)
            hangUp();
        break;
    }
    case 0x19:
        update([](BootloaderReport& r) { ++r.stops; });
        reply({kAddress, 0xA9});
        break;
    case 0xA2:
        // Logs the answer byte, or -1 if there is none. No reply is sent.
        update([&](BootloaderReport& r) { r.requestAnswers.push_back(p.size() > 2 ? p[2] : -1); });
        break;
    default:
        update([](BootloaderReport& r) { ++r.protocolErrors; });
        break;
    }
}

void BootloaderSimulator::handleBytes(const std::string& bytes, Clock::time_point readAt) {
    // Measured only for the first read after an ack, because the mark is cleared next.
    update([&](BootloaderReport& r) {
        if (ackWrittenAt_)
            r.turnaroundsUs.push_back(
                std::chrono::duration<double, std::micro>(readAt - *ackWrittenAt_).count());
    });
    ackWrittenAt_.reset();
    {
        std::lock_guard lock(mutex_);
        raw_ += bytes;
    }
    if (options_.paceLineRate && bootPhase_) {
        // The bytes are on the wire for their characters' time before the device has them.
        wireFreeAt_ = std::max(readAt, wireFreeAt_) + kCharTime * bytes.size();
        sleepPrecisely(wireFreeAt_);
    }
    // Before the switch only frames count; the boot-loader reads only records
    // (over TCP both may come in one batch).
    const bool wasBoot = bootPhase_;
    if (!wasBoot || link_ == SimLink::Tcp)
        for (const Frame& f : frames_.feed(bytes))
            handleFrame(f);
    if (!wasBoot)
        return;
    const auto records = lines_.feed(bytes);
    // Copies the parser's running count of rejected lines.
    update([&](BootloaderReport& r) { r.rejectedLines = lines_.rejected(); });
    for (const Bytes& p : records) {
        // Stops mid-batch once hangUp has closed the link.
        if (!endpoint_.isOpen())
            return;
        handleRecord(p);
    }
}

void BootloaderSimulator::pollOnce() {
    const std::string bytes = endpoint_.poll(5);
    // A changed connection count means a new client. The parsers are reset so half a line from the
    // old one is dropped.
    if (endpoint_.connections() != seenConnections_) {
        // A new connection starts outside a line and a frame.
        seenConnections_ = endpoint_.connections();
        lines_ = ColonLineParser();
        frames_ = FrameParser();
    }
    if (!bytes.empty())
        handleBytes(bytes, Clock::now());
}

void BootloaderSimulator::run() {
    // The first status burst goes out at once.
    nextStatus_ = Clock::now();
    while (running_) {
        streamStatus();
        pollOnce();
    }
}

} // namespace kalv::sim
