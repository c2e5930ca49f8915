#include "download/link/wake_signal.h"

#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kalv::download {

WakeSignal::WakeSignal() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeSignal::~WakeSignal() {
    if (fd_ >= 0)
        ::close(fd_);
}

void WakeSignal::wake() const {
    if (fd_ < 0)
        return;
    const std::uint64_t one = 1;
    // Fails only when the counter is full: the wait is woken all the same.
    [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
}

bool WaitForInput(int fd, int wakeFd, int timeoutMs) {
    pollfd watched[] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (::poll(watched, 2, timeoutMs) <= 0)
        return false;
    if (watched[1].revents != 0) {
        std::uint64_t wakes = 0; // every wake-up given so far, taken at once
        [[maybe_unused]] const ssize_t n = ::read(wakeFd, &wakes, sizeof wakes);
    }
    return watched[0].revents != 0;
}

} // namespace kalv::download
