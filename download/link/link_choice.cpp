/*
 * Holds the link-choice and busy-state atomics and the plain helpers around them: naming a link,
 * taking a COM entry and number out of text, parsing and formatting IPv4 addresses, and choosing
 * which link controls are enabled.
 */
#include "download/link/link_choice.h"

#include <QStringList>
#include <algorithm>

namespace kalv::download {

std::atomic<bool> g_bLanMode{false};
std::atomic<int> g_nComPort{0};
std::atomic<std::uint32_t> g_dwDeviceIp{0};
std::atomic<bool> g_bSerialAvailable{false};
std::atomic<int> g_nBusyState{BusyIdle};

DeviceLink TakeDeviceLink(DeviceLink pageLink) {
    // Only the three link fields are overwritten; the page's baud, lanPort and waits stay as
    // passed in.
    pageLink.lan = g_bLanMode;
    pageLink.comPort = g_nComPort;
    pageLink.deviceIp = g_dwDeviceIp;
    return pageLink;
}

QString LinkName(const DeviceLink& link) {
    if (!link.lan)
        return QStringLiteral("COM%1").arg(link.comPort);
    return QStringLiteral("%1:%2").arg(FormatIpAddress(link.deviceIp)).arg(link.lanPort);
}

std::optional<QString> ComEntryFromFriendlyName(const QString& friendlyName) {
    const qsizetype at = friendlyName.indexOf(QLatin1String("(COM"));
    if (at < 0)
        return std::nullopt;
    const QString rest = friendlyName.mid(at + 1);
    QString entry = rest.left(4);
    // The loop stops at the first non-digit and, through the below-0x80 test, at any digit outside
    // ASCII; for "(COM12)" rest is "COM12)", left(4) gives "COM1", then '2' is appended and ')'
    // stops it.
    for (qsizetype i = 4; i < rest.size() && rest[i].isDigit() && rest[i] < QLatin1Char('\x80');
         ++i)
        entry += rest[i];
    return entry;
}

int ComNumberFromEntry(const QString& entry) {
    int n = 0;
    for (qsizetype i = 3; i < entry.size(); ++i) {
        const QChar c = entry[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        n = n * 10 + (c.unicode() - '0');
        // A number past 100000 gives 0 rather than a huge port number.
        if (n > 100000)
            return 0;
    }
    return n;
}

namespace {

// One field of an address: digits only, 0 to 255; a blank field is 0.
std::optional<unsigned> octetValue(QStringView field) {
    unsigned value = 0;
    for (QChar c : field) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + unsigned(c.unicode() - '0');
        if (value > 255)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::uint32_t> ParseIpAddress(const QString& text) {
    const QStringList fields = text.trimmed().split(QLatin1Char('.'));
    if (fields.size() > 4)
        return std::nullopt;
    std::uint32_t address = 0;
    for (int i = 0; i < 4; ++i) {
        const auto value = i < fields.size() ? octetValue(fields[i].trimmed()) : 0u;
        if (!value)
            return std::nullopt;
        address = address << 8 | *value;
    }
    return address;
}

std::optional<std::uint32_t> ParseDottedIpAddress(const QString& text) {
    // What the address fields take, with all four fields filled in.
    const QString address = text.trimmed();
    const QStringList fields = address.split(QLatin1Char('.'));
    // The empty-field test rejects "1..2.3", which ParseIpAddress would accept as 1.0.2.3.
    const bool whole =
        fields.size() == 4 && !fields.contains(QString()) && IsIpAddressEntry(address);
    return whole ? ParseIpAddress(address) : std::nullopt;
}

bool IsIpAddressEntry(const QString& text) {
    const QStringList fields = text.split(QLatin1Char('.'));
    return fields.size() <= 4 && std::all_of(fields.begin(), fields.end(), [](const QString& f) {
               // A field longer than three characters fails even when its value fits, as "0010"
               // does.
               return f.size() <= 3 && octetValue(f).has_value();
           });
}

QString FormatIpAddress(std::uint32_t a) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(a >> 24)
        .arg((a >> 16) & 0xFF)
        .arg((a >> 8) & 0xFF)
        .arg(a & 0xFF);
}

LinkControlStates LinkControlsFor(int busyState, bool serialChecked, bool serialAvailable) {
    // While any exchange runs, every control is disabled and lanMode stays unset, so the caller
    // keeps the current mode.
    if (busyState != BusyIdle)
        return {};
    LinkControlStates s;
    s.serialRadio = serialAvailable;
    s.lanRadio = true;
    s.comList = serialChecked;
    s.ipControl = !serialChecked;
    s.lanMode = !serialChecked;
    return s;
}

} // namespace kalv::download
