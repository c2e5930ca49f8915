#pragma once
// A small key tree in place of the Windows registry, with the three reads the
// port listing makes of it: open a sub-key for reading, the name of the i-th
// sub-key, and a string value by name.
//
// Key and value names are found without regard to case, as in the registry;
// sub-keys keep the order in which they were added, which is their index
// order. This machine's tree (LocalMachineKeys) is empty: Linux has no
// HKLM\Enum, so the registry scan of the port listing finds nothing to read.
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kalv {

class RegistryKey {
public:
    explicit RegistryKey(QString name = {});
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    const QString& name() const { return name_; }
    // The sub-key of that name, added after the others when there is none yet.
    RegistryKey& addKey(const QString& name);
    // Sets (or adds) a string value.
    void setValue(const QString& name, const QString& value);
    // A key that is not readable does not open (access denied).
    void setReadable(bool readable) { readable_ = readable; }

private:
    friend const RegistryKey* RegOpenKeyForRead(const RegistryKey&, const QString&);
    friend std::optional<QString> RegSubKeyName(const RegistryKey&, int, int);
    friend std::optional<QString> RegStringValue(const RegistryKey&, const QString&, int);

    // Index of the sub-key of that name; -1 when there is none.
    int findKey(const QString& name) const;

    QString name_;
    bool readable_ = true;
    std::vector<std::unique_ptr<RegistryKey>> keys_;
    std::vector<std::pair<QString, QString>> values_;
};

// The sub-key of parent named subKey, opened for reading; nullptr when it is
// missing or not readable. A key of the tree needs no closing.
const RegistryKey* RegOpenKeyForRead(const RegistryKey& parent, const QString& subKey);

// Name of the sub-key at index (0 first) read into a buffer of bufferUnits
// UTF-16 units with its terminator; nullopt past the last sub-key and for a
// name that does not fit, either of which ends an enumeration.
std::optional<QString> RegSubKeyName(const RegistryKey& key, int index, int bufferUnits);

// The string value called name read into a buffer of bufferBytes bytes (UTF-16
// with its terminator); nullopt when it is missing or does not fit.
std::optional<QString> RegStringValue(const RegistryKey& key, const QString& name, int bufferBytes);

// HKLM of this machine: a root without sub-keys.
const RegistryKey& LocalMachineKeys();

} // namespace kalv
