#include "tools/sim/bootloader_sim.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kalv::sim {

namespace {

constexpr std::uint8_t kAddress = 0x01;
constexpr unsigned kBootSpeed = 115200;
constexpr unsigned kAppSpeed = 57600;
// One character on the wire at 115200 baud: start bit, 8 data bits, stop bit.
constexpr std::chrono::nanoseconds kCharTime{1'000'000'000LL * 10 / kBootSpeed};

void putU32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

std::uint32_t getU32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
           std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Sleeps until the time point with a short spin at the end, so that the pacing
// does not add the scheduler's lateness to every character on the wire.
void sleepPrecisely(std::chrono::steady_clock::time_point until) {
    constexpr auto spin = std::chrono::microseconds(300);
    if (until - std::chrono::steady_clock::now() > spin)
        std::this_thread::sleep_until(until - spin);
    while (std::chrono::steady_clock::now() < until) {
    }
}

} // namespace

BootloaderSimulator::BootloaderSimulator(SimLink link, BootloaderOptions options)
    : link_(link), options_(std::move(options)) {
    if (link_ == SimLink::Pty) {
        pty_ = std::make_unique<PtyPair>();
        return;
    }
    bootPhase_ = true;
    report_.bootPhase = true;
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(std::uint16_t(options_.tcpPort));
    socklen_t len = sizeof addr;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 2) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("bootloader simulator: cannot listen on loopback");
    tcpPort_ = ntohs(addr.sin_port);
}

BootloaderSimulator::~BootloaderSimulator() {
    stop();
    if (peer_ >= 0)
        ::close(peer_);
    if (listener_ >= 0)
        ::close(listener_);
}

std::string BootloaderSimulator::devicePath() const {
    return pty_ ? pty_->slavePath() : std::string();
}

unsigned BootloaderSimulator::lineSpeed() const {
    return pty_ ? pty_->lineSpeed() : 0;
}

void BootloaderSimulator::start() {
    if (running_.exchange(true))
        return;
    thread_ = std::thread([this] { run(); });
}

void BootloaderSimulator::stop() {
    if (!running_.exchange(false))
        return;
    if (thread_.joinable())
        thread_.join();
}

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
    return changed_.wait_for(lock, deadline, [&] { return condition(report_); });
}

int BootloaderSimulator::ioFd() const {
    return pty_ ? pty_->masterFd() : peer_;
}

void BootloaderSimulator::writeAll(const std::string& bytes, bool bestEffort) {
    if (options_.paceLineRate && bootPhase_) {
        // The reply takes its time on the wire before the program has it.
        const auto now = Clock::now();
        wireFreeAt_ = std::max(now, wireFreeAt_) + kCharTime * bytes.size();
        sleepPrecisely(wireFreeAt_);
    }
    std::size_t done = 0;
    // A reader that takes nothing for a while (no program on the port) must not
    // hold the simulator up: the rest of the bytes is dropped.
    const auto giveUp = Clock::now() + std::chrono::milliseconds(bestEffort ? 0 : 2000);
    while (done < bytes.size()) {
        const int fd = ioFd();
        if (fd < 0)
            return;
        const ssize_t n = pty_ ? ::write(fd, bytes.data() + done, bytes.size() - done)
                               : ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += std::size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR) && Clock::now() < giveUp) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 20);
        } else {
            return;
        }
    }
}

void BootloaderSimulator::reply(const Bytes& payload, bool corrupt) {
    std::string record = encodeColonRecord(payload);
    update([&](BootloaderReport& r) { r.charsInTransfer += record.size(); });
    if (options_.fillerBeforeReplies > 0)
        record.insert(0, std::size_t(options_.fillerBeforeReplies), '~');
    if (corrupt)
        record[record.size() - 3] = record[record.size() - 3] == '0' ? '1' : '0';
    writeAll(record);
}

void BootloaderSimulator::hangUp() {
    if (pty_) {
        pty_->hangUp();
    } else if (peer_ >= 0) {
        linger l{1, 0}; // a reset, as when the device restarts
        ::setsockopt(peer_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(peer_);
        peer_ = -1;
    }
    update([](BootloaderReport& r) { r.disconnected = true; });
}

void BootloaderSimulator::streamStatus() {
    if (!pty_ || bootPhase_ || options_.statusPeriodMs <= 0)
        return;
    const auto now = Clock::now();
    if (now < nextStatus_)
        return;
    nextStatus_ = now + std::chrono::milliseconds(options_.statusPeriodMs);
    writeAll(encodeFrame('R', "0543005430012000250001000") + encodeFrame('K', "0000000000000000") +
                 encodeFrame('U', "1111000000000000"),
             true);
}

void BootloaderSimulator::eraseFor(int ms) {
    // The device is busy erasing its flash: whatever arrives meanwhile is lost.
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    char buffer[4096];
    while (running_ && Clock::now() < end) {
        const int fd = ioFd();
        if (fd < 0)
            return;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                update([&](BootloaderReport& r) { r.droppedWhileErasing += int(n); });
        }
    }
}

void BootloaderSimulator::handleFrame(const Frame& frame) {
    if (frame.letter != 'P' || frame.data != "QMRB")
        return;
    const unsigned speed = lineSpeed();
    update([&](BootloaderReport& r) {
        ++r.enterFrames;
        r.enterFrameSpeed = speed;
    });
    if (link_ == SimLink::Tcp || bootPhase_)
        return;
    if (options_.corruptEnterAnswer) {
        std::string damaged = encodeFrame('P', options_.enterAnswer);
        damaged.back() = char(damaged.back() - 1);
        writeAll(damaged);
    }
    writeAll(encodeFrame('P', options_.enterAnswer));
    if (options_.enterAnswer == "1") {
        bootPhase_ = true;
        update([](BootloaderReport& r) { r.bootPhase = true; });
    }
}

void BootloaderSimulator::handleBlock(const Bytes& p) {
    const std::uint32_t address = getU32(p, 2);
    const int size = p[6] << 8 | p[7];
    if (p.size() != std::size_t(8 + size) || size < 1 || size > 100) {
        update([](BootloaderReport& r) { ++r.protocolErrors; });
        return;
    }
    const bool repeat = lastAddress_ && address == *lastAddress_ && size == lastSize_;
    if (address != nextAddress_ && !repeat) {
        update([](BootloaderReport& r) { ++r.protocolErrors; });
        return;
    }
    int index = 0;
    update([&](BootloaderReport& r) {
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
        index = r.blocks - 1;
    });
    if (!repeat) {
        lastAddress_ = address;
        lastSize_ = size;
        nextAddress_ = address + std::uint32_t(size);
    }
    if (options_.disconnectAfterBlocks >= 0 && index + 1 >= options_.disconnectAfterBlocks) {
        hangUp();
        return;
    }
    if (!repeat && index == options_.dropAckOfBlock && !droppedOnce_) {
        droppedOnce_ = true;
        return;
    }
    const bool corrupt = !repeat && index == options_.corruptAckOfBlock && !corruptedOnce_;
    corruptedOnce_ = corruptedOnce_ || corrupt;
    reply({kAddress, 0xA7}, corrupt);
    ackWrittenAt_ = Clock::now();
}

void BootloaderSimulator::handleRecord(const Bytes& p) {
    if (p.size() < 2) {
        update([](BootloaderReport& r) { ++r.protocolErrors; });
        return;
    }
    if (pty_ && lineSpeed() != kBootSpeed) {
        update([](BootloaderReport& r) { ++r.wrongSpeedRecords; });
        return;
    }
    const std::uint8_t code = p[1];
    if (options_.silent) {
        if (code == 0x13)
            update([](BootloaderReport& r) { ++r.infoRequests; });
        return;
    }
    switch (code) {
    case 0x13: {
        update([](BootloaderReport& r) { ++r.infoRequests; });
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
        reply({kAddress, 0xA6});
        break;
    case 0x17:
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
            result = !r.verified ? 2 : options_.nameMismatch ? 1 : 0;
            r.endResult = result;
        });
        if (result == 0) {
            const auto done = report();
            options_.storedLength = done.announcedLength;
            options_.storedCrc = done.announcedCrc;
        }
        reply({kAddress, 0xA8, std::uint8_t(result)});
        update([](BootloaderReport& r) { r.resultAt = Clock::now(); });
        break;
    }
    case 0x19:
        update([](BootloaderReport& r) { ++r.stops; });
        reply({kAddress, 0xA9});
        break;
    case 0xA2:
        update([&](BootloaderReport& r) { r.requestAnswers.push_back(p.size() > 2 ? p[2] : -1); });
        break;
    default:
        update([](BootloaderReport& r) { ++r.protocolErrors; });
        break;
    }
}

void BootloaderSimulator::handleBytes(const std::string& bytes, Clock::time_point readAt) {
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
    update([&](BootloaderReport& r) { r.rejectedLines = lines_.rejected(); });
    for (const Bytes& p : records) {
        if (ioFd() < 0)
            return;
        handleRecord(p);
    }
}

void BootloaderSimulator::acceptPending() {
    if (listener_ < 0 || peer_ >= 0)
        return;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    peer_ = fd;
    lines_ = ColonLineParser();
    frames_ = FrameParser();
}

void BootloaderSimulator::pollOnce() {
    pollfd fds[2];
    int count = 0;
    const int fd = ioFd();
    if (fd >= 0)
        fds[count++] = {fd, POLLIN, 0};
    if (listener_ >= 0 && peer_ < 0)
        fds[count++] = {listener_, POLLIN, 0};
    if (count == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return;
    }
    if (::poll(fds, nfds_t(count), 5) <= 0)
        return;
    if (fd >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            handleBytes(std::string(buffer, std::size_t(n)), Clock::now());
        } else if (!pty_ && (n == 0 || (errno != EAGAIN && errno != EINTR))) {
            ::close(peer_); // the program closed its end; wait for the next one
            peer_ = -1;
        } else if (pty_ && n < 0 && errno == EIO) {
            // No program holds the slave at the moment (it closes and reopens
            // the port at the switch): wait a little instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (listener_ >= 0 && peer_ < 0)
        acceptPending();
}

void BootloaderSimulator::run() {
    nextStatus_ = Clock::now();
    while (running_) {
        streamStatus();
        pollOnce();
    }
}

} // namespace kalv::sim
