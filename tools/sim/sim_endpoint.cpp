/*
 * The simulated controller's end of a link. For a pty it owns a PtyPair and does its I/O on the
 * master side. For TCP it listens on a non-blocking loopback socket and keeps one accepted peer at
 * a time. poll waits on that I/O descriptor, and on the listener while no peer is open; it reads
 * at most 4096 bytes, drops a TCP peer that has closed, then tries to accept the next one. write
 * keeps sending until every byte is out, the peer is gone or a deadline passes.
 */
#include "tools/sim/sim_endpoint.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kalv::sim {

SimEndpoint::SimEndpoint(SimLink link, int tcpPort) {
    if (link == SimLink::Pty) {
        pty_ = std::make_unique<PtyPair>();
        return;
    }
    // The listener is non-blocking, so the accept4 in acceptPending returns at once when no
    // connection is waiting.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname below writes the chosen port back into addr,
    // which is why len starts at sizeof addr.
    addr.sin_port = htons(std::uint16_t(tcpPort));
    socklen_t len = sizeof addr;
    const int on = 1;
    if (listener_ < 0 || ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 2) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // errno is copied before close, which could overwrite it.
        const std::string reason = std::strerror(errno);
        if (listener_ >= 0)
            ::close(listener_);
        throw std::runtime_error("simulator: cannot listen on loopback port " +
                                 std::to_string(tcpPort) + ": " + reason);
    }
    tcpPort_ = ntohs(addr.sin_port);
}

SimEndpoint::~SimEndpoint() {
    if (peer_ >= 0)
        ::close(peer_);
    if (listener_ >= 0)
        ::close(listener_);
}

std::string SimEndpoint::devicePath() const {
    return pty_ ? pty_->slavePath() : std::string();
}

int SimEndpoint::ioFd() const {
    return pty_ ? pty_->masterFd() : peer_;
}

void SimEndpoint::acceptPending() {
    if (listener_ < 0 || peer_ >= 0)
        return;
    // The peer is non-blocking, so a read in poll or a send in write never stalls the simulator's
    // thread.
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    peer_ = fd;
    ++connections_;
}

std::string SimEndpoint::poll(int timeoutMs) {
    pollfd fds[2];
    int count = 0;
    const int fd = ioFd();
    if (fd >= 0)
        fds[count++] = {fd, POLLIN, 0};
    // With no peer open, fds[0] is the listener rather than fd; the fd >= 0 test below keeps the
    // read from running on that slot.
    if (listener_ >= 0 && peer_ < 0)
        fds[count++] = {listener_, POLLIN, 0};
    // There is nothing to wait on, so this sleeps for the timeout to keep the caller's loop from
    // spinning.
    if (count == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return {};
    }
    std::string bytes;
    if (::poll(fds, nfds_t(count), timeoutMs) > 0 && fd >= 0 &&
        (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // For TCP, a read of 0 means the program closed its end; any error other than EAGAIN or
        // EINTR also drops the peer.
        if (n > 0) {
            bytes.assign(buffer, std::size_t(n));
        } else if (!pty_ && (n == 0 || (errno != EAGAIN && errno != EINTR))) {
            ::close(peer_); // the program closed its end; wait for the next one
            peer_ = -1;
        } else if (pty_ && n < 0 && errno == EIO) {
            // No program holds the slave at the moment: wait instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Accepting after the read lets a peer dropped in this pass be replaced in the same call.
    acceptPending();
    return bytes;
}

void SimEndpoint::write(const std::string& bytes, int giveUpMs) {
    std::size_t done = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(giveUpMs);
    while (done < bytes.size()) {
        const int fd = ioFd();
        if (fd < 0)
            return;
        // MSG_NOSIGNAL turns a send to a closed peer into an EPIPE error instead of SIGPIPE, and
        // the else branch then returns.
        const ssize_t n = pty_ ? ::write(fd, bytes.data() + done, bytes.size() - done)
                               : ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += std::size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR) &&
                   std::chrono::steady_clock::now() < giveUp) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 20);
        } else {
            return;
        }
    }
}

void SimEndpoint::hangUp() {
    if (pty_) {
        pty_->hangUp();
    } else if (peer_ >= 0) {
        // Linger on with a time of 0 makes close send a reset and discard unsent data.
        linger l{1, 0}; // a reset, as when the device restarts
        ::setsockopt(peer_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(peer_);
        peer_ = -1;
    }
}

} // namespace kalv::sim
