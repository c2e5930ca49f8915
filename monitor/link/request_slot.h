#pragma once
// The one request slot that every command of the monitor goes through.
#include <QByteArray>
#include <cstdint>

namespace kalv::monitor {

// Values of RequestKind (every value that the program sets).
enum RequestKinds : std::uint8_t {
    KindIdle = 0,
    KindNetwork = 6,        // J, SetupPayload
    KindCharger = 7,        // O, SetupPayload
    KindCalibration = 8,    // M, CommandPayload
    KindClock = 9,          // T, ClockPayload; clears BattAlertShown
    KindAlarm = 10,         // N, CommandPayload
    KindLvdOpen = 11,       // S, CommandPayload
    KindInitialCharge = 12, // C, CommandPayload
    KindHistoryClear = 13,  // I, CommandPayload
    KindHistory = 18,       // history download step
    KindPaused = 20,        // a modal dialog is open
    KindCommandX = 32,      // XCommand: X, CommandPayload (nothing queues it)
    KindBattSettings = 33,  // G, SetupPayload
    KindBattRequest = 34,   // BatteryTestRequest: L alone
};

struct RequestSlot {
    std::uint8_t RequestKind = KindIdle;
    std::uint8_t SendPending = 1;
    std::uint8_t ReplyWaitTicks = 0;
    std::uint8_t HistoryWaitTicks = 0;
    QByteArray SetupPayload;   // J, O, G
    QByteArray CommandPayload; // M, N, S, C, I, X
    QByteArray ClockPayload;   // T
};

// Letter of the command that a kind sends, or 0 for kinds that send no command.
char commandLetter(std::uint8_t kind);
// Kind whose command has this letter, or KindIdle.
std::uint8_t kindOfLetter(char letter);

} // namespace kalv::monitor
