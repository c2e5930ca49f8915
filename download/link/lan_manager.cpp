#include "download/link/lan_manager.h"

#include "download/link/wake_signal.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kalv::download {

namespace {
constexpr int kSendStallMs = 2000;
constexpr int kListenBacklog = 5;

sockaddr_in ipv4(std::uint32_t ip, int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(ip);
    return addr;
}

const sockaddr* asSockaddr(const sockaddr_in& addr) {
    return reinterpret_cast<const sockaddr*>(&addr);
}

void setNoDelay(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Shuts down the sending direction, then closes; harmless on -1.
void closeSocket(int& fd) {
    if (fd >= 0) {
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
    fd = -1;
}

// The pending error of a socket; non-zero also when it cannot be read.
int socketError(int fd) {
    int error = 0;
    socklen_t len = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 ? error : errno;
}

// One datagram into byData (the rest of a longer one is dropped), its sender
// into dwAddress and wPort.
ssize_t receiveDatagram(int fd, SLanData* packet) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd, packet->byData, sizeof packet->byData, 0,
                                 reinterpret_cast<sockaddr*>(&from), &len);
    if (n >= 0) {
        packet->dwAddress = ntohl(from.sin_addr.s_addr);
        packet->wPort = ntohs(from.sin_port);
    }
    return n;
}

} // namespace

CLANManager::~CLANManager() {
    CloseAll();
}

bool CLANManager::createSocket(int type) {
    if (m_bConnected)
        return false;
    CloseAll();
    m_socket = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return false;
    m_bLost = false;
    return true;
}

bool CLANManager::createBound(int type, int port, std::uint32_t localIp) {
    if (!createSocket(type))
        return false;
    if (type == SOCK_STREAM) {
        // A listener may bind the port while connections it served before wait
        // out TIME_WAIT; a second listener on the port is still refused. Not on
        // the datagram socket: there it would let two sockets share the port.
        const int on = 1;
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    const sockaddr_in addr = ipv4(localIp, port);
    if (::bind(m_socket, asSockaddr(addr), sizeof addr) == 0)
        return true;
    CloseAll();
    return false;
}

bool CLANManager::OpenClient(std::uint32_t ip, int port) {
    if (!createSocket(SOCK_STREAM))
        return false;
    setNoDelay(m_socket);
    const sockaddr_in addr = ipv4(ip, port);
    if (::connect(m_socket, asSockaddr(addr), sizeof addr) == 0) {
        m_bConnected = true;
    } else if (errno == EINPROGRESS) {
        m_bConnecting = true;
    } else {
        CloseAll();
        return false;
    }
    m_byMode = kClient;
    return true;
}

bool CLANManager::OpenServer(int port, std::uint32_t localIp) {
    if (!createBound(SOCK_STREAM, port, localIp))
        return false;
    if (::listen(m_socket, kListenBacklog) != 0) {
        CloseAll();
        return false;
    }
    m_byMode = kServer;
    return true;
}

bool CLANManager::OpenUdp(int port, std::uint32_t localIp) {
    if (!createBound(SOCK_DGRAM, port, localIp))
        return false;
    m_byMode = kDatagram;
    return true;
}

void CLANManager::CloseAll() {
    closeSocket(m_AcceptSocket);
    closeSocket(m_socket);
    m_bConnected = false;
    m_bConnecting = false;
}

void CLANManager::OnConnect(int nErrorCode) {
    m_bConnecting = false;
    // A failed connect leaves the object not connected; the worker's wait decides.
    if (nErrorCode == 0)
        m_bConnected = true;
}

void CLANManager::OnClose(int) {
    if (m_bConnected)
        m_bLost = true;
    m_bConnected = false;
}

void CLANManager::OnAccept(int nErrorCode) {
    if (nErrorCode != 0 || m_bConnected || m_socket < 0)
        return; // while connected the next connection waits in the backlog
    const int fd = ::accept4(m_socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    closeSocket(m_AcceptSocket); // the connection before, which has ended
    m_AcceptSocket = fd;
    setNoDelay(fd);
    m_bConnected = true;
    m_bLost = false; // IsLost speaks of this connection from here on
}

int CLANManager::receiveSocket() const {
    switch (m_byMode) {
    case kDatagram:
        return m_socket;
    case kClient:
        return m_bConnected || m_bLost ? m_socket : -1;
    default:
        return m_AcceptSocket;
    }
}

int CLANManager::dataSocket() const {
    switch (m_byMode) {
    case kDatagram:
        return m_socket;
    case kClient:
        return m_bConnected ? m_socket : -1;
    default:
        return m_bConnected ? m_AcceptSocket : -1;
    }
}

void CLANManager::PumpMessage(int timeoutMs) {
    if (m_bConnecting) {
        pollfd p{m_socket, POLLOUT, 0};
        if (::poll(&p, 1, timeoutMs) > 0)
            OnConnect(socketError(m_socket));
        return;
    }
    if (m_byMode == kServer && m_socket >= 0 && !m_bConnected) {
        pollfd p{m_socket, POLLIN, 0}; // readable: a connection is pending
        if (::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN))
            OnAccept(0);
        return;
    }
    const int fd = m_bConnected ? dataSocket() : -1;
    if (fd < 0) {
        // Nothing to watch (a failed connect, a closed socket): the wait still
        // takes its time, so that the worker's connection wait keeps its length.
        ::poll(nullptr, 0, timeoutMs);
        return;
    }
    pollfd p{fd, 0, 0};
    if (::poll(&p, 1, timeoutMs) > 0 && (p.revents & (POLLERR | POLLHUP)))
        OnClose((p.revents & POLLERR) ? ECONNRESET : 0); // the pending error stays for recv
}

bool CLANManager::WaitReadable(int timeoutMs, int wakeFd) {
    const int fd = receiveSocket();
    if (fd < 0)
        return false;
    return WaitForInput(fd, wakeFd, timeoutMs);
}

bool CLANManager::SendData(const SLanData* packet) {
    const int fd = dataSocket();
    if (!packet || fd < 0)
        return false;
    if (packet->nLength <= 0)
        return true;
    const auto count = std::min(std::size_t(packet->nLength), sizeof packet->byData);
    if (m_byMode != kDatagram)
        return sendWhole(fd, packet->byData, count);
    const sockaddr_in to = ipv4(packet->dwAddress, packet->wPort);
    return ::sendto(fd, packet->byData, count, MSG_NOSIGNAL, asSockaddr(to), sizeof to) >= 0;
}

bool CLANManager::sendWhole(int fd, const std::uint8_t* data, std::size_t count) {
    using Clock = std::chrono::steady_clock;
    auto stallEnd = Clock::now() + std::chrono::milliseconds(kSendStallMs);
    while (count > 0) {
        const ssize_t n = ::send(fd, data, count, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            count -= std::size_t(n);
            stallEnd = Clock::now() + std::chrono::milliseconds(kSendStallMs);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto now = Clock::now();
            if (now >= stallEnd)
                return false;
            const auto wait =
                std::chrono::duration_cast<std::chrono::milliseconds>(stallEnd - now).count();
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, int(wait) + 1);
            continue;
        }
        if (errno == EPIPE || errno == ECONNRESET)
            OnClose(errno);
        return false;
    }
    return true;
}

bool CLANManager::ReceiveData(SLanData* packet) {
    if (!packet)
        return false;
    packet->nLength = 0;
    // Also once a close or reset has been seen: what the peer sent before it
    // is still queued, and the kernel hands it out before it reports the end
    // (0, or the reset's error once).
    const int fd = receiveSocket();
    if (fd < 0)
        return false;
    const ssize_t n = m_byMode == kDatagram ? receiveDatagram(fd, packet)
                                            : ::recv(fd, packet->byData, sizeof packet->byData, 0);
    if (n > 0) {
        packet->nLength = int(n);
        return true;
    }
    if (n == 0) {
        OnClose(0); // orderly close by the peer (an empty datagram changes nothing)
        return false;
    }
    const int error = errno;
    packet->nLength = -1;
    if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR) {
        OnClose(error);
        CloseAll();
    }
    return false;
}

void InitSocketThreadState() {}

} // namespace kalv::download
