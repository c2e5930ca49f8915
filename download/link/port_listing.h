#pragma once
// The PC's serial ports for the download tool's COM list.
//
// Three methods fill the list, chosen by g_nPortEnumMethod: the present serial
// devices (the one the program uses), a scan of the registry's HKLM\Enum, and
// the plain names COM1..COM128, probed afterwards. A method appends entries
// and ends at its first failure, which reaches the caller with its text; the
// entries appended before it stay, uncompleted.
//
// A present device gets the friendly name "<description> (COMn)", COMn from
// the shared COM-name map, so that the main dialog can take its COM name from
// the friendly name. The ports that the map names (KALV_PORT_COM<n> or the
// setting ports/COM<n>) are listed too, also when the device listing does not
// find their device (a pseudo-terminal). A device that no COM name maps to is
// listed without "(COM" and so does not reach the COM list.
#include "platform/registry_keys.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kalv::download {

struct SSerInfo {
    QString strDevPath;      // device path that opens the port
    QString strPortName;     // the COM name (registry and numbered methods, and the ports
                             // that the COM-name map names); else empty
    QString strFriendlyName; // e.g. "USB Serial (COM3)"
    bool bUsbDevice = false;
    QString strPortDesc; // the device's description
};

// One port as the system's device listing reports it.
struct FoundPort {
    QString systemLocation; // /dev/ttyUSB0
    QString portName;       // ttyUSB0
    QString description;    // may be empty
    bool usb = false;
};

// Why a listing ended early; text is one of the listing's failure texts.
struct PortListFailure {
    QString text;
};
// nullopt when the listing ran to its end.
using PortListResult = std::optional<PortListFailure>;

// The listing method of this system (module setting g_nPortEnumMethod): 5, the
// present devices. Never changed; EnumerateComPortsBy takes another for tests.
constexpr unsigned g_nPortEnumMethod = 5;

enum class PortEnumMethod { RegistryScan, NumberedList, PresentDevices };
// 0, 1, 2: the registry scan; 3: the numbered list; 4 and above: the present devices.
PortEnumMethod PortEnumMethodFor(unsigned setting);

// What the methods read. The defaults are this machine's.
struct PortListingSources {
    const RegistryKey* machineKeys = &LocalMachineKeys(); // HKLM
    std::function<std::vector<FoundPort>()> presentDevices;
    std::function<std::optional<QString>(const QString&)> comNameFor; // COM name of a device
    std::function<bool(const QString&)> portOpens;                    // the numbered method's probe
    PortListingSources();
};

// Fills an empty friendly name from the port name, and an empty description
// from the friendly name: the part before its first "(" (when that is not its
// first character), trimmed.
void CompletePortEntry(SSerInfo& entry);

// Appends one entry per found port in its order, then one per COM name that
// the environment or a setting maps to a device that was not among them; not
// completed.
void AppendFoundPorts(std::vector<SSerInfo>& list, const std::vector<FoundPort>& found,
                      const std::function<std::optional<QString>(const QString&)>& comNameFor);

// The present serial devices with their descriptions (QSerialPortInfo).
std::vector<FoundPort> PresentSerialDevices();

// The present-device method, in place of the device-interface listing:
// appends the present devices and the mapped ports. It has no failure:
// the device listing reports none.
PortListResult ListComPortsSetupApi(std::vector<SSerInfo>& list,
                                    const PortListingSources& sources = {});

// Appends COM1..COM128, each with the device its COM name maps to; probes nothing.
PortListResult ListComPortsNumbered(std::vector<SSerInfo>& list);

// The registry scan: every instance under the serial-port keys ("*PNP0500",
// "*PNP0501", and every device of the enumerator "USBPORTS", USB) of the
// enumerators under HKLM\Enum of machine.
PortListResult ListComPortsEnumKey(std::vector<SSerInfo>& list,
                                   const RegistryKey& machine = LocalMachineKeys());

// The instances of one port key: each one with a "PORTNAME" gives an entry,
// which replaces the first entry of the same port name or is appended.
PortListResult ScanEnumPortKey(const RegistryKey& portKey, bool usb, std::vector<SSerInfo>& list);

// Device path of a port name from the registry or the numbered list: the
// device that the COM-name map gives; "\\.\" and the name for any other name.
QString PortDevicePath(const QString& portName);

// Whether the port opens for reading and writing, unshared; closed at once.
bool PortOpensExclusively(const QString& devicePath);

// Removes the entries whose port does not open; the next one takes the index.
void RemovePortsThatDoNotOpen(std::vector<SSerInfo>& list,
                              const std::function<bool(const QString&)>& portOpens);

// Empties the list and fills it by the method the setting selects; the
// numbered list is probed; then every entry is completed. On a failure the
// entries before it stay as appended.
PortListResult EnumerateComPortsBy(unsigned setting, std::vector<SSerInfo>& list,
                                   const PortListingSources& sources = {});

// The list of this PC's ports, by g_nPortEnumMethod.
PortListResult EnumerateComPorts(std::vector<SSerInfo>& list);

} // namespace kalv::download
