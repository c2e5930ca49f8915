/*
 * Maps COM names to device paths: comNumber parses and bounds the name, deviceFor picks the device
 * from the environment, then Settings, then the default, and the list and reverse-lookup functions
 * scan COM1..COM256 through the same lookup.
 */
#include "platform/com_names.h"

#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <algorithm>

namespace kalv {

namespace {
constexpr int kHighestComNumber = 256;
const char* const kEnvPrefix = "KALV_PORT_COM";
} // namespace

std::optional<int> comNumber(const QString& comName) {
    // The leading digit must be 1-9, so "COM0" and "COM01" fail; "com300" matches but is cut off
    // below.
    static const QRegularExpression re(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(comName.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int n = m.captured(1).toInt();
    if (n > kHighestComNumber)
        return std::nullopt;
    return n;
}

QString defaultDeviceForCom(int n) {
    // COM numbers start at 1 and ttyS numbers at 0, so COM1 gives /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

namespace {
// The serial library would put /dev/ before a relative name: a relative path
// means the current folder here, as it does everywhere else.
QString absoluteDevice(const QString& path) {
    return QDir::isRelativePath(path) ? QDir::cleanPath(QDir::current().absoluteFilePath(path))
                                      : path;
}

QString deviceFor(int n, const Settings& settings) {
    // For n = 3 this reads KALV_PORT_COM3; an empty variable counts as unset.
    const QString env =
        qEnvironmentVariable(qPrintable(QStringLiteral("%1%2").arg(kEnvPrefix).arg(n)));
    if (!env.isEmpty())
        return absoluteDevice(env);
    const QString fromSettings = settings.comDevice(n);
    if (!fromSettings.isEmpty())
        return absoluteDevice(fromSettings);
    return defaultDeviceForCom(n);
}
} // namespace

QString devicePathForCom(const QString& comName) {
    return devicePathForCom(comName, Settings());
}

QString devicePathForCom(const QString& comName, const Settings& settings) {
    const auto n = comNumber(comName);
    if (!n)
        return {};
    return deviceFor(*n, settings);
}

QStringList overriddenComNames() {
    std::vector<int> numbers;
    const auto env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : env.keys()) {
        if (!key.startsWith(QLatin1String(kEnvPrefix)) || env.value(key).isEmpty())
            continue;
        // Taking the prefix minus its last three letters keeps "COM", so "KALV_PORT_COM12" becomes
        // "COM12"; a key such as "KALV_PORT_COMX" fails comNumber and is skipped.
        if (const auto n = comNumber(key.mid(int(qstrlen(kEnvPrefix)) - 3)))
            numbers.push_back(*n);
    }
    std::sort(numbers.begin(), numbers.end());
    QStringList names;
    for (int n : numbers)
        names << QStringLiteral("COM%1").arg(n);
    return names;
}

QStringList mappedComNames() {
    const QStringList overridden = overriddenComNames();
    const Settings settings;
    QStringList names;
    // Counting up from 1 keeps the result sorted by number.
    for (int n = 1; n <= kHighestComNumber; ++n) {
        const QString name = QStringLiteral("COM%1").arg(n);
        if (overridden.contains(name) || !settings.comDevice(n).isEmpty())
            names << name;
    }
    return names;
}

std::optional<QString> comNameForDevice(const QString& devicePath) {
    // canonicalFilePath is empty for a path that does not exist, so then only an exact string
    // match counts.
    const QString wanted = QFileInfo(devicePath).canonicalFilePath();
    auto same = [&](const QString& candidate) {
        if (candidate == devicePath)
            return true;
        const QString c = QFileInfo(candidate).canonicalFilePath();
        return !c.isEmpty() && c == wanted;
    };
    const Settings settings;
    // Environment-mapped names are tried first, so they win over a lower-numbered name whose
    // setting or default gives the same device.
    for (const QString& name : overriddenComNames())
        if (same(devicePathForCom(name, settings)))
            return name;
    for (int n = 1; n <= kHighestComNumber; ++n)
        if (same(deviceFor(n, settings)))
            return QStringLiteral("COM%1").arg(n);
    return std::nullopt;
}

} // namespace kalv
