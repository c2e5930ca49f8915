#include "platform/settings.h"

#include <QSettings>

namespace kalv {

const char* Settings::organization() {
    return "Halvern Tessora";
}
const char* Settings::application() {
    return "KALV-2730C";
}

Settings::Settings()
    : store_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                         QString::fromLatin1(organization()),
                                         QString::fromLatin1(application()))) {}

Settings::~Settings() = default;

QString Settings::comDevice(int n) const {
    return store_->value(QStringLiteral("ports/COM%1").arg(n)).toString();
}

void Settings::setComDevice(int n, const QString& devicePath) {
    store_->setValue(QStringLiteral("ports/COM%1").arg(n), devicePath);
}

QString Settings::deviceAddress(const QString& fallback) const {
    return store_->value(QStringLiteral("download/deviceAddress"), fallback).toString();
}

void Settings::setDeviceAddress(const QString& address) {
    store_->setValue(QStringLiteral("download/deviceAddress"), address);
}

QString Settings::loginId() const {
    return store_->value(QStringLiteral("login/id")).toString();
}

QByteArray Settings::loginPasswordHash() const {
    return store_->value(QStringLiteral("login/passwordHash")).toString().toLatin1();
}

void Settings::setLogin(const QString& id, const QByteArray& passwordHash) {
    store_->setValue(QStringLiteral("login/id"), id);
    store_->setValue(QStringLiteral("login/passwordHash"), QString::fromLatin1(passwordHash));
    store_->sync();
}

QString Settings::networkDefault(const QString& name, const QString& fallback) const {
    return store_->value(QStringLiteral("networkDefaults/") + name, fallback).toString();
}

QString Settings::historyExportFolder() const {
    return store_->value(QStringLiteral("history/exportFolder")).toString();
}

QString Settings::historyViewer() const {
    return store_->value(QStringLiteral("history/viewer")).toString();
}

void Settings::setHistoryExportFolder(const QString& folder) {
    store_->setValue(QStringLiteral("history/exportFolder"), folder);
}

void Settings::setHistoryViewer(const QString& viewer) {
    store_->setValue(QStringLiteral("history/viewer"), viewer);
}

} // namespace kalv
