#pragma once
// The download tool's link choice and busy state, written by the main dialog
// and the pages on the GUI thread. Atomics, since they are shared program
// state; a page takes the link choice into its DeviceLink when it starts.
#include "download/link/device_link.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <optional>

namespace kalv::download {

// Which exchange runs.
enum BusyState : int {
    BusyIdle = 0,
    BusyBootRequest = 1, // firmware download, the device's boot-loader asks
    BusyApplication = 2, // firmware download, the application hands over
    BusyMonitorSerial = 4,
    BusyMonitorLan = 5,
};

extern std::atomic<bool> g_bLanMode;            // true: TCP; false: the serial port
extern std::atomic<int> g_nComPort;             // n of the chosen COMn
extern std::atomic<std::uint32_t> g_dwDeviceIp; // IPv4, first octet most significant
extern std::atomic<bool> g_bSerialAvailable;    // the COM list holds an entry
extern std::atomic<int> g_nBusyState;           // a BusyState

// The page's link with the main dialog's choice of this moment: LAN or
// serial, the COM port and the device address.
DeviceLink TakeDeviceLink(DeviceLink pageLink);

// "COM3", or the device address and port ("192.168.0.100:2000"), as
// messages name the link.
QString LinkName(const DeviceLink& link);

// The COM-list entry of a friendly name: from "(COM" on, "COM" and the
// character after it, then every following decimal digit ("x (COM12)" gives
// "COM12"); nullopt without "(COM".
std::optional<QString> ComEntryFromFriendlyName(const QString& friendlyName);

// The number of a COM-list entry: the digits after its first three
// characters, up to the first non-digit; 0 without digits.
int ComNumberFromEntry(const QString& entry);

// Dotted IPv4 text: up to four fields, each 0 to 255; a blank or missing
// field counts as 0. nullopt for a field above 255, anything but digits and
// dots, or more than four fields.
std::optional<std::uint32_t> ParseIpAddress(const QString& text);
// A whole dotted IPv4 address: exactly four fields of one to three digits,
// each 0 to 255 (blanks around the whole text aside); nullopt for anything
// else. For an address given in one piece (a setting), where a blank or
// missing field is a mistake rather than a 0.
std::optional<std::uint32_t> ParseDottedIpAddress(const QString& text);
// What an address field takes as it is typed: up to four fields of at most
// three digits, each 0 to 255 (a field may still be blank).
bool IsIpAddressEntry(const QString& text);
QString FormatIpAddress(std::uint32_t address);

// Enable states of the main dialog's link controls for a busy state and the
// Serial radio's check; lanMode is set only when idle.
struct LinkControlStates {
    bool serialRadio = false;
    bool lanRadio = false;
    bool comList = false;
    bool ipControl = false;
    std::optional<bool> lanMode;
};
LinkControlStates LinkControlsFor(int busyState, bool serialChecked, bool serialAvailable);

} // namespace kalv::download
