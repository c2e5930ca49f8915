#pragma once
// The wake-up of a worker that waits on its link: another thread (the page's
// stop, its close, a write it asks for) wakes the worker's wait at once, so
// that the wait may last until the session's next due time. A wake-up given
// while the worker is not waiting ends its next wait.
namespace kalv::download {

class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    void wake() const;
    // The descriptor that a wait watches beside its link's (WaitForInput).
    int fd() const { return fd_; }

private:
    int fd_;
};

// Waits at most timeoutMs for input on fd (data, a hang-up or an error) or for
// a wake-up of the signal on wakeFd, which the wait takes. Either descriptor may
// be -1 (not watched). True when fd has input.
bool WaitForInput(int fd, int wakeFd, int timeoutMs);

} // namespace kalv::download
