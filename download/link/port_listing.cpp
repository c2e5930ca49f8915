#include "download/link/port_listing.h"

#include "platform/com_names.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace kalv::download {

void CompletePortEntry(SSerInfo& entry) {
    if (entry.strFriendlyName.isEmpty())
        entry.strFriendlyName = entry.strPortName;
    if (!entry.strPortDesc.isEmpty())
        return;
    entry.strPortDesc = entry.strFriendlyName;
    const qsizetype paren = entry.strFriendlyName.indexOf(QLatin1Char('('));
    if (paren >= 1)
        entry.strPortDesc = entry.strFriendlyName.left(paren).trimmed();
}

namespace {

QString canonical(const QString& path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

QString withComName(const QString& name, const std::optional<QString>& com) {
    return com ? QStringLiteral("%1 (%2)").arg(name, *com) : name;
}

} // namespace

std::vector<SSerInfo>
BuildPortList(const std::vector<FoundPort>& found,
              const std::function<std::optional<QString>(const QString&)>& comNameFor) {
    std::vector<SSerInfo> list;
    QStringList listedDevices;
    for (const FoundPort& port : found) {
        SSerInfo entry;
        entry.strDevPath = port.systemLocation;
        const QString name = port.description.isEmpty() ? port.portName : port.description;
        entry.strFriendlyName = withComName(name, comNameFor(port.systemLocation));
        entry.strPortDesc = port.description;
        entry.bUsbDevice = port.usb;
        list.push_back(entry);
        listedDevices << canonical(port.systemLocation);
    }
    for (const QString& com : overriddenComNames()) {
        const QString path = devicePathForCom(com);
        if (listedDevices.contains(canonical(path)))
            continue;
        SSerInfo entry;
        entry.strDevPath = path;
        entry.strPortName = com;
        entry.strFriendlyName = withComName(path, com);
        list.push_back(entry);
        listedDevices << canonical(path);
    }
    for (SSerInfo& entry : list)
        CompletePortEntry(entry);
    return list;
}

std::vector<FoundPort> ListComPortsSetupApi() {
    std::vector<FoundPort> found;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString name = info.portName();
        const bool usb = info.hasVendorIdentifier() || name.startsWith(QLatin1String("ttyUSB")) ||
                         name.startsWith(QLatin1String("ttyACM"));
        found.push_back({info.systemLocation(), name, info.description(), usb});
    }
    return found;
}

std::vector<SSerInfo> EnumerateComPorts() {
    return BuildPortList(ListComPortsSetupApi(),
                         [](const QString& path) { return comNameForDevice(path); });
}

} // namespace kalv::download
