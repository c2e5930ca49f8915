/*
 * Writes status frames to a pseudo-terminal on a thread of its own, at the pace of a
 * PhaseSchedule, and measures that thread's CPU use after the warm-up phase. Callers use start,
 * then finish, then optionally sendNext.
 */
#include "bench/monitor_status/paced_controller.h"

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace kalv::bench {

Usage usageOf(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    // CPU is user plus system time; wake-ups are voluntary context switches.
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_nvcsw};
}

PacedController::PacedController(std::vector<std::string> frames) : frames_(std::move(frames)) {}

PacedController::~PacedController() {
    if (thread_.joinable())
        thread_.join();
}

void PacedController::start(const PhaseSchedule& schedule) {
    // Must not be called while an earlier thread is joinable, since assigning to a joinable
    // std::thread terminates.
    thread_ = std::thread([this, schedule] { run(schedule); });
}

Usage PacedController::finish() {
    if (thread_.joinable())
        thread_.join();
    return measured_;
}

void PacedController::run(PhaseSchedule s) {
    Usage afterWarmUp;
    for (int i = 0; i < s.phases(); i += 2) {
        for (int k = 0; k < s.framesPerPhase(); ++k) {
            // Even phases stream: with period 333 ms, frames fall 166 ms into the phase and every
            // 333 ms after, the ninth at 2830 ms.
            std::this_thread::sleep_until(s.phaseStart(i) + s.period / 2 + k * s.period);
            sendNext();
        }
        // Snapshot after phase 0, so the warm-up frames are left out of measured_.
        if (i == 0)
            afterWarmUp = usageOf(RUSAGE_THREAD);
    }
    measured_ = usageOf(RUSAGE_THREAD) - afterWarmUp;
}

void PacedController::sendNext() {
    write(frames_[next_]);
    next_ = (next_ + 1) % frames_.size();
}

// The monitor reads all the time, so the terminal's buffer never fills up.
void PacedController::write(const std::string& frame) const {
    std::size_t done = 0;
    while (done < frame.size()) {
        const ssize_t n = ::write(pty_.masterFd(), frame.data() + done, frame.size() - done);
        // Interrupted or would-block writes are retried; any other error drops the rest of the
        // frame.
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
        done += n > 0 ? std::size_t(n) : 0;
    }
}

} // namespace kalv::bench
