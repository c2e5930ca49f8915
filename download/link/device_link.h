#pragma once
// One link to the controller, as a page takes it when it starts a session:
// the serial port COM<n> at a line speed, or a TCP connection to the device's
// address and port, with the page's own waits. The main dialog's link choice
// fills in the port or the address (TakeDeviceLink); the rest is the page's.
#include "download/link/lan_manager.h"

#include <cstdint>

namespace kalv::download {

// The waits of a page's sessions, in milliseconds.
struct LinkWaits {
    int beforeReopenMs = 500; // serial speed change: after closing the port
    int afterReopenMs = 500;  // and after opening it again
    int connectTests = 101;   // TCP: tests of the connection, one per connectStepMs
    int connectStepMs = 10;
    int endMs = 0;      // after the session's link is closed, before the page is idle
    int lastStepMs = 0; // after the page is idle, before the worker's last step
};

struct DeviceLink {
    bool lan = false;
    int comPort = 1;            // serial: COM<n>
    std::uint32_t baud = 57600; // serial: 8N1
    std::uint32_t deviceIp = 0; // TCP: IPv4, first octet most significant
    int lanPort = LAN_PORT;
    LinkWaits waits;
};

} // namespace kalv::download
