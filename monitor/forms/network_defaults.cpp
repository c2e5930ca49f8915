/*
 * Reads the network and SNMP defaults from settings. A fixed table of 18 setting names each
 * carries a factory value. readNetworkDefaults asks a reader for each name, giving the table value
 * as the fallback. It splits address texts into fixed-size arrays of trimmed fields and reads
 * enable flags. storedNetworkDefaults supplies a reader backed by the program's settings.
 */
#include "monitor/forms/network_defaults.h"

#include "platform/settings.h"

#include <QRegularExpression>

namespace kalv::monitor {

const std::array<NetworkDefaultKey, 18>& networkDefaultKeys() {
    // The function-local static is built once, on first use.
    static const std::array<NetworkDefaultKey, 18> keys{{
        {"ip", "192.168.0.100"},
        {"gateway", "192.168.0.1"},
        {"subnetMask", "255.255.255.0"},
        {"mac", "02-27-30-00-00-01"},
        {"tcpServer1", "192.168.0.10"},
        {"tcpServer1Enabled", "true"},
        {"tcpServer2", "192.168.0.11"},
        {"tcpServer2Enabled", "false"},
        {"snmpManager1", "192.168.0.10"},
        {"snmpManager1Enabled", "true"},
        {"snmpManager2", "192.168.0.11"},
        {"snmpManager2Enabled", "false"},
        {"snmpManager3", "192.168.0.12"},
        {"snmpManager3Enabled", "false"},
        {"snmpManager4", "192.168.0.13"},
        {"snmpManager4Enabled", "false"},
        {"readCommunity", "mosaic"},
        {"writeCommunity", "lantern"},
    }};
    return keys;
}

namespace {

// The separators go unescaped into a regex character class, so a hyphen must stay last or first,
// as in ":-". Missing fields stay empty and extra fields are dropped; five dot-separated fields
// keep only the first four.
template <std::size_t N> std::array<QString, N> parts(const QString& text, const char* separators) {
    const QStringList split =
        text.split(QRegularExpression(QStringLiteral("[%1]").arg(QLatin1String(separators))));
    std::array<QString, N> out;
    for (std::size_t i = 0; i < N && i < static_cast<std::size_t>(split.size()); ++i)
        out[i] = split[static_cast<qsizetype>(i)].trimmed();
    return out;
}

bool enabled(const QString& text) {
    const QString t = text.trimmed().toLower();
    // Only "true", "1" or "enable", in any case and after trimming, count as on; anything else is
    // off.
    return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("enable");
}

} // namespace

NetworkDefaults readNetworkDefaults(const SettingReader& read) {
    // A name missing from the table gives an empty string without calling the reader.
    const auto value = [&read](const char* name) {
        for (const auto& key : networkDefaultKeys())
            if (qstrcmp(key.name, name) == 0)
                return read(QString::fromLatin1(name), QString::fromLatin1(key.factoryValue));
        return QString();
    };
    NetworkDefaults d;
    d.ip = parts<4>(value("ip"), ".");
    d.gateway = parts<4>(value("gateway"), ".");
    d.subnetMask = parts<4>(value("subnetMask"), ".");
    d.mac = parts<6>(value("mac"), ":-");
    d.tcpServers = {parts<4>(value("tcpServer1"), "."), parts<4>(value("tcpServer2"), ".")};
    d.tcpServerEnabled = {enabled(value("tcpServer1Enabled")), enabled(value("tcpServer2Enabled"))};
    d.snmpManagers = {parts<4>(value("snmpManager1"), "."), parts<4>(value("snmpManager2"), "."),
                      parts<4>(value("snmpManager3"), "."), parts<4>(value("snmpManager4"), ".")};
    d.snmpManagerEnabled = {
        enabled(value("snmpManager1Enabled")), enabled(value("snmpManager2Enabled")),
        enabled(value("snmpManager3Enabled")), enabled(value("snmpManager4Enabled"))};
    d.readCommunity = value("readCommunity");
    d.writeCommunity = value("writeCommunity");
    return d;
}

NetworkDefaults storedNetworkDefaults() {
    const Settings settings;
    // The reader captures settings by reference. That is sound only because readNetworkDefaults
    // uses it before returning.
    return readNetworkDefaults([&settings](const QString& name, const QString& fallback) {
        return settings.networkDefault(name, fallback);
    });
}

} // namespace kalv::monitor
