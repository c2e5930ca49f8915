/*
 * Opens a pseudo-terminal pair and puts the slave's line into raw mode. The master is made
 * non-blocking, and both descriptors are marked close-on-exec. hangUp closes both and sets them to
 * -1. lineSpeed reads back the baud rate that the other program set.
 */
#include "tools/sim/pty_pair.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace kalv::sim {

PtyPair::PtyPair() {
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    slavePath_ = name;
    termios t{};
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    // Only the master is non-blocking, so a read with nothing waiting returns at once instead of
    // stalling; the slave stays blocking.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

PtyPair::~PtyPair() {
    hangUp();
}

void PtyPair::hangUp() {
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    // Resetting both to -1 makes any later hangUp, including the one in the destructor, close
    // nothing.
    slave_ = master_ = -1;
}

unsigned PtyPair::lineSpeed() const {
    termios t{};
    // On a master, the terminal ioctls act on the slave's settings.
    if (master_ < 0 || tcgetattr(master_, &t) != 0)
        return 0;
    // Only six standard rates map to numbers. Any other rate, such as B4800, gives 0, the same as
    // a failed query.
    switch (cfgetospeed(&t)) {
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    default:
        return 0;
    }
}

} // namespace kalv::sim
