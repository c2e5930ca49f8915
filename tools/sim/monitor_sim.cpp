/*
 * Plays the controller for the monitor over a pty pair. The thread started by start polls the
 * master end, then parses, logs and answers each frame. After that it writes whichever status
 * streams are due. Setters, log readers and waitForFrames share mutex_ with that thread.
 * writeMutex_ keeps writes from sendRaw and from the thread apart. hangUp stops the thread before
 * hanging up the pty.
 */
#include "tools/sim/monitor_sim.h"

#include <cerrno>
#include <poll.h>
#include <string_view>
#include <unistd.h>

namespace kalv::sim {

bool isSettingLetter(char letter) {
    return std::string_view("ONMTJSCIGX").find(letter) != std::string_view::npos;
}

MonitorSimulator::MonitorSimulator() = default;

MonitorSimulator::~MonitorSimulator() {
    stop();
}

void MonitorSimulator::addStream(StreamSpec spec) {
    std::lock_guard lock(mutex_);
    streams_.push_back(std::move(spec));
    // A new stream is due at once, so its first frame goes out on the next pass.
    nextDue_.push_back(std::chrono::steady_clock::now());
}

void MonitorSimulator::clearStreams() {
    std::lock_guard lock(mutex_);
    streams_.clear();
    nextDue_.clear();
}

void MonitorSimulator::setAckMode(AckMode mode) {
    std::lock_guard lock(mutex_);
    ackMode_ = mode;
}

void MonitorSimulator::setBatteryRecord(std::string record18) {
    std::lock_guard lock(mutex_);
    batteryRecord_ = std::move(record18);
}

void MonitorSimulator::setHistory(HistoryPlan plan) {
    std::lock_guard lock(mutex_);
    history_ = HistoryResponder(plan);
}

void MonitorSimulator::setResponder(std::function<std::optional<std::string>(const Frame&)> r) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(r);
}

void MonitorSimulator::start() {
    // The exchange makes a second start do nothing while the thread runs.
    if (running_.exchange(true))
        return;
    thread_ = std::thread([this] { run(); });
}

void MonitorSimulator::stop() {
    // Only the call that clears running_ joins the thread. The thread notices the change after its
    // current pass.
    if (!running_.exchange(false))
        return;
    if (thread_.joinable())
        thread_.join();
}

void MonitorSimulator::hangUp() {
    stop();
    pty_.hangUp();
}

void MonitorSimulator::writeAll(const std::string& bytes) {
    std::lock_guard lock(writeMutex_);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const int fd = pty_.masterFd();
        // Once there is no master descriptor, as after hangUp, the rest of the bytes is dropped.
        if (fd < 0)
            return;
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += std::size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 20);
        } else {
            return;
        }
    }
}

void MonitorSimulator::sendRaw(const std::string& bytes) {
    writeAll(bytes);
}

std::vector<Frame> MonitorSimulator::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::string MonitorSimulator::rawReceived() const {
    std::lock_guard lock(mutex_);
    return raw_;
}

bool MonitorSimulator::waitForFrames(std::size_t n, std::chrono::milliseconds deadline) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, deadline, [&] { return received_.size() >= n; });
}

void MonitorSimulator::answer(const Frame& frame) {
    std::function<std::optional<std::string>(const Frame&)> responder;
    AckMode mode;
    std::string battery;
    {
        std::lock_guard lock(mutex_);
        responder = responder_;
        mode = ackMode_;
        battery = batteryRecord_;
    }
    if (responder) {
        if (auto reply = responder(frame)) {
            writeAll(*reply);
            return;
        }
    }
    if (frame.letter == 'H') {
        std::optional<std::string> record;
        {
            std::lock_guard lock(mutex_);
            // history_ counts its answers and setHistory may replace it, so this call stays under
            // the lock.
            record = history_.answer(frame);
        }
        if (record)
            writeAll(encodeFrame('H', *record));
    } else if (frame.letter == 'L' && frame.data.empty()) {
        writeAll(encodeFrame('L', battery));
    } else if (isSettingLetter(frame.letter) && mode != AckMode::Silent) {
        // In Refuse mode the same letter is answered with 0.
        writeAll(encodeFrame(frame.letter, mode == AckMode::Accept ? "1" : "0"));
    }
}

void MonitorSimulator::run() {
    using namespace std::chrono;
    char buffer[4096];
    while (running_) {
        const int fd = pty_.masterFd();
        if (fd < 0)
            break;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 10);
        if (ready > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                const std::string bytes(buffer, std::size_t(n));
                // Only this thread uses the parser, so it runs outside the lock. Frames are logged
                // and waiters woken before any answer is written.
                const auto frames = parser_.feed(bytes);
                {
                    std::lock_guard lock(mutex_);
                    raw_ += bytes;
                    received_.insert(received_.end(), frames.begin(), frames.end());
                }
                changed_.notify_all();
                for (const Frame& f : frames)
                    answer(f);
            }
        }
        std::vector<std::string> due;
        {
            std::lock_guard lock(mutex_);
            const auto now = steady_clock::now();
            for (std::size_t i = 0; i < streams_.size(); ++i) {
                // A due stream is rescheduled from now, not from its due time. Late passes
                // therefore shift the schedule rather than send bursts. Frames are written after
                // the lock is released.
                if (now >= nextDue_[i]) {
                    due.push_back(encodeFrame(streams_[i].letter, streams_[i].data));
                    nextDue_[i] = now + milliseconds(streams_[i].periodMs);
                }
            }
        }
        for (const auto& bytes : due)
            writeAll(bytes);
    }
}

} // namespace kalv::sim
