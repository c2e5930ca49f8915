/*
 * Builds the download tool's COM list by one of three methods, then tidies the entries.
 * EnumerateComPortsBy empties the list and maps the setting to a method. The registry scan walks
 * enumerator, device-id and instance keys through forEachSubKey. The numbered method adds
 * COM1..COM128. The present-device method merges the QSerialPortInfo devices with the mapped COM
 * names. A failure anywhere in a nested scan is handed straight up and leaves the entries before
 * it in place. PortListingSources lets a caller replace the registry root, the device listing, the
 * COM-name lookup and the open probe.
 */
#include "download/link/port_listing.h"

#include "platform/com_names.h"
#include "platform/settings.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>

namespace kalv::download {

namespace {

constexpr int kHighestNumberedPort = 128;
constexpr int kKeyNameUnits = 256;     // sub-key name buffer, UTF-16 units
constexpr int kValueBufferBytes = 128; // buffer of PORTNAME and FRIENDLYNAME

const char* const kEnumPath = "HKLM\\Enum";

// Resolves symbolic links so that one device reached under two paths compares equal; a path that
// does not exist has no canonical form and is kept as given.
QString canonical(const QString& path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

// Example: name "USB Serial" with COM name "COM3" gives "USB Serial (COM3)"; without a COM name
// the name is returned unchanged.
QString withComName(const QString& name, const std::optional<QString>& com) {
    return com ? QStringLiteral("%1 (%2)").arg(name, *com) : name;
}

PortListFailure couldNotRead(const QString& path) {
    return {QStringLiteral("Could not read from ") + path};
}

// Under the USB enumerator every device id counts; under any other enumerator only the two
// standard serial-port ids do.
bool isSerialPortKey(const QString& deviceId, bool usbEnumerator) {
    return usbEnumerator || deviceId == QLatin1String("*PNP0500") ||
           deviceId == QLatin1String("*PNP0501");
}

// Runs visit on the name of each sub-key of key in index order, until one fails.
PortListResult forEachSubKey(const RegistryKey& key,
                             const std::function<PortListResult(const QString&)>& visit) {
    // The loop has no bound of its own: it ends when RegSubKeyName yields nothing for index i, or
    // when a visit returns a failure, which is passed up unchanged.
    for (int i = 0;; ++i) {
        const auto name = RegSubKeyName(key, i, kKeyNameUnits);
        if (!name)
            return std::nullopt;
        if (auto failure = visit(*name))
            return failure;
    }
}

// Entries are keyed by port name: a later instance with the same name overwrites the earlier one
// in place, so it keeps the first position but carries the last data.
void putEntry(std::vector<SSerInfo>& list, const SSerInfo& entry) {
    const auto same = std::find_if(list.begin(), list.end(), [&](const SSerInfo& e) {
        return e.strPortName == entry.strPortName;
    });
    if (same != list.end())
        *same = entry;
    else
        list.push_back(entry);
}

} // namespace

// Example: setting 2 gives the registry scan, 3 the numbered list, 5 (g_nPortEnumMethod) the
// present devices.
PortEnumMethod PortEnumMethodFor(unsigned setting) {
    if (setting <= 2)
        return PortEnumMethod::RegistryScan;
    if (setting == 3)
        return PortEnumMethod::NumberedList;
    return PortEnumMethod::PresentDevices;
}

PortListingSources::PortListingSources()
    : presentDevices(&PresentSerialDevices),
      comNameFor([](const QString& path) { return comNameForDevice(path); }),
      portOpens(&PortOpensExclusively) {}

void CompletePortEntry(SSerInfo& entry) {
    if (entry.strFriendlyName.isEmpty())
        entry.strFriendlyName = entry.strPortName;
    if (!entry.strPortDesc.isEmpty())
        return;
    entry.strPortDesc = entry.strFriendlyName;
    // Example: "USB Serial (COM3)" gives "USB Serial"; "(COM3)" has its parenthesis at index 0 and
    // keeps the whole friendly name, as does a name with no "(".
    const qsizetype paren = entry.strFriendlyName.indexOf(QLatin1Char('('));
    if (paren >= 1)
        entry.strPortDesc = entry.strFriendlyName.left(paren).trimmed();
}

void AppendFoundPorts(std::vector<SSerInfo>& list, const std::vector<FoundPort>& found,
                      const std::function<std::optional<QString>(const QString&)>& comNameFor) {
    // Holds the canonical path of every entry appended so far. A mapped COM name whose device was
    // already found is therefore skipped, and so is a second name for the same device.
    QStringList listedDevices;
    for (const FoundPort& port : found) {
        SSerInfo entry;
        entry.strDevPath = port.systemLocation;
        // A found port's strPortName stays empty; its name falls back to the port name when the
        // description is empty.
        const QString name = port.description.isEmpty() ? port.portName : port.description;
        entry.strFriendlyName = withComName(name, comNameFor(port.systemLocation));
        entry.strPortDesc = port.description;
        entry.bUsbDevice = port.usb;
        list.push_back(entry);
        listedDevices << canonical(port.systemLocation);
    }
    // Read once and used for every mapped name.
    const Settings settings;
    for (const QString& com : mappedComNames()) {
        const QString path = devicePathForCom(com, settings);
        if (listedDevices.contains(canonical(path)))
            continue;
        SSerInfo entry;
        entry.strDevPath = path;
        entry.strPortName = com;
        // A mapped port's friendly name is its device path with its COM name, e.g. "/dev/pts/3
        // (COM7)".
        entry.strFriendlyName = withComName(path, com);
        list.push_back(entry);
        listedDevices << canonical(path);
    }
}

// The device's description stands for the friendly name and the description
// that the device-interface listing reads (fname, desc); the USB check for its
// location information (locinfo).
std::vector<FoundPort> PresentSerialDevices() {
    std::vector<FoundPort> found;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString name = info.portName();
        // Counts as USB when the port reports a vendor id or its name has the ttyUSB or ttyACM
        // prefix.
        const bool usb = info.hasVendorIdentifier() || name.startsWith(QLatin1String("ttyUSB")) ||
                         name.startsWith(QLatin1String("ttyACM"));
        found.push_back({info.systemLocation(), name, info.description(), usb});
    }
    return found;
}

PortListResult ListComPortsSetupApi(std::vector<SSerInfo>& list,
                                    const PortListingSources& sources) {
    AppendFoundPorts(list, sources.presentDevices(), sources.comNameFor);
    return std::nullopt;
}

namespace {
QString portDevicePath(const QString& portName, const Settings& settings) {
    const QString device = devicePathForCom(portName, settings);
    // A name with no mapping gets the "\\.\" prefix, e.g. "COM5" becomes "\\.\COM5".
    return device.isEmpty() ? QStringLiteral("\\\\.\\") + portName : device;
}
} // namespace

QString PortDevicePath(const QString& portName) {
    return portDevicePath(portName, Settings());
}

PortListResult ListComPortsNumbered(std::vector<SSerInfo>& list) {
    const Settings settings; // read once for the 128 names
    for (int n = 1; n <= kHighestNumberedPort; ++n) {
        SSerInfo entry;
        entry.strPortName = QStringLiteral("COM%1").arg(n);
        entry.strDevPath = portDevicePath(entry.strPortName, settings);
        list.push_back(entry);
    }
    return std::nullopt;
}

PortListResult ScanEnumPortKey(const RegistryKey& portKey, bool usb, std::vector<SSerInfo>& list) {
    return forEachSubKey(portKey, [&](const QString& instance) -> PortListResult {
        // An instance key that cannot be opened ends the whole scan with a failure naming it; an
        // instance without PORTNAME is skipped without failing.
        const RegistryKey* key = RegOpenKeyForRead(portKey, instance);
        if (!key)
            return couldNotRead(QLatin1String(kEnumPath) + QStringLiteral("\\...\\") + instance);
        const auto portName = RegStringValue(*key, QStringLiteral("PORTNAME"), kValueBufferBytes);
        if (!portName)
            return std::nullopt;
        SSerInfo entry;
        entry.strDevPath = PortDevicePath(*portName);
        entry.strPortName = *portName;
        // A friendly name that is missing (or too long for the buffer) stays empty.
        entry.strFriendlyName =
            RegStringValue(*key, QStringLiteral("FRIENDLYNAME"), kValueBufferBytes).value_or("");
        entry.bUsbDevice = usb;
        putEntry(list, entry);
        return std::nullopt;
    });
}

namespace {

// The port keys of one enumerator under HKLM\Enum.
PortListResult scanEnumerator(const RegistryKey& enumKey, const QString& enumerator,
                              std::vector<SSerInfo>& list) {
    const RegistryKey* key = RegOpenKeyForRead(enumKey, enumerator);
    // Built before the check so that the failure text names this enumerator's key.
    const QString path = QLatin1String(kEnumPath) + QLatin1Char('\\') + enumerator;
    if (!key)
        return couldNotRead(path);
    const bool usb = enumerator == QLatin1String("USBPORTS");
    return forEachSubKey(*key, [&](const QString& deviceId) -> PortListResult {
        if (!isSerialPortKey(deviceId, usb))
            return std::nullopt;
        const RegistryKey* portKey = RegOpenKeyForRead(*key, deviceId);
        if (!portKey)
            return couldNotRead(path + QLatin1Char('\\') + deviceId);
        return ScanEnumPortKey(*portKey, usb, list);
    });
}

} // namespace

PortListResult ListComPortsEnumKey(std::vector<SSerInfo>& list, const RegistryKey& machine) {
    const RegistryKey* enumKey = RegOpenKeyForRead(machine, QStringLiteral("Enum"));
    if (!enumKey)
        return couldNotRead(QLatin1String(kEnumPath));
    // A failure in one enumerator stops the walk before any later enumerator is visited.
    return forEachSubKey(*enumKey, [&](const QString& enumerator) {
        return scanEnumerator(*enumKey, enumerator, list);
    });
}

bool PortOpensExclusively(const QString& devicePath) {
    QSerialPort port;
    port.setPortName(devicePath);
    // Any open failure, including a port held elsewhere, counts as not opening.
    if (!port.open(QIODevice::ReadWrite))
        return false;
    port.close();
    return true;
}

void RemovePortsThatDoNotOpen(std::vector<SSerInfo>& list,
                              const std::function<bool(const QString&)>& portOpens) {
    // erase_if keeps the surviving entries in their order.
    std::erase_if(list, [&](const SSerInfo& entry) { return !portOpens(entry.strDevPath); });
}

PortListResult EnumerateComPortsBy(unsigned setting, std::vector<SSerInfo>& list,
                                   const PortListingSources& sources) {
    list.clear();
    const PortEnumMethod method = PortEnumMethodFor(setting);
    PortListResult failure;
    switch (method) {
    case PortEnumMethod::RegistryScan:
        failure = ListComPortsEnumKey(list, *sources.machineKeys);
        break;
    case PortEnumMethod::NumberedList:
        failure = ListComPortsNumbered(list);
        break;
    case PortEnumMethod::PresentDevices:
        failure = ListComPortsSetupApi(list, sources);
        break;
    }
    // Probing and completion are skipped on a failure, so the entries appended before it keep
    // empty friendly names and descriptions.
    if (failure)
        return failure;
    // Only the numbered list is probed, because it lists all 128 names whether a device exists or
    // not; the other methods list only found devices.
    if (method == PortEnumMethod::NumberedList)
        RemovePortsThatDoNotOpen(list, sources.portOpens);
    for (SSerInfo& entry : list)
        CompletePortEntry(entry);
    return std::nullopt;
}

PortListResult EnumerateComPorts(std::vector<SSerInfo>& list) {
    return EnumerateComPortsBy(g_nPortEnumMethod, list);
}

} // namespace kalv::download
