#pragma once
// The PC's serial ports for the download tool's COM list.
//
// Each port found by the system listing gets the friendly name
// "<description> (COMn)", COMn from the shared COM-name map, so that the main
// dialog can take its COM name from the friendly name. Ports given by
// KALV_PORT_COM<n> are listed too. A device that no COM name maps to is listed
// without "(COM" and so does not reach the COM list.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kalv::download {

struct SSerInfo {
    QString strDevPath;      // device path that opens the port
    QString strPortName;     // the COM name for ports given by the environment, else empty
    QString strFriendlyName; // e.g. "USB Serial (COM3)"
    bool bUsbDevice = false;
    QString strPortDesc; // the device's description
};

// One port as the system listing reports it.
struct FoundPort {
    QString systemLocation; // /dev/ttyUSB0
    QString portName;       // ttyUSB0
    QString description;    // may be empty
    bool usb = false;
};

// Fills an empty friendly name from the port name, and an empty description
// from the friendly name: the part before its first "(" (when that is not its
// first character), trimmed.
void CompletePortEntry(SSerInfo& entry);

// The list for the given ports: one entry per found port in its order, then
// one per COM name of KALV_PORT_COM<n> whose device was not among them; each
// entry completed. comNameFor gives the COM name of a device path.
std::vector<SSerInfo>
BuildPortList(const std::vector<FoundPort>& found,
              const std::function<std::optional<QString>(const QString&)>& comNameFor);

// The present serial devices with their descriptions (QSerialPortInfo): the
// listing method the program uses, so no choice of method (g_nPortEnumMethod)
// is kept. The other two methods, the registry scan (ListComPortsEnumKey with
// ScanEnumPortKey) and the numbered list COM1..COM128 (ListComPortsNumbered),
// are not built: they need the Windows registry and Windows port names, and
// nothing would choose them.
std::vector<FoundPort> ListComPortsSetupApi();

// The list of this PC's ports (ListComPortsSetupApi and the COM-name map).
std::vector<SSerInfo> EnumerateComPorts();

} // namespace kalv::download
