#pragma once
// The one place that reads and writes the programs' persistent settings, the
// file <config folder>/Halvern Tessora/KALV-2730C.ini (the config folder is
// $XDG_CONFIG_HOME, else ~/.config).
//
// Keys (all optional):
//   ports/COM<n>            device path behind COM<n>
//   download/deviceAddress  default device IP address of the download tool
//   login/id                log-in ID of the monitor's calibration form
//   login/passwordHash      its password, only as a salted hash
//   networkDefaults/<name>  factory network values that the network form's Default loads
//   history/exportFolder    folder of the monitor's history workbooks
//   history/viewer          program that shows a text file (Open File of the history form)
//
// The file is read once, when the object is made; a file that exists but
// cannot be read, or is no regular file (a pipe, a device), is reported once
// on standard error, and the defaults hold.
// A setter changes only the lines of its keys: holding the file's lock, it
// reads the file again, writes a temporary file beside it and renames that
// over it, keeping the file's owner, group and mode. A writer run as root
// writes a user's settings with that user's file-system identity
// (platform/writer_identity.h). It returns why it
// failed, naming the file, and then leaves the file as it was; nothing when
// the value was stored. Any value can be stored but one with a line break
// or a NUL byte, or one whose line the reader could not take whole; a file
// with a line that the reader cannot take whole is not written.
#include "platform/settings_ini.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <optional>

namespace kalv {

class Settings {
public:
    // Organisation under which the settings are kept: the maker's name.
    static const char* organization();
    static const char* application();
    // Path of the settings file.
    static QString filePath();

    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    using WriteFailure = std::optional<QString>;

    QString comDevice(int n) const;
    WriteFailure setComDevice(int n, const QString& devicePath);

    QString deviceAddress(const QString& fallback) const;
    WriteFailure setDeviceAddress(const QString& address);

    // Empty when not set. setLogin leaves the file readable by its owner only.
    QString loginId() const;
    QByteArray loginPasswordHash() const;
    WriteFailure setLogin(const QString& id, const QByteArray& passwordHash);

    QString networkDefault(const QString& name, const QString& fallback) const;

    QString historyExportFolder() const;
    QString historyViewer() const;
    WriteFailure setHistoryExportFolder(const QString& folder);
    WriteFailure setHistoryViewer(const QString& viewer);

private:
    struct Assignment {
        QByteArray section;
        QByteArray key;
        QByteArray value;
    };
    enum class Access { AsBefore, OwnerOnly };

    QString value(QByteArrayView section, QByteArrayView key, const QString& fallback = {}) const;
    WriteFailure write(std::initializer_list<Assignment> assignments,
                       Access access = Access::AsBefore);
    // Sets the values in ini; why one of them would not read back.
    static WriteFailure assign(const QString& path, std::initializer_list<Assignment> assignments,
                               SettingsIni& ini);

    SettingsIni ini_;
};

} // namespace kalv
