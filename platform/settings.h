#pragma once
// The one place that reads and writes the programs' persistent settings.
//
// Keys (all optional):
//   ports/COM<n>            device path behind COM<n>
//   download/deviceAddress  default device IP address of the download tool
#include <QString>
#include <memory>

class QSettings;

namespace kalv {

class Settings {
public:
    // Organisation under which the settings are kept: the maker's name.
    static const char* organization();
    static const char* application();

    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    QString comDevice(int n) const;
    void setComDevice(int n, const QString& devicePath);

    QString deviceAddress(const QString& fallback) const;
    void setDeviceAddress(const QString& address);

private:
    std::unique_ptr<QSettings> store_;
};

} // namespace kalv
