#pragma once
// The link under a session, serial port or TCP client, behind one small
// interface: read what has arrived, write a batch whole, wait for input or a
// wake-up, notice a lost link, close.
#include "download/link/lan_manager.h"
#include "download/link/serial_manager.h"

#include <cstdint>

namespace kalv::download {

class SessionLink {
public:
    virtual ~SessionLink() = default;
    // Bytes that have arrived, at most capacity; 0 when none.
    virtual std::uint32_t read(std::uint8_t* buffer, std::uint32_t capacity) = 0;
    virtual bool write(const std::uint8_t* bytes, std::uint32_t count) = 0;
    virtual bool lost() = 0;
    // Waits at most timeoutMs for input, or for a wake-up on wakeFd (-1: none);
    // returns at once while bytes that have arrived wait to be read.
    virtual void waitReadable(int timeoutMs, int wakeFd) = 0;
    virtual void close() = 0;
};

class SerialSessionLink : public SessionLink {
public:
    bool open(int port, std::uint32_t baud) { return serial.Open(port, baud, 0, 8, 0); }
    std::uint32_t read(std::uint8_t* buffer, std::uint32_t capacity) override {
        return serial.Read(buffer, capacity);
    }
    bool write(const std::uint8_t* bytes, std::uint32_t count) override {
        return serial.Write(bytes, count) == count;
    }
    bool lost() override { return serial.LinkLost(); }
    void waitReadable(int timeoutMs, int wakeFd) override {
        serial.WaitReadable(timeoutMs, wakeFd);
    }
    void close() override { serial.Close(); }

    CSerialManager serial;
};

class LanSessionLink : public SessionLink {
public:
    // A receive can bring more than the caller's buffer holds: the rest is
    // handed out by the next reads before anything is received again.
    std::uint32_t read(std::uint8_t* buffer, std::uint32_t capacity) override;
    bool write(const std::uint8_t* bytes, std::uint32_t count) override;
    bool lost() override { return LAN.IsLost() || !LAN.IsConnected(); }
    void waitReadable(int timeoutMs, int wakeFd) override;
    void close() override { LAN.CloseAll(); }

    CLANManager LAN;
    SLanData lan_data;  // the last receive
    SLanData send_data; // the batch of one drain

private:
    std::uint32_t pending_ = 0;
    std::uint32_t offset_ = 0;
};

} // namespace kalv::download
