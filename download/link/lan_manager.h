#pragma once
// The download tool's network link: a TCP client to port 2000 of the device.
//
// The connect is non-blocking; the worker waits for it with PumpMessage, which
// stands where the worker pumped its socket notifications: it completes a
// pending connect and notices a reset. Receives never block. Sends go out
// whole, without SIGPIPE, and Nagle's delay is off so that a record is not held
// back waiting for the acknowledgement of the one before.
#include <cstdint>

namespace kalv::download {

constexpr int LAN_PORT = 2000;

// One packet: the data of one receive, or the batch of one drain.
struct SLanData {
    std::uint32_t dwAddress = 0; // IPv4 address, host byte order (datagram modes only)
    std::uint16_t wPort = 0;     // port, host byte order (datagram modes only)
    std::uint8_t byData[4096] = {};
    int nLength = 0; // valid bytes in byData; after a receive, the receive result
};

class CLANManager {
public:
    CLANManager() = default;
    ~CLANManager();
    CLANManager(const CLANManager&) = delete;
    CLANManager& operator=(const CLANManager&) = delete;

    // Starts a connection to ip (host byte order) and port. True when it is under
    // way or made; false when connected already (nothing changes), when no socket
    // can be made or the connect is refused at once.
    bool OpenClient(std::uint32_t ip, int port);
    // Closes the socket (sending direction shut down first); not connected after.
    void CloseAll();
    bool IsConnected() const { return m_bConnected; }
    // True once a connection that was made has been closed by the peer or reset.
    bool IsLost() const { return m_bLost; }

    // Sends all nLength bytes of byData; false on a send error, on a closed
    // socket or when the peer takes nothing for 2 s.
    bool SendData(const SLanData* packet);
    // One non-blocking receive of up to 4096 bytes. False with no data, after an
    // orderly close (then not connected) and after an error (then closed).
    bool ReceiveData(SLanData* packet);

    // Waits at most timeoutMs for the socket to report: completes a pending
    // connect and notices a closed or reset connection. With nothing to watch
    // (a failed connect, a closed socket) it waits the whole timeoutMs.
    void PumpMessage(int timeoutMs);
    // Waits at most timeoutMs for received bytes (or a close); true when there is
    // something to receive.
    bool WaitReadable(int timeoutMs);

    int socketHandle() const { return m_socket; }

private:
    void noteConnectResult();
    void markLost();

    int m_socket = -1;
    bool m_bConnected = false;
    bool m_bConnecting = false;
    bool m_bLost = false;
};

// Per-thread set-up before a worker opens its link. The sockets used here keep
// no per-thread registry, so there is nothing to create; kept so that every
// worker follows the same order (set-up, open, wait, loop, close).
void InitSocketThreadState();

} // namespace kalv::download
