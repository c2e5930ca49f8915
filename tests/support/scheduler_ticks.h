#pragma once
// Ticks of the monitor's request scheduler (Timer1) that a test can hold:
// until held they come every 100 ms as the program's do; held, a tick comes
// only when the test steps it, so that what a tick changes is seen in order.
#include "monitor/link/monitor_session.h"
#include "monitor/link/tick_source.h"

#include <memory>

namespace kalv::test {

class SchedulerTicks : public monitor::TickSource {
public:
    SchedulerTicks() {
        timer_.setHandler([this] { tick(); });
    }
    void start() override {
        active_ = true;
        if (!held_)
            timer_.start();
    }
    void stop() override {
        active_ = false;
        timer_.stop();
    }
    bool isActive() const override { return active_; }

    void hold() {
        held_ = true;
        timer_.stop();
    }
    bool held() const { return held_; }
    void release() {
        held_ = false;
        if (active_)
            timer_.start();
    }
    // One tick now, as the timer would give it (none while Timer1 is off).
    void step(int count = 1) {
        for (int i = 0; i < count && active_; ++i)
            tick();
    }

private:
    monitor::TimerTicks timer_{100};
    bool active_ = false;
    bool held_ = false;
};

// Gives the session these ticks; the session owns them.
inline SchedulerTicks& installSchedulerTicks(monitor::MonitorSession& session) {
    auto ticks = std::make_unique<SchedulerTicks>();
    SchedulerTicks& kept = *ticks;
    session.setTimer1Ticks(std::move(ticks));
    return kept;
}

} // namespace kalv::test
