#pragma once
// The factory network settings that Default loads into the network form.
// Each value is a setting (key networkDefaults/<name>) whose default is the
// built-in factory value; addresses are dotted decimal, the MAC address six
// hex pairs separated by '-' or ':', enable states true or false.
#include <QString>
#include <array>
#include <functional>

namespace kalv::monitor {

using OctetTexts = std::array<QString, 4>;

struct NetworkDefaults {
    OctetTexts ip, gateway, subnetMask;
    std::array<QString, 6> mac;
    std::array<OctetTexts, 2> tcpServers;
    std::array<bool, 2> tcpServerEnabled{};
    std::array<OctetTexts, 4> snmpManagers;
    std::array<bool, 4> snmpManagerEnabled{};
    QString readCommunity, writeCommunity;
};

struct NetworkDefaultKey {
    const char* name;
    const char* factoryValue;
};

// Every setting of the factory network values with its built-in value.
const std::array<NetworkDefaultKey, 18>& networkDefaultKeys();

// Reads a setting by name, returning the fallback when it is not set.
using SettingReader = std::function<QString(const QString& name, const QString& fallback)>;

// The factory values as the settings give them. A value with too few parts
// leaves the remaining edits empty; extra parts are ignored.
NetworkDefaults readNetworkDefaults(const SettingReader& read);
// The same from the program's settings.
NetworkDefaults storedNetworkDefaults();

} // namespace kalv::monitor
