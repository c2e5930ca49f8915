#pragma once
// One session of a colon-record protocol over the serial port or TCP, run on
// the calling (worker) thread: open the link, wait for the connection, then
// passes of receive first, else drain the transmit ring, else an idle pass;
// close. The protocol (SessionProtocol) decides what to send and report.
//
//   DeviceLink link = TakeDeviceLink(pageLink);   // the main dialog's choice, the page's waits
//   SessionControl control = worker.control();   // ring, flags and wake-up
//   MyProtocol protocol;
//   RunLinkSession(link, protocol, control, worker);   // worker: the SessionReporter
//
// The stop flag is set by the page only; it is seen once, also during the
// connect wait, and handed to SessionProtocol::Stop. The closing flag (the
// page goes) ends the session once the ring is empty and cuts waits short.
// An idle pass waits on the link's descriptor: it ends the moment input
// arrives or the page wakes the session, else after the protocol's idle wait.
// A lost link ends the session at once with the protocol's one message; a
// link that does not open shows the protocol's text for it (NotOpenedText),
// with the lock file to remove on a line below where a program that ended left
// the serial port's, then what the protocol has to follow it (NotOpened).
#include "download/link/device_link.h"
#include "download/link/session_protocol.h"
#include "download/link/tx_ring.h"
#include "download/link/wake_signal.h"

#include <atomic>
#include <cstddef>

namespace kalv::download {

// Reads of what arrived before a failed write, at the most, before the loss.
inline constexpr std::size_t kReadsAfterAFailedWrite = 64;

class SessionLink;

struct SessionControl {
    TxRing& ring;
    const std::atomic<bool>& stop;    // set by the page only
    const std::atomic<bool>& closing; // the page goes
    // Woken by the page after it sets a flag or hands the session work: the
    // idle waits may then last as long as the protocol's IdleWaitMs. Without
    // it, an idle wait lasts 1 ms.
    const WakeSignal* wake = nullptr;
};

enum class SessionEnd {
    NotOpened, // the port, the socket or the connection did not open (message shown)
    Ended,     // the session ran and its link is closed
};

SessionEnd RunLinkSession(const DeviceLink& link, SessionProtocol& protocol,
                          SessionControl& control, SessionReporter& reporter);

// The same session over a link of the caller's own that is open and carries
// data, as the serial port does; it is closed at the end. A speed change that
// the protocol asks for does not reopen it.
void RunLinkSessionOver(SessionLink& link, SessionProtocol& protocol, SessionControl& control,
                        SessionReporter& reporter);

// Sleeps ms in short steps; false (at once) when the page closes meanwhile.
bool PauseUnlessClosing(const std::atomic<bool>& closing, int ms);

} // namespace kalv::download
