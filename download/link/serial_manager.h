#pragma once
// The download tool's serial port: one COM port, opened raw and exclusively
// with the caller's line setting, polled by the worker that owns it.
//
// Read takes only what has arrived (at most the given count); Write hands
// over every byte or reports the link as failed. A read error, a hang-up or an
// unplugged adapter closes the port and sets LinkLost(), so that the worker
// does not take a dead link for silence; the bytes that had arrived before it
// are still handed out by Read, and LinkLost() holds once they are taken. The
// object belongs to the thread that created it; that thread needs no event loop.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class QSerialPort;

namespace kalv {
class PortErrorReason;
}

namespace kalv::download {

class CSerialManager {
public:
    // Time a write may take before the link counts as failed.
    static constexpr int kWriteTimeoutMs = 2000;

    CSerialManager();
    ~CSerialManager();
    CSerialManager(const CSerialManager&) = delete;
    CSerialManager& operator=(const CSerialManager&) = delete;

    // Opens COM<port> (through the COM-name map). parity 0 none, 1 odd, 2 even,
    // 3 mark, 4 space; byteSize 5..8; stopBits 0 one, 1 one and a half, 2 two.
    // Closes a port held before. False leaves the object closed, with LastError().
    bool Open(int port, std::uint32_t baud, std::uint8_t parity = 0, std::uint8_t byteSize = 8,
              std::uint8_t stopBits = 0);
    bool IsOpen() const;
    void Close();
    // Drops both queues: unsent output and received bytes not yet read.
    void Purge();
    // Sends all count bytes; returns count, or 0 when the port is closed or
    // the write failed (then IoError() and, for a lost device, LinkLost()).
    std::uint32_t Write(const void* buffer, std::uint32_t count);
    // Bytes that have arrived, at most capacity; the rest stays for the next Read.
    // After the link was lost: what had arrived before, then 0.
    std::uint32_t Read(void* buffer, std::uint32_t capacity);
    // Waits at most timeoutMs for received bytes, a hang-up or an error, or for
    // a wake-up on wakeFd (WaitForInput; -1: none); true when there is
    // something to read. Bytes the port holds already end it at once. A
    // worker's idle pass waits here instead of sleeping blind; the wait is one
    // on the port's descriptor and costs no more than that.
    bool WaitReadable(int timeoutMs, int wakeFd = -1);

    int Port() const { return m_nPort; }
    bool IoError() const { return m_bIoError; }
    // The device went away (hang-up, unplugged, read or write error); the port is
    // closed and what had arrived before has been read.
    bool LinkLost() const { return linkLost_ && leftover_.isEmpty(); }
    QString LastError() const { return lastError_; }
    // The last Open was refused for the port's lock file, which a program that
    // ended left; LastError() names it and says to remove it.
    bool LockLeftBehind() const { return lockLeftBehind_; }

private:
    void loseLink(const QString& what);
    // The driver holds received bytes, or a hang-up or error, for the port.
    bool driverHasInput() const;
    std::uint32_t readLeftover(void* buffer, std::uint32_t capacity);

    // The open port; null while closed. Reads and writes go through it alone,
    // with no records of their own (m_ovRead, m_ovWrite).
    std::unique_ptr<QSerialPort> m_hComm;
    kalv::PortErrorReason* errors_ = nullptr; // owned by m_hComm
    int m_nPort = 1;
    bool m_bIoError = false;
    bool linkLost_ = false;
    bool lockLeftBehind_ = false;
    QByteArray leftover_; // received before the link was lost, not read yet
    QString lastError_;
};

} // namespace kalv::download
