#pragma once
// What drives a periodic handler such as the request scheduler: a tick that
// is started and stopped. The program's ticks come from a QTimer; a test can
// give the session ticks of its own, to hold them and tick by hand.
#include <QTimer>
#include <functional>

namespace kalv::monitor {

class TickSource {
public:
    virtual ~TickSource() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // What runs on each tick.
    void setHandler(std::function<void()> handler) { handler_ = std::move(handler); }

protected:
    void tick() const {
        if (handler_)
            handler_();
    }

private:
    std::function<void()> handler_;
};

// Ticks every intervalMs while started.
class TimerTicks : public TickSource {
public:
    explicit TimerTicks(int intervalMs);
    void start() override { timer_.start(); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

} // namespace kalv::monitor
