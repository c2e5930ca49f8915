#include "platform/settings.h"

#include "platform/settings_file.h"

#include <QStandardPaths>

namespace kalv {

namespace {

// True when the value reads back as it was given: the reader trims a value
// and ends it at its line's end.
bool readsBackAsWritten(const QByteArray& value) {
    return value == value.trimmed() && !value.contains('\n') && !value.contains('\r') &&
           !value.contains('\0');
}

} // namespace

const char* Settings::organization() {
    return "Halvern Tessora";
}
const char* Settings::application() {
    return "KALV-2730C";
}

QString Settings::filePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/%1/%2.ini")
               .arg(QString::fromLatin1(organization()), QString::fromLatin1(application()));
}

Settings::Settings() : ini_(readSettingsFile(filePath()).text) {}

Settings::~Settings() = default;

QString Settings::value(QByteArrayView section, QByteArrayView key, const QString& fallback) const {
    const auto written = ini_.value(section, key);
    return written ? QString::fromUtf8(*written) : fallback;
}

Settings::WriteFailure Settings::write(std::initializer_list<Assignment> assignments,
                                       Access access) {
    const QString path = filePath();
    for (const Assignment& a : assignments)
        if (!readsBackAsWritten(a.value))
            return QStringLiteral("%1: the value of %2/%3 begins or ends with a blank or holds "
                                  "a line break, and would not read back as it is")
                .arg(path, QString::fromUtf8(a.section), QString::fromUtf8(a.key));
    const SettingsFileText current = readSettingsFile(path);
    if (current.failure)
        return current.failure;
    SettingsIni edited(current.text);
    for (const Assignment& a : assignments)
        edited.setValue(a.section, a.key, a.value);
    if (auto failure = replaceSettingsFile(path, edited.text(), access == Access::OwnerOnly))
        return failure;
    ini_ = edited;
    return std::nullopt;
}

QString Settings::comDevice(int n) const {
    return value("ports", QByteArray("COM") + QByteArray::number(n));
}

Settings::WriteFailure Settings::setComDevice(int n, const QString& devicePath) {
    return write({{"ports", QByteArray("COM") + QByteArray::number(n), devicePath.toUtf8()}});
}

QString Settings::deviceAddress(const QString& fallback) const {
    return value("download", "deviceAddress", fallback);
}

Settings::WriteFailure Settings::setDeviceAddress(const QString& address) {
    return write({{"download", "deviceAddress", address.toUtf8()}});
}

QString Settings::loginId() const {
    return value("login", "id");
}

QByteArray Settings::loginPasswordHash() const {
    return value("login", "passwordHash").toLatin1();
}

Settings::WriteFailure Settings::setLogin(const QString& id, const QByteArray& passwordHash) {
    return write({{"login", "id", id.toUtf8()}, {"login", "passwordHash", passwordHash}},
                 Access::OwnerOnly);
}

QString Settings::networkDefault(const QString& name, const QString& fallback) const {
    return value("networkDefaults", name.toUtf8(), fallback);
}

QString Settings::historyExportFolder() const {
    return value("history", "exportFolder");
}

QString Settings::historyViewer() const {
    return value("history", "viewer");
}

Settings::WriteFailure Settings::setHistoryExportFolder(const QString& folder) {
    return write({{"history", "exportFolder", folder.toUtf8()}});
}

Settings::WriteFailure Settings::setHistoryViewer(const QString& viewer) {
    return write({{"history", "viewer", viewer.toUtf8()}});
}

} // namespace kalv
