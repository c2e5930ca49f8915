#pragma once
// The one place that reads and writes the programs' persistent settings.
//
// Keys (all optional):
//   ports/COM<n>            device path behind COM<n>
//   download/deviceAddress  default device IP address of the download tool
//   login/id                log-in ID of the monitor's calibration form
//   login/passwordHash      its password, only as a salted hash
//   networkDefaults/<name>  factory network values that the network form's Default loads
//   history/exportFolder    folder of the monitor's history workbooks
//   history/viewer          program that shows a text file (Open File of the history form)
#include <QByteArray>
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

    // Empty when not set.
    QString loginId() const;
    QByteArray loginPasswordHash() const;
    void setLogin(const QString& id, const QByteArray& passwordHash);

    QString networkDefault(const QString& name, const QString& fallback) const;

    QString historyExportFolder() const;
    QString historyViewer() const;
    void setHistoryExportFolder(const QString& folder);
    void setHistoryViewer(const QString& viewer);

private:
    std::unique_ptr<QSettings> store_;
};

} // namespace kalv
