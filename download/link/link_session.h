#pragma once
// One session of a colon-record protocol over the serial port or TCP, run on
// the calling (worker) thread: open the link, wait for the connection, then
// passes of receive first, else drain the transmit ring, else an idle pass;
// close. The protocol (SessionProtocol) decides what to send and report.
//
//   SessionSetup setup;                 // link choice, speed, waits, failure texts
//   setup.lan = snapshot.bLanMode; ...
//   SessionControl control{worker.ring(), worker.stopFlag(), worker.closingFlag()};
//   MyProtocol protocol;
//   RunLinkSession(setup, protocol, control, worker);   // worker: the SessionReporter
//
// The stop flag is set by the page only; it is seen once, also during the
// connect wait, and handed to SessionProtocol::Stop. The closing flag (the
// page goes) ends the session once the ring is empty and cuts waits short.
// A lost link ends the session at once with the protocol's one message.
#include "download/link/lan_manager.h"
#include "download/link/session_protocol.h"
#include "download/link/tx_ring.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace kalv::download {

struct SessionSetup {
    bool lan = false;
    int comPort = 1;
    std::uint32_t baud = 57600; // serial: 8N1
    std::uint32_t deviceIp = 0; // TCP: IPv4, host byte order
    int lanPort = LAN_PORT;
    int connectTests = 101; // TCP: tests of the connection, one per connectStepMs
    int connectStepMs = 10;
    int beforeReopenMs = 500; // serial speed change: after closing the port
    int afterReopenMs = 500;  // and after opening it again
    std::string serialOpenFail = "Fail To Open The Serial Port.";
    std::string socketOpenFail = "Fail To Open The Socket.";
    std::string notConnected = "Cannot conneted Device.";
};

struct SessionControl {
    TxRing& ring;
    const std::atomic<bool>& stop;    // set by the page only
    const std::atomic<bool>& closing; // the page goes
};

enum class SessionEnd {
    NotOpened, // the port, the socket or the connection did not open (message shown)
    Ended,     // the session ran and its link is closed
};

SessionEnd RunLinkSession(const SessionSetup& setup, SessionProtocol& protocol,
                          SessionControl& control, SessionReporter& reporter);

// Sleeps ms in short steps; false (at once) when the page closes meanwhile.
bool PauseUnlessClosing(const std::atomic<bool>& closing, int ms);

} // namespace kalv::download
