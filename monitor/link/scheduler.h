#pragma once
// The 100 ms request scheduler: queueing, pausing, returning to idle and the
// tick that sends a queued command once and counts the slot back to idle.
#include "monitor/link/monitor_state.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kalv::monitor {

// What a tick needs from the link.
class TickPort {
public:
    virtual ~TickPort() = default;
    // Writes a frame of the payload (letter followed by data); false when the
    // port is closed and nothing was written.
    virtual bool SendFrame(const QByteArray& payload) = 0;
    // One step of the history download.
    virtual void History_polling() = 0;
};

// Queues a command: payload into the kind's variable, RequestKind, a fresh
// countdown and SendPending. Returns an error text, and queues nothing, when
// the payload holds STX or ETX (the frame has no escaping).
std::optional<QString> queueCommand(RequestSlot& s, std::uint8_t kind,
                                    const QByteArray& payload = {});

// Pauses the slot while a modal dialog is open.
void pauseRequests(RequestSlot& s);
// RequestKind 0 and SendPending 1 (Exit and Cancel of a dialog).
void returnToIdle(RequestSlot& s);
// A dialog's close handler: returns to idle only while the slot is paused.
void returnToIdleIfPaused(RequestSlot& s);

// One tick of Timer1. Returns a message for the log when a command was
// dropped because the port is closed.
std::optional<QString> Timer1Tick(MonitorState& s, TickPort& port);

} // namespace kalv::monitor
