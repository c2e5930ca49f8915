#pragma once
// The controller's end of the live benchmark: a pseudo-terminal whose device
// the monitor opens, and a thread that writes status frames on it at the
// controller's pace in the streaming phases of a schedule.
#include "tools/sim/pty_pair.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kalv::bench {

using SteadyClock = std::chrono::steady_clock;

// What the process (RUSAGE_SELF) or the calling thread (RUSAGE_THREAD) has
// used: CPU time (user and system) and wake-ups (voluntary context switches:
// each time a thread waited for something and was woken).
struct Usage {
    double cpuSeconds = 0;
    long wakeups = 0;

    Usage operator-(const Usage& o) const {
        return {cpuSeconds - o.cpuSeconds, wakeups - o.wakeups};
    }
    Usage& operator+=(const Usage& o) {
        cpuSeconds += o.cpuSeconds;
        wakeups += o.wakeups;
        return *this;
    }
};
Usage usageOf(int who);

// Phases of equal length from `start`: phase 0 streams to warm the form up,
// then an idle and a streaming phase follow each other `rounds` times.
struct PhaseSchedule {
    SteadyClock::time_point start;
    std::chrono::milliseconds phase;
    std::chrono::milliseconds period; // from one frame to the next
    int rounds = 1;

    SteadyClock::time_point phaseStart(int i) const { return start + i * phase; }
    int phases() const { return 1 + 2 * rounds; }
    static bool streams(int i) { return i % 2 == 0; }
    // The first frame comes half a period into its phase and the last half a
    // period before its end, so that what a frame does (the receive lamp goes
    // dark 100 ms later) falls into the phase.
    int framesPerPhase() const { return int(phase / period); }
};

class PacedController {
public:
    // The frames are written in turn, from the first again after the last.
    explicit PacedController(std::vector<std::string> frames);
    ~PacedController();
    PacedController(const PacedController&) = delete;
    PacedController& operator=(const PacedController&) = delete;

    const std::string& devicePath() const { return pty_.slavePath(); }
    void start(const PhaseSchedule& schedule);
    // Waits for the last frame; returns what the writing thread used after the
    // warm-up phase, which the controller uses, not the monitor.
    Usage finish();
    // Writes the next frame at once (while no schedule runs).
    void sendNext();

private:
    void run(PhaseSchedule schedule);
    void write(const std::string& frame) const;

    sim::PtyPair pty_;
    std::vector<std::string> frames_;
    std::size_t next_ = 0;
    std::thread thread_;
    Usage measured_;
};

} // namespace kalv::bench
