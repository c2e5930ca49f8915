#pragma once
// The download tool's network link: a TCP client to port 2000 of the device,
// with a server mode and a datagram mode that nothing in the program opens.
//
// The connect is non-blocking; the worker waits for it with PumpMessage, which
// stands where the worker pumped its socket notifications: it delivers OnConnect
// for a pending connect, OnAccept for a pending connection on the listening
// socket and OnClose for a reset. Receives never block. Sends go out whole,
// without SIGPIPE, and Nagle's delay is off so that a record is not held back
// waiting for the acknowledgement of the one before.
#include <cstddef>
#include <cstdint>

namespace kalv::download {

constexpr int LAN_PORT = 2000;

// One packet: the data of one receive, or the batch of one drain.
struct SLanData {
    std::uint32_t dwAddress = 0; // IPv4 address, host byte order (datagram mode only)
    std::uint16_t wPort = 0;     // port, host byte order (datagram mode only)
    std::uint8_t byData[4096] = {};
    int nLength = 0; // valid bytes in byData; after a receive, the receive result
};

class CLANManager {
public:
    // Values of m_byMode.
    static constexpr std::uint8_t kServer = 0;   // data over the accepted connection
    static constexpr std::uint8_t kClient = 1;   // data over the object's own socket
    static constexpr std::uint8_t kDatagram = 2; // datagrams over the object's own socket

    CLANManager() = default;
    ~CLANManager();
    CLANManager(const CLANManager&) = delete;
    CLANManager& operator=(const CLANManager&) = delete;

    // Every Open refuses (false, nothing changes) while connected; otherwise it
    // closes what is open first, and fails when no socket can be made.

    // Starts a connection to ip (host byte order) and port. True when it is under
    // way or made; false when the connect is refused at once.
    bool OpenClient(std::uint32_t ip, int port);
    // Listens on port (backlog 5) of localIp (host byte order; 0: every local
    // address). One connection is accepted at a time; the others wait. The port
    // can be listened on again at once after CloseAll, though the connections
    // served before are still in TIME_WAIT; a port that another socket listens
    // on is refused.
    bool OpenServer(int port, std::uint32_t localIp = 0);
    // Opens a datagram socket on port of localIp (as for OpenServer); a port that
    // another socket holds is refused.
    bool OpenUdp(int port, std::uint32_t localIp = 0);
    // Closes the accepted socket, then the object's own (each with its sending
    // direction shut down first); not connected after.
    void CloseAll();
    bool IsConnected() const { return m_bConnected; }
    // True once the connection of the moment, after it was made, has been closed
    // by the peer or reset; an Open or the accept of a new connection clears it.
    bool IsLost() const { return m_bLost; }
    std::uint8_t mode() const { return m_byMode; }

    // Client and server: sends all nLength bytes of byData; false on a send
    // error, when not connected or when the peer takes nothing for 2 s.
    // Datagram: sends byData as one datagram to dwAddress:wPort. An nLength of
    // 0 or less sends nothing and is true; more than 4096 sends 4096 bytes.
    bool SendData(const SLanData* packet);
    // One non-blocking receive of up to 4096 bytes (a longer datagram is cut
    // short). False with no data, after an orderly close (then not connected) and
    // after an error (then closed). What the peer sent before it closed or reset
    // the connection is received first, also when PumpMessage has already seen
    // the close. A datagram's sender goes to dwAddress, wPort.
    bool ReceiveData(SLanData* packet);

    // Waits at most timeoutMs for the socket to report and delivers at most one
    // notification. With nothing to watch (a failed connect, a closed socket, a
    // datagram socket) it waits the whole timeoutMs.
    void PumpMessage(int timeoutMs);
    // Waits at most timeoutMs for received bytes (or a close), or for a wake-up
    // on wakeFd (WaitForInput; -1: none); true when there is something to receive.
    bool WaitReadable(int timeoutMs, int wakeFd = -1);

    // Notifications, delivered by PumpMessage; an error code of 0 means success.
    void OnConnect(int nErrorCode);
    void OnClose(int nErrorCode);
    // Accepts a pending connection into m_AcceptSocket unless connected already.
    void OnAccept(int nErrorCode);

    int socketHandle() const { return m_socket; }

private:
    bool createSocket(int type);
    bool createBound(int type, int port, std::uint32_t localIp);
    // The socket that data goes over in this mode; -1 when there is none.
    int dataSocket() const;
    // The socket a receive reads: as dataSocket, and also the connection of the
    // moment after it was closed or reset, until CloseAll or the next accept.
    int receiveSocket() const;
    bool sendWhole(int fd, const std::uint8_t* data, std::size_t count);

    int m_socket = -1;       // the object's own socket
    int m_AcceptSocket = -1; // the connection accepted in server mode
    std::uint8_t m_byMode = kServer;
    bool m_bConnected = false;
    bool m_bConnecting = false;
    bool m_bLost = false;
};

// Per-thread set-up before a worker opens its link. The sockets used here keep
// no per-thread registry, so there is nothing to create; kept so that every
// worker follows the same order (set-up, open, wait, loop, close).
void InitSocketThreadState();

} // namespace kalv::download
