#include "download/link/lan_manager.h"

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
} // namespace

CLANManager::~CLANManager() {
    CloseAll();
}

bool CLANManager::OpenClient(std::uint32_t ip, int port) {
    if (m_bConnected)
        return false;
    CloseAll();
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return false;
    const int on = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(ip);
    m_bLost = false;
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
        m_bConnected = true;
        return true;
    }
    if (errno == EINPROGRESS) {
        m_bConnecting = true;
        return true;
    }
    CloseAll();
    return false;
}

void CLANManager::CloseAll() {
    if (m_socket >= 0) {
        ::shutdown(m_socket, SHUT_WR);
        ::close(m_socket);
    }
    m_socket = -1;
    m_bConnected = false;
    m_bConnecting = false;
}

void CLANManager::markLost() {
    if (m_bConnected)
        m_bLost = true;
    m_bConnected = false;
}

void CLANManager::noteConnectResult() {
    int error = 0;
    socklen_t len = sizeof error;
    m_bConnecting = false;
    if (::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0)
        m_bConnected = true;
    // A failed connect leaves the object not connected; the worker's wait decides.
}

void CLANManager::PumpMessage(int timeoutMs) {
    if (m_bConnecting) {
        pollfd p{m_socket, POLLOUT, 0};
        if (::poll(&p, 1, timeoutMs) > 0)
            noteConnectResult();
        return;
    }
    if (m_socket < 0 || !m_bConnected) {
        // Nothing to watch (a failed connect, a closed socket): the wait still
        // takes its time, so that the worker's connection wait keeps its length.
        ::poll(nullptr, 0, timeoutMs);
        return;
    }
    pollfd p{m_socket, 0, 0};
    if (::poll(&p, 1, timeoutMs) > 0 && (p.revents & (POLLERR | POLLHUP)))
        markLost();
}

bool CLANManager::WaitReadable(int timeoutMs) {
    if (m_socket < 0 || !m_bConnected)
        return false;
    pollfd p{m_socket, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0 && p.revents != 0;
}

bool CLANManager::SendData(const SLanData* packet) {
    if (!packet || m_socket < 0 || !m_bConnected)
        return false;
    if (packet->nLength <= 0)
        return true;
    const auto* data = packet->byData;
    std::size_t left =
        std::size_t(packet->nLength > int(sizeof packet->byData) ? int(sizeof packet->byData)
                                                                 : packet->nLength);
    using Clock = std::chrono::steady_clock;
    auto stallEnd = Clock::now() + std::chrono::milliseconds(kSendStallMs);
    while (left > 0) {
        const ssize_t n = ::send(m_socket, data, left, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            left -= std::size_t(n);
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
            pollfd p{m_socket, POLLOUT, 0};
            ::poll(&p, 1, int(wait) + 1);
            continue;
        }
        if (errno == EPIPE || errno == ECONNRESET)
            markLost();
        return false;
    }
    return true;
}

bool CLANManager::ReceiveData(SLanData* packet) {
    if (!packet)
        return false;
    packet->nLength = 0;
    if (m_socket < 0 || !m_bConnected)
        return false;
    const ssize_t n = ::recv(m_socket, packet->byData, sizeof packet->byData, 0);
    if (n > 0) {
        packet->nLength = int(n);
        return true;
    }
    if (n == 0) {
        markLost(); // orderly close by the peer
        return false;
    }
    packet->nLength = -1;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        markLost();
        CloseAll();
    }
    return false;
}

void InitSocketThreadState() {}

} // namespace kalv::download
