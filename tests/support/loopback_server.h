#pragma once
// A loopback TCP listener on a free port that accepts one connection, for
// tests of the TCP link.
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace kalv::test {

constexpr std::uint32_t kLoopback = 0x7F000001;

// A loopback listener on a free port that accepts one connection.
class LoopbackServer {
public:
    LoopbackServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        // sin_port stays zero from addr{}, so bind takes a free port, and getsockname below reads
        // it back.
        addr.sin_addr.s_addr = htonl(kLoopback);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 1);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~LoopbackServer() {
        if (peer_ >= 0)
            ::close(peer_);
        ::close(listener_);
    }
    int port() const { return port_; }
    bool accept(int timeoutMs = 2000) {
        pollfd p{listener_, POLLIN, 0};
        // Zero means the wait timed out and a negative value means poll failed; either way no peer
        // is taken.
        if (::poll(&p, 1, timeoutMs) <= 0)
            return false;
        peer_ = ::accept(listener_, nullptr, nullptr);
        return peer_ >= 0;
    }
    void send(const std::string& bytes) { ::send(peer_, bytes.data(), bytes.size(), 0); }
    std::string receive(std::size_t count, int timeoutMs = 2000) {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        char buf[65536];
        // The result may be shorter than count on deadline, close or error, or longer, since each
        // recv appends all it got.
        while (out.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd p{peer_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                const ssize_t n = ::recv(peer_, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                out.append(buf, std::size_t(n));
            }
        }
        return out;
    }
    // True once the peer has closed the connection (what it sent before is read and dropped).
    bool peerClosed(int timeoutMs = 2000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        char buf[65536];
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{peer_, POLLIN, 0};
            // recv gives 0 on an orderly close and a negative value on an error such as a reset;
            // data is read and dropped.
            if (::poll(&p, 1, 20) > 0 && ::recv(peer_, buf, sizeof buf, 0) <= 0)
                return true;
        }
        return false;
    }
    void closeOrderly() {
        ::close(peer_);
        // Set to -1 so the destructor does not close the descriptor a second time.
        peer_ = -1;
    }
    void reset() {
        // Linger on with a zero time makes close drop unsent data and send a reset instead of an
        // orderly close.
        linger l{1, 0};
        ::setsockopt(peer_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        closeOrderly();
    }

private:
    int listener_ = -1;
    int peer_ = -1;
    int port_ = 0;
};

} // namespace kalv::test
