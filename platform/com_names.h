#pragma once
// Map from the system's port names COM1..COMn to device paths on this machine.
//
// Order of lookup: the environment variable KALV_PORT_COM<n>, then the setting
// "ports/COM<n>", then the default /dev/ttyS<n-1>. A relative device path from
// either source is taken from the current folder.
#include <QString>
#include <QStringList>
#include <optional>

namespace kalv {

class Settings;

// Number n of a name "COM<n>" (case-insensitive, n >= 1), or nullopt.
std::optional<int> comNumber(const QString& comName);

// Device path behind a COM name; an empty string for a name that is not "COM<n>".
QString devicePathForCom(const QString& comName);
// The same with the settings already read, for looking up many names at once.
QString devicePathForCom(const QString& comName, const Settings& settings);

// Default device of COM<n> when neither the environment nor a setting names one.
QString defaultDeviceForCom(int n);

// COM names given by KALV_PORT_COM<n> environment variables, sorted by number.
QStringList overriddenComNames();

// COM names that the environment or a setting "ports/COM<n>" maps to a device,
// sorted by number (the names that only the default gives are not among them).
QStringList mappedComNames();

// COM name whose device (from any source) is the given path, for display of
// ports found by listing; nullopt when no COM1..COM256 maps to it.
std::optional<QString> comNameForDevice(const QString& devicePath);

} // namespace kalv
