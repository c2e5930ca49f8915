/*
 * Queues commands into the request slot and runs its timer: each tick sends a pending command with
 * its payload, then counts down the reply or history wait.
 */
#include "monitor/link/scheduler.h"

#include "monitor/link/serial_frame.h"

namespace kalv::monitor {

namespace {

QByteArray* payloadVariable(RequestSlot& s, std::uint8_t kind) {
    switch (kind) {
    case KindNetwork:
    case KindCharger:
    case KindBattSettings:
        return &s.SetupPayload;
    case KindCalibration:
    case KindAlarm:
    case KindLvdOpen:
    case KindInitialCharge:
    case KindHistoryClear:
    case KindCommandX:
        return &s.CommandPayload;
    case KindClock:
        return &s.ClockPayload;
    default:
        return nullptr;
    }
}

bool countsReplyWait(std::uint8_t kind) {
    // Kinds 5 to 17 and 31 to 34 drop back to idle after three ticks without an answer;
    // KindHistory and KindPaused are not in these ranges.
    return (kind >= 5 && kind <= 17) || (kind >= 31 && kind <= 34);
}

} // namespace

std::optional<QString> queueCommand(RequestSlot& s, std::uint8_t kind, const QByteArray& payload) {
    // A payload that cannot be framed is refused before the slot is touched, so the current
    // request stays.
    if (!payloadFitsFrame(payload))
        return QStringLiteral("The '%1' command holds a control character (STX or ETX) and was "
                              "not sent.")
            .arg(QLatin1Char(commandLetter(kind)));
    if (QByteArray* variable = payloadVariable(s, kind))
        *variable = payload;
    s.RequestKind = kind;
    s.ReplyWaitTicks = 3;
    s.SendPending = 1;
    return std::nullopt;
}

void pauseRequests(RequestSlot& s) {
    s.RequestKind = KindPaused;
}

void returnToIdle(RequestSlot& s) {
    s.RequestKind = KindIdle;
    s.SendPending = 1;
}

void returnToIdleIfPaused(RequestSlot& s) {
    if (s.RequestKind == KindPaused)
        returnToIdle(s);
}

std::optional<QString> Timer1Tick(MonitorState& s, TickPort& port) {
    std::optional<QString> message;
    // Trace for a queued KindAlarm: this tick sends N and the wait falls to 2, the next two ticks
    // take it to 0 and the slot returns to idle.
    if (s.SendPending == 1) {
        s.SendPending = 0;
        s.ReplyWaitTicks = 3;
        s.HistoryWaitTicks = 3;
        const std::uint8_t kind = s.RequestKind;
        if (kind == KindHistory) {
            port.History_polling();
            ++s.HistoryRetry;
        } else if (const char letter = commandLetter(kind)) {
            QByteArray frame(1, letter);
            if (const QByteArray* variable = payloadVariable(s, kind))
                frame += *variable;
            if (!port.SendFrame(frame)) {
                // Nothing is written to a closed port: the command is dropped once.
                message = QStringLiteral("Port closed: the '%1' command was not sent.")
                              .arg(QLatin1Char(letter));
                s.RequestKind = KindIdle;
            } else if (kind == KindClock) {
                s.BattAlertShown = false;
            }
        }
    }
    if (s.RequestKind == KindHistory) {
        if (--s.HistoryWaitTicks == 0)
            s.SendPending = 1;
    }
    // Kinds 0 to 4 re-arm a send every three ticks; for KindIdle that sends nothing, since it has
    // no letter.
    if (s.RequestKind <= 4) {
        if (--s.ReplyWaitTicks == 0)
            s.SendPending = 1;
    }
    if (countsReplyWait(s.RequestKind)) {
        if (--s.ReplyWaitTicks == 0)
            s.RequestKind = KindIdle;
    }
    return message;
}

} // namespace kalv::monitor
