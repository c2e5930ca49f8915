#include "platform/settings.h"

#include "platform/process_locale.h"
#include "platform/settings_file.h"
#include "platform/writer_identity.h"

#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <iostream>

namespace kalv {

namespace {

// True when the value reads back as it was given: a line ends the value, and
// the parser ends a line's text at a NUL byte.
bool readsBackAsWritten(const QByteArray& value) {
    return !value.contains('\n') && !value.contains('\r') && !value.contains('\0');
}

// The text of the settings file; a file that cannot be read is reported on
// standard error, once for each file in the process, however many times the
// settings are made.
QByteArray readReportingOnce(const QString& path) {
    SettingsFileText file = readSettingsFile(path);
    if (file.failure) {
        static QMutex mutex;
        static QSet<QString> reported;
        const QMutexLocker locker(&mutex);
        if (!reported.contains(path)) {
            reported.insert(path);
            // The failure may hold the system's reason in the user's language.
            std::cerr << toLocaleCharset(*file.failure).constData()
                      << "; the settings' defaults are used\n";
        }
    }
    return file.text;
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

Settings::Settings() : ini_(readReportingOnce(filePath())) {}

Settings::~Settings() = default;

QString Settings::value(QByteArrayView section, QByteArrayView key, const QString& fallback) const {
    const auto written = ini_.value(section, key);
    return written ? QString::fromUtf8(*written) : fallback;
}

Settings::WriteFailure Settings::assign(const QString& path,
                                        std::initializer_list<Assignment> assignments,
                                        SettingsIni& ini) {
    for (const Assignment& a : assignments) {
        ini.setValue(a.section, a.key, a.value);
        if (ini.firstLineNotTakenWhole())
            return QStringLiteral("%1: the value of %2/%3 is too long: its line would be 1 MiB "
                                  "long or longer, and would not read back")
                .arg(path, QString::fromUtf8(a.section), QString::fromUtf8(a.key));
    }
    return std::nullopt;
}

// A value that would not read back is refused before anything is made; one
// too long for a new file is too long for any. The whole write, folders
// included, runs with the identity of the settings' user when root writes.
Settings::WriteFailure Settings::write(std::initializer_list<Assignment> assignments,
                                       Access access) {
    const QString path = filePath();
    for (const Assignment& a : assignments)
        if (!readsBackAsWritten(a.value))
            return QStringLiteral("%1: the value of %2/%3 holds a line break or a NUL byte, "
                                  "and would not read back as it is")
                .arg(path, QString::fromUtf8(a.section), QString::fromUtf8(a.key));
    SettingsIni newFile;
    if (auto failure = assign(path, assignments, newFile))
        return failure;
    const WriterIdentity identity(path);
    if (identity.failure())
        return QStringLiteral("%1: cannot be written (%2)").arg(path, *identity.failure());
    if (auto failure = makeSettingsFolder(path))
        return failure;
    if (auto refused = refusedAsNoRegularFile(path))
        return refused;
    const SettingsFileLock lock(path);
    if (lock.failure())
        return lock.failure();
    const SettingsFileText current = readSettingsFile(path);
    if (current.failure)
        return current.failure;
    SettingsIni edited(current.text);
    if (const auto line = edited.firstLineNotTakenWhole())
        return QStringLiteral("%1: cannot be written: its line %2 is 1 MiB long or longer, or "
                              "holds a NUL byte, and cannot be read whole; mend or remove that "
                              "line")
            .arg(path)
            .arg(*line);
    if (auto failure = assign(path, assignments, edited))
        return failure;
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
